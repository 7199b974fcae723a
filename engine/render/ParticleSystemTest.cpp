/*
 * Follows the playing flag through enabling, explicit calls and deactivation, then checks the
 * refused Play and the lookup of the neighbouring renderer. Activity is switched on the object,
 * not on the component.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/World.h"
#include "engine/render/ParticleSystemRenderer.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

TEST(ParticleSystem, PlaysOnEnableStopsOnDisable)
{
    World world;
    GameObject* o = world.CreateObject("sparks");
    auto* particles = o->AddComponent<ParticleSystem>();
    EXPECT_TRUE(particles->isPlaying()); // playOnAwake
    particles->Stop();
    EXPECT_FALSE(particles->isPlaying());
    particles->Play();
    // Played again just before, so the stop seen next comes from the deactivation.
    o->SetActive(false);
    EXPECT_FALSE(particles->isPlaying());
    particles->playOnAwake = false;
    o->SetActive(true);
    EXPECT_FALSE(particles->isPlaying());
}

TEST(ParticleSystem, PlayWhileInactiveWarns)
{
    World world;
    LogCapture log;
    GameObject* o = world.CreateObject("sparks");
    // Deactivated before the component is added, so playOnAwake does not start it.
    o->SetActive(false);
    auto* particles = o->AddComponent<ParticleSystem>();
    particles->Play();
    EXPECT_FALSE(particles->isPlaying());
    // Exactly one: the explicit Play warned, and adding the component did not try to play.
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
}

TEST(ParticleSystem, FindsItsRenderer)
{
    World world;
    GameObject* o = world.CreateObject("sparks");
    auto* particles = o->AddComponent<ParticleSystem>();
    EXPECT_EQ(particles->renderer(), nullptr);
    auto* renderer = o->AddComponent<ParticleSystemRenderer>();
    EXPECT_EQ(particles->renderer(), renderer);
}

} // namespace
