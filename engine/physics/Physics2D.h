#pragma once
// The 2D physics of one world: a frame system that, in each fixed physics step, moves the world's
// active bodies under gravity and their spring joints.
//
// A step of length h: dynamic bodies gain gravity x gravityScale x h of velocity; the joints are
// solved as soft constraints on velocities (implicit in the spring and damping terms, so stiff
// or heavily damped springs stay stable at any h), a few Gauss-Seidel passes in registration
// order, each joint starting from its impulse of the step before; then positions advance by the
// new velocities (semi-implicit Euler) and are written to the transforms.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class Rigidbody2D;
class SpringJoint2D;

class Physics2D : public FrameSystem
{
public:
    explicit Physics2D(World& world);
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The world's instance, made and registered with the world on first use.
    static Physics2D& For(World& world);

    Vec2 gravity{0, -9.81f};
    int solverIterations = 10;

    void OnFixedStep(double fixedDelta) override;
    // Steps taken so far.
    std::int64_t stepCount() const { return steps_; }

    // For bodies and joints, on enable and disable.
    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(SpringJoint2D* joint);
    void Remove(SpringJoint2D* joint);

private:
    struct Row
    {
        SpringJoint2D* joint;
        Rigidbody2D* a;
        Rigidbody2D* b; // null: a world point
        Vec2 n;         // unit, from a's anchor to b's
        float invA, invB;
        float gamma; // softness
        float bias;  // velocity that closes the stretch
        float impulse;
    };
    bool PrepareRow(SpringJoint2D* joint, float h, Row& row);

    World* world_;
    std::vector<Handle<Rigidbody2D>> bodies_;
    std::vector<Handle<SpringJoint2D>> joints_;
    std::vector<Rigidbody2D*> stepBodies_; // the bodies simulated in the step under way
    std::vector<Row> stepRows_;            // its joints' constraint rows
    std::int64_t steps_ = 0;
};

} // namespace Engine
