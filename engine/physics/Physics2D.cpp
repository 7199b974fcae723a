/*
 * Advances the bodies and joints registered with one world. A step takes in transforms and adds
 * gravity, turns joints into constraint rows, solves those rows on the velocities, then moves the
 * bodies and writes their transforms. The order matters: rows are built from simPosition_, which
 * the body pass has just refreshed, and each joint keeps its solved impulse as the next start.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine
{
namespace
{
float Dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}

// Baumgarte factor of a rigid joint: the share of its stretch closed per step.
constexpr float kRigidBias = 0.2f;

bool Simulated(const Rigidbody2D* body)
{
    return body && body->IsActiveAndEnabled();
}
} // namespace

Physics2D::Physics2D(World& world) : world_(&world)
{
    world.AddSystem(this);
}

Physics2D::~Physics2D()
{
    world_->RemoveSystem(this);
}

Physics2D& Physics2D::For(World& world)
{
    return world.Service<Physics2D>();
}

void Physics2D::Add(Rigidbody2D* body)
{
    Handle<Rigidbody2D> h(body);
    // A body listed twice would gain gravity and move twice per step.
    if (std::find(bodies_.begin(), bodies_.end(), h) == bodies_.end()) bodies_.push_back(h);
}

void Physics2D::Remove(Rigidbody2D* body)
{
    std::erase(bodies_, Handle<Rigidbody2D>(body));
}

void Physics2D::Add(SpringJoint2D* joint)
{
    Handle<SpringJoint2D> h(joint);
    if (std::find(joints_.begin(), joints_.end(), h) == joints_.end()) joints_.push_back(h);
}

void Physics2D::Remove(SpringJoint2D* joint)
{
    std::erase(joints_, Handle<SpringJoint2D>(joint));
}

bool Physics2D::PrepareRow(SpringJoint2D* joint, float h, Row& row)
{
    Rigidbody2D* a = joint->attachedRigidbody();
    if (!a)
    {
        if (!joint->reportedNoBody_)
            Log::Error("Spring joint of '{0}' has no Rigidbody2D on its object and does nothing",
                       joint->gameObject().name());
        joint->reportedNoBody_ = true;
        return false;
    }
    Rigidbody2D* b = nullptr;
    if (joint->connectedBody)
    {
        b = joint->connectedBody.Get();
        // A partner that is set but cannot take part stops the joint; going on with a null b would
        // tie the body to a world point instead.
        if (!Simulated(b) || !b->synced_) return false;
    }
    if (!Simulated(a)) return false;

    Vec2 pA = a->simPosition_ + joint->anchor;
    Vec2 pB = b ? b->simPosition_ + joint->connectedAnchor : joint->connectedAnchor;
    Vec2 d = pB - pA;
    float length = d.Length();
    // A new rest length starts from zero impulse, since the stored one was solved for the former
    // length or partner.
    if (joint->autoConfigureDistance &&
        (!joint->configured_ || !(joint->configuredWith_ == joint->connectedBody)))
    {
        joint->distance = length;
        joint->configured_ = true;
        joint->configuredWith_ = joint->connectedBody;
        joint->impulse_ = 0;
    }

    row = {joint, a, b, {0, 1}, a->inverseMass(), b ? b->inverseMass() : 0, 0, 0, 0};
    float invSum = row.invA + row.invB;
    // Neither end can be moved, and the divisions by invSum below need it positive.
    if (invSum <= 0) return false;
    // Coinciding anchors give no direction, so n keeps its default of straight up.
    if (length > 1e-6f) row.n = d * (1 / length);
    float stretch = length - joint->distance;

    float k, c;
    if (joint->spring > 0)
    {
        k = joint->spring;
        c = std::max(joint->damper, 0.0f);
    }
    else if (joint->frequency > 0)
    {
        // Effective mass of the pair: two unit masses give 1 / (1 + 1) = 0.5.
        float mass = 1 / invSum;
        float omega = 2 * std::numbers::pi_v<float> * joint->frequency;
        k = mass * omega * omega;
        c = 2 * mass * std::max(joint->dampingRatio, 0.0f) * omega;
    }
    else
    {
        // A stretch of 0.1 at h = 0.02 asks for 0.2 x 0.1 / 0.02 = 1 unit/s, closing 0.02 in the
        // step.
        row.bias = kRigidBias * stretch / h;
        row.impulse = joint->impulse_;
        return true;
    }
    // Implicit Euler of m x'' = -k x - c x' folded into the impulse: softness and bias.
    float stiffness = c + h * k;
    // Spring 200 and damper 200 at h = 0.02 give stiffness 204 and gamma 1 / 4.08 = 0.245; a
    // stretch of 0.1 gives bias 20 / 204 = 0.098.
    row.gamma = 1 / (h * stiffness);
    row.bias = stretch * k / stiffness;
    row.impulse = joint->impulse_;
    return true;
}

void Physics2D::OnFixedStep(double fixedDelta)
{
    float h = static_cast<float>(fixedDelta);
    ++steps_;

    // Scratch lists kept between steps: a steady step allocates nothing.
    std::vector<Rigidbody2D*>& bodies = stepBodies_;
    bodies.clear();
    std::erase_if(bodies_, [](const Handle<Rigidbody2D>& handle) { return !handle.Alive(); });
    for (const auto& handle : bodies_)
    {
        Rigidbody2D* body = handle.Get();
        if (!Simulated(body)) continue;
        Vec3 p = body->gameObject().transform().position();
        // A transform that differs from what the last step left there was moved from outside; the
        // body goes on from the new place with its velocity kept.
        if (!body->synced_ || !(p == body->written_))
        {
            body->simPosition_ = {p.x, p.y};
            body->z_ = p.z;
            body->synced_ = true;
        }
        if (body->bodyType == BodyType::Dynamic)
            body->velocity = body->velocity + gravity * (body->gravityScale * h);
        bodies.push_back(body);
    }

    std::vector<Row>& rows = stepRows_;
    rows.clear();
    std::erase_if(joints_, [](const Handle<SpringJoint2D>& handle) { return !handle.Alive(); });
    for (const auto& handle : joints_)
    {
        SpringJoint2D* joint = handle.Get();
        Row row;
        if (joint->IsActiveAndEnabled() && PrepareRow(joint, h, row)) rows.push_back(row);
    }
    auto apply = [](Row& r, float impulse)
    {
        r.a->velocity = r.a->velocity - r.n * (r.invA * impulse);
        if (r.b) r.b->velocity = r.b->velocity + r.n * (r.invB * impulse);
    };
    // The stored impulses must reach the velocities before the first pass, because the gamma term
    // counts them as already applied.
    for (Row& r : rows)
        apply(r, r.impulse);
    for (int pass = 0; pass < solverIterations; ++pass)
        for (Row& r : rows)
        {
            Vec2 vB = r.b && r.b->bodyType != BodyType::Static ? r.b->velocity : Vec2{};
            float closing = Dot(vB - r.a->velocity, r.n);
            // Brings closing + bias + gamma x impulse to zero for this row alone. A unit mass at
            // rest, held rigidly to a world point with bias 1, gets delta = -1 and so moves at 1
            // unit/s along n.
            float delta = -(closing + r.bias + r.gamma * r.impulse) / (r.invA + r.invB + r.gamma);
            r.impulse += delta;
            apply(r, delta);
        }
    for (Row& r : rows)
        r.joint->impulse_ = r.impulse;

    for (Rigidbody2D* body : bodies)
    {
        if (body->bodyType == BodyType::Static) continue;
        body->simPosition_ = body->simPosition_ + body->velocity * h;
        Transform& t = body->gameObject().transform();
        t.SetPosition({body->simPosition_.x, body->simPosition_.y, body->z_});
        // Read back from the transform because the next step compares exactly: rounding on the way
        // would otherwise pass for an outside move.
        body->written_ = t.position();
    }
}

} // namespace Engine
