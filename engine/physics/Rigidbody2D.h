#pragma once
// A point body for the 2D physics of a world (Physics2D): mass, velocity and gravity scale, moved
// in the frame's fixed physics steps. Bodies do not rotate and do not collide.
//
// Dynamic bodies fall with gravity and are pulled by joints; kinematic bodies move only by their
// own velocity; static bodies stay put. The body's object transform is the position: moving the
// transform from outside teleports the body at the next step, and each step writes the new
// position back (z kept). A body takes part while it is active-and-enabled.
//
// Authored ("Engine.Rigidbody2D"): bodyType (0 dynamic, 1 kinematic, 2 static), gravityScale,
// velocity, mass (a finite number > 0).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace Engine
{

class Physics2D;

enum class BodyType
{
    Dynamic,
    Kinematic,
    Static
};

class Rigidbody2D : public Component
{
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    Vec2 velocity;

    float mass() const { return mass_; }
    // A mass that is not a finite number > 0 logs an error and keeps the old one.
    void SetMass(float mass);
    // 1 / mass for a dynamic body, else 0: what joints can move.
    float inverseMass() const { return bodyType == BodyType::Dynamic ? 1 / mass_ : 0; }
    Vec2 position() const;

    template <class V> void Fields(V& v)
    {
        v("bodyType", bodyType);
        v("gravityScale", gravityScale);
        v("velocity", velocity);
        v("mass", mass_);
    }
    std::string Validate() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    float mass_ = 1;
    Vec2 simPosition_;
    float z_ = 0;
    Vec3 written_;
    bool synced_ = false;
};

} // namespace Engine
