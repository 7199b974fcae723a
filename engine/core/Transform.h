#pragma once
// Position, rotation about the view axis and scale of an object, relative to its parent.
// The game is 2D-first: rotation is one angle in degrees about z.

#include "engine/core/Math.h"

namespace Engine
{

class GameObject;

class Transform
{
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotationZ = 0;

    Vec3 position() const; // in world space
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    GameObject& gameObject() const { return *owner_; }

private:
    GameObject* owner_;
};

} // namespace Engine
