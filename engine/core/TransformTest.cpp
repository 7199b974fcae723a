/*
 * Checks world positions computed by Transform against a recursive reference that asks each
 * ancestor in turn, and against sums done by hand. The first test grows random chains one child at
 * a time and compares at every depth; the second edits one small chain between reads, so a stale
 * result would show. Comparisons use no tolerance, so the reference must keep the same order of
 * float operations.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

using namespace Engine;

namespace
{

// The world position as each level asks its parent for its own: what position() must give to the
// bit, whatever the depth.
Vec3 Rotated(Vec3 v, float degrees)
{
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 PositionAskingEachLevel(const GameObject& o)
{
    const GameObject* parent = o.parent();
    const Vec3& local = o.transform().localPosition;
    if (!parent) return local;
    Vec3 s = parent->transform().lossyScale();
    float rotation = 0;
    // Summed from the parent upwards, as position() does: float addition in another order can
    // change the last bits.
    for (const GameObject* a = parent; a; a = a->parent())
        rotation += a->transform().localRotationZ;
    return PositionAskingEachLevel(*parent) +
           Rotated({local.x * s.x, local.y * s.y, local.z * s.z}, rotation);
}

void ExpectSameBits(Vec3 expected, Vec3 actual)
{
    // Exact float equality, under which 0 and -0 still match.
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
}

TEST(Transform, PositionAtEveryDepthIsTheLevelByLevelOne)
{
    World world;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-500, 500), scale(0.25f, 3), angle(-180, 180);
    // Chains past the depth walked in one go, with scale, rotation and both together.
    for (int kind = 0; kind < 3; ++kind)
    {
        GameObject* parent = nullptr;
        // Depths 0 to 15 give chains of 1 to 16 transforms, which position() walks in one go; from
        // depth 16 it recurses instead.
        for (int depth = 0; depth < 24; ++depth)
        {
            GameObject* o = world.CreateObject("level", parent);
            Transform& t = o->transform();
            t.localPosition = {place(random), place(random), place(random)};
            // Kind 0 has scale only, kind 1 rotation only, kind 2 both.
            if (kind != 1) t.localScale = {scale(random), -scale(random), scale(random)};
            if (kind != 0) t.localRotationZ = angle(random);
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", depth " << depth);
            ExpectSameBits(PositionAskingEachLevel(*o), t.position());
            parent = o;
        }
    }
}

TEST(Transform, PositionFollowsEveryChangeOfTheChain)
{
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* middle = world.CreateObject("middle", root);
    GameObject* leaf = world.CreateObject("leaf", middle);
    GameObject* other = world.CreateObject("other");
    leaf->transform().localPosition = {10, 5, 0};
    middle->transform().localPosition = {100, 0, 0};
    EXPECT_EQ(leaf->transform().position(), (Vec3{110, 5, 0}));

    middle->transform().localScale = {2, 3, 1};
    // x = 100 + 10 * 2, y = 0 + 5 * 3.
    EXPECT_EQ(leaf->transform().position(), (Vec3{120, 15, 0}));
    root->transform().localPosition = {1, 1, 1};
    EXPECT_EQ(leaf->transform().position(), (Vec3{121, 16, 1}));
    root->transform().localRotationZ = 90;
    // The float cosine of 90 degrees is not exactly 0, so the reference replaces round numbers.
    ExpectSameBits(PositionAskingEachLevel(*leaf), leaf->transform().position());
    middle->SetParent(other);
    other->transform().localPosition = {-50, 0, 0};
    // The old root's offset and turn drop out: x = -50 + 100 + 10 * 2.
    EXPECT_EQ(leaf->transform().position(), (Vec3{70, 15, 0}));
}

} // namespace
