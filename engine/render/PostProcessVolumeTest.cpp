/*
 * Walks one world through a series of changes and asks for the effective profile after each. The
 * steps build on each other: the second volume's priority stays at 1 once raised, so later results
 * depend on its weight and enabled state alone.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/World.h"
#include "engine/render/PostProcessProfile.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

TEST(PostProcessVolume, EffectiveProfileFollowsSwapsPriorityAndActivity)
{
    World world;
    auto day = std::make_shared<PostProcessProfile>("Day");
    auto night = std::make_shared<PostProcessProfile>("Night");
    auto dream = std::make_shared<PostProcessProfile>("Dream");
    EXPECT_EQ(PostProcessVolume::Effective(world), nullptr);

    auto* base = world.CreateObject("base")->AddComponent<PostProcessVolume>();
    base->profile = day;
    EXPECT_EQ(PostProcessVolume::Effective(world), day);
    base->profile = night; // the swap
    EXPECT_EQ(PostProcessVolume::Effective(world), night);

    auto* overlay = world.CreateObject("overlay")->AddComponent<PostProcessVolume>();
    overlay->profile = dream;
    EXPECT_EQ(PostProcessVolume::Effective(world), night); // a tie keeps the first
    overlay->priority = 1;
    EXPECT_EQ(PostProcessVolume::Effective(world), dream);
    overlay->weight = 0;
    // Weight 0 rules the overlay out although its priority of 1 is still the highest.
    EXPECT_EQ(PostProcessVolume::Effective(world), night);
    overlay->weight = 1;
    overlay->SetEnabled(false);
    EXPECT_EQ(PostProcessVolume::Effective(world), night);
    base->gameObject().SetActive(false);
    // The overlay is still disabled, so with the base inactive no candidate is left.
    EXPECT_EQ(PostProcessVolume::Effective(world), nullptr);
}

} // namespace
