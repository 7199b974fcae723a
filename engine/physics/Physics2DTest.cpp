#include "engine/physics/Physics2D.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace Engine;

namespace
{

constexpr double kStep = 1.0 / 64;

void Frames(World& world, int frames)
{
    for (int i = 0; i < frames; ++i)
        world.Frame(kStep);
}

Rigidbody2D* Body(World& world, const char* name, Vec2 at, BodyType type = BodyType::Dynamic)
{
    GameObject* o = world.CreateObject(name);
    o->transform().localPosition = {at.x, at.y, 0};
    auto* body = o->AddComponent<Rigidbody2D>();
    body->bodyType = type;
    return body;
}

// Counts the world's fixed steps next to the physics, to hold its count against.
struct StepCounter : FrameSystem
{
    int steps = 0;
    std::vector<int> perFrame;
    void OnFixedStep(double) override { ++steps; }
    void OnRender() override { perFrame.push_back(steps); }
};

struct StepCase
{
    const char* name;
    double fixedDelta;
    float timeScale;
    int frames;
    int steps;
};

class FixedSteps : public testing::TestWithParam<StepCase>
{
};

// A kinematic body at 1 unit/s and a weightless dynamic one at 2 units/s move exactly
// steps x fixedDelta x speed: they step once per fixed step and never otherwise.
TEST_P(FixedSteps, BodiesStepOncePerFixedStep)
{
    const StepCase& c = GetParam();
    World world;
    world.clock().SetFixedDeltaTime(c.fixedDelta);
    world.clock().SetTimeScale(c.timeScale);
    StepCounter counter;
    world.AddSystem(&counter);
    Rigidbody2D* kinematic = Body(world, "k", {0, 0}, BodyType::Kinematic);
    kinematic->velocity = {1, 0};
    Rigidbody2D* dynamic = Body(world, "d", {0, 0});
    dynamic->gravityScale = 0;
    dynamic->velocity = {0, 2};
    Frames(world, c.frames);
    world.RemoveSystem(&counter);

    EXPECT_EQ(counter.steps, c.steps);
    EXPECT_EQ(Physics2D::For(world).stepCount(), c.steps);
    EXPECT_NEAR(kinematic->position().x, c.steps * c.fixedDelta, 1e-5);
    EXPECT_NEAR(dynamic->position().y, 2 * c.steps * c.fixedDelta, 1e-5);
}

// Steps owed: floor(frames / 64 x scale / fixedDelta).
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedSteps,
    testing::Values(StepCase{"Scale0", kStep, 0, 10, 0}, StepCase{"Scale1", kStep, 1, 10, 10},
                    StepCase{"Scale2", kStep, 2, 10, 20}, StepCase{"Default50HzScale1", 0.02, 1, 10, 7},
                    StepCase{"Default50HzScale2", 0.02, 2, 10, 15},
                    StepCase{"Default50HzScale0", 0.02, 0, 10, 0}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(FixedStepsPerFrame, AtScaleTwoOf50HzTheyAlternateOneAndTwo)
{
    World world;
    world.clock().SetTimeScale(2);
    StepCounter counter;
    world.AddSystem(&counter);
    Body(world, "d", {0, 0});
    Frames(world, 8);
    world.RemoveSystem(&counter);
    // Frame k ends at scaled time k/32: owed steps floor(k x 1.5625) = 1, 3, 4, 6, 7, 9, 10, 12.
    EXPECT_EQ(counter.perFrame, (std::vector<int>{1, 3, 4, 6, 7, 9, 10, 12}));
}

TEST(Rigidbody2DMotion, SemiImplicitEulerFall)
{
    World world;
    world.clock().SetFixedDeltaTime(kStep);
    Rigidbody2D* body = Body(world, "ball", {0, 10});
    Frames(world, 10);
    // v_n = -g n h; y_n = y_0 - g h^2 n (n + 1) / 2
    double g = 9.81, h = kStep;
    EXPECT_NEAR(body->velocity.y, -g * 10 * h, 1e-5);
    EXPECT_NEAR(body->position().y, 10 - g * h * h * 10 * 11 / 2, 1e-5);
    EXPECT_EQ(body->position().x, 0);
}

TEST(Rigidbody2DMotion, TypesTeleportAndActivity)
{
    World world;
    world.clock().SetFixedDeltaTime(kStep);
    Rigidbody2D* fixed = Body(world, "static", {1, 1}, BodyType::Static);
    fixed->velocity = {5, 5};
    Rigidbody2D* kinematic = Body(world, "kinematic", {0, 0}, BodyType::Kinematic);
    Rigidbody2D* sleeping = Body(world, "inactive", {0, 0});
    sleeping->gameObject().SetActive(false);
    Frames(world, 8);
    EXPECT_EQ(fixed->position(), (Vec2{1, 1}));
    EXPECT_EQ(kinematic->position(), (Vec2{0, 0})); // no gravity
    EXPECT_EQ(sleeping->position(), (Vec2{0, 0}));

    kinematic->gameObject().transform().localPosition = {4, 4, 3}; // moved from outside
    kinematic->velocity = {64, 0};
    Frames(world, 1);
    EXPECT_EQ(kinematic->gameObject().transform().position(), (Vec3{5, 4, 3}));
}

TEST(Rigidbody2DMotion, BadMassIsRefused)
{
    World world;
    LogCapture log;
    Rigidbody2D* body = Body(world, "b", {0, 0});
    body->SetMass(2);
    body->SetMass(0);
    body->SetMass(std::nanf(""));
    EXPECT_EQ(body->mass(), 2);
    EXPECT_EQ(log.Count(LogKind::Error), 2);
}

// Three unit-mass links 0.2 apart hanging from a kinematic anchor, springs of 4 Hz critically
// damped. A spring's stiffness is m w^2 over the effective mass of its pair: 1 for the link on the
// anchor, 1/2 between two links. At rest each spring carries the weight below it, so it is
// stretched by load / k: 3g / w^2, 2g / (w^2 / 2) and g / (w^2 / 2).
TEST(SpringRope, ThreeLinksSettleAtTheirLoadedLengths)
{
    World world;
    world.clock().SetFixedDeltaTime(kStep);
    Rigidbody2D* anchor = Body(world, "anchor", {0, 0}, BodyType::Kinematic);
    std::vector<Rigidbody2D*> links;
    Rigidbody2D* above = anchor;
    for (int i = 1; i <= 3; ++i)
    {
        Rigidbody2D* link = Body(world, "link", {0, -0.2f * i});
        auto* joint = link->gameObject().AddComponent<SpringJoint2D>();
        joint->connectedBody = above;
        joint->autoConfigureDistance = false;
        joint->distance = 0.2f;
        joint->frequency = 4;
        joint->dampingRatio = 1;
        links.push_back(link);
        above = link;
    }
    Frames(world, 640); // 10 s

    double g = 9.81, w2 = std::pow(2 * std::numbers::pi * 4, 2);
    double y1 = -(0.2 + 3 * g / w2);
    double y2 = y1 - (0.2 + 2 * g / (w2 / 2));
    double y3 = y2 - (0.2 + g / (w2 / 2));
    EXPECT_NEAR(links[0]->position().y, y1, 1e-4);
    EXPECT_NEAR(links[1]->position().y, y2, 1e-4);
    EXPECT_NEAR(links[2]->position().y, y3, 1e-4);
    for (Rigidbody2D* link : links)
    {
        EXPECT_EQ(link->position().x, 0);
        EXPECT_LT(link->velocity.Length(), 1e-4);
    }
    EXPECT_EQ(anchor->position(), (Vec2{0, 0}));
}

// The game's rope: joints 0.2 apart between two kinematic anchors 1.1 apart, spring 200 and
// damper 200 with the rest lengths they were built at, the last joint on both its neighbour and
// anchor B. The dampers (damping ratio about 7 along each spring) make an explicit step blow up
// at h = 0.1 (c h / m = 20); here the rope must stay finite and within reach of its anchors at
// every frame, sag, and lose its motion. Its sideways swing is barely damped by springs that act
// along the rope, so the speed falls slowly: it is compared between the first and the sixth
// ten seconds.
class GameRope : public testing::TestWithParam<double>
{
};

TEST_P(GameRope, StaysFiniteSagsAndCalmsDown)
{
    World world;
    world.clock().SetFixedDeltaTime(GetParam());
    Rigidbody2D* a = Body(world, "A", {0, 0}, BodyType::Kinematic);
    Rigidbody2D* b = Body(world, "B", {1.1f, 0}, BodyType::Kinematic);
    auto attach = [](Rigidbody2D* link, Rigidbody2D* to)
    {
        auto* joint = link->gameObject().AddComponent<SpringJoint2D>();
        joint->connectedBody = to;
        joint->spring = 200;
        joint->damper = 200;
    };
    std::vector<Rigidbody2D*> links;
    Rigidbody2D* previous = a;
    for (int k = 0; k * 0.2f < 1.1f; ++k)
    {
        Rigidbody2D* link = Body(world, "joint", {0.2f * k, 0});
        attach(link, previous);
        links.push_back(link);
        previous = link;
    }
    attach(links.back(), b);
    ASSERT_EQ(links.size(), 6u);

    float earlySpeed = 0, lateSpeed = 0;
    for (int frame = 1; frame <= 64 * 60; ++frame)
    {
        Frames(world, 1);
        for (Rigidbody2D* link : links)
        {
            Vec2 p = link->position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "frame " << frame;
            ASSERT_TRUE(p.x > -1 && p.x < 2.1f && p.y > -2 && p.y < 0.5f) << "frame " << frame;
            float speed = link->velocity.Length();
            if (frame <= 64 * 10) earlySpeed = std::max(earlySpeed, speed);
            if (frame > 64 * 50) lateSpeed = std::max(lateSpeed, speed);
        }
    }
    float lowest = 0;
    for (Rigidbody2D* link : links)
        lowest = std::min(lowest, link->position().y);
    EXPECT_LT(lowest, -0.3f);
    EXPECT_LT(lateSpeed, earlySpeed / 4);
    EXPECT_EQ(a->position(), (Vec2{0, 0}));
    EXPECT_EQ(b->position(), (Vec2{1.1f, 0}));
}

INSTANTIATE_TEST_SUITE_P(Steps, GameRope, testing::Values(0.02, 0.1));

TEST(SpringRope, RigidJointHoldsItsLength)
{
    World world;
    world.clock().SetFixedDeltaTime(kStep);
    Rigidbody2D* pendulum = Body(world, "bob", {0.5f, 0});
    auto* joint = pendulum->gameObject().AddComponent<SpringJoint2D>();
    joint->connectedAnchor = {0, 0}; // a world point
    joint->frequency = 0;
    Frames(world, 2);
    EXPECT_FLOAT_EQ(joint->distance, 0.5f); // configured at its first step
    float leftmost = 1;
    for (int i = 0; i < 100; ++i)
    {
        Frames(world, 1);
        ASSERT_NEAR(joint->CurrentLength(), 0.5f, 0.02f) << "frame " << world.frameCount();
        leftmost = std::min(leftmost, pendulum->position().x);
    }
    EXPECT_LT(leftmost, -0.4f); // a full swing to the other side
}

TEST(SpringJointFaults, NoBodyIsReportedOnceAndADeadPartnerIsIgnored)
{
    World world;
    world.clock().SetFixedDeltaTime(kStep);
    LogCapture log;
    world.CreateObject("loose")->AddComponent<SpringJoint2D>();
    Frames(world, 5);
    EXPECT_EQ(log.Count(LogKind::Error), 1);

    Rigidbody2D* anchor = Body(world, "anchor", {0, 0}, BodyType::Kinematic);
    Rigidbody2D* link = Body(world, "link", {0, -1});
    link->gravityScale = 0;
    auto* joint = link->gameObject().AddComponent<SpringJoint2D>();
    joint->connectedBody = anchor;
    joint->autoConfigureDistance = false;
    joint->distance = 0.5f; // would pull the link up
    world.Destroy(&anchor->gameObject());
    Frames(world, 10);
    EXPECT_EQ(link->position(), (Vec2{0, -1}));
    EXPECT_EQ(joint->CurrentLength(), 0);
}

} // namespace
