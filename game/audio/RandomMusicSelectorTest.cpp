/*
 * Tests that the selector sets a drawn clip, reports incomplete setups and takes its list from a
 * scene's authored files. Two tests fill the list directly and start the component with one frame.
 * The third loads a scene from text, which takes one frame to build and another to start. The
 * shared random is seeded where the exact draw matters, so that the pick can be predicted.
 */
#include "game/audio/RandomMusicSelector.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/FileSceneSource.h"
#include "engine/testing/FrameTrace.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

using Engine::Testing::kFrame;
using GameAudio::RandomMusicSelector;

// Makes new clips on each call. Clips are compared by pointer, so a test must compare against the
// list the selector holds, not against a second call.
std::vector<std::shared_ptr<Engine::AudioClip>> Tracks()
{
    return {std::make_shared<Engine::AudioClip>("A", 60), std::make_shared<Engine::AudioClip>("B", 60),
            std::make_shared<Engine::AudioClip>("C", 60)};
}

TEST(RandomMusicSelector, GivesTheSourceOnItsObjectAClipDrawnFromTheSharedRandomWithoutPlayingIt)
{
    std::set<std::string> picked;
    for (std::uint64_t seed = 1; seed <= 20; ++seed)
    {
        // A fresh world for each seed gives a selector that starts once and makes one draw.
        Engine::World world;
        Engine::GameObject* o = world.CreateObject("Ambience");
        auto* source = o->AddComponent<Engine::AudioSource>();
        auto* selector = o->AddComponent<RandomMusicSelector>();
        selector->m_MusicTracks = Tracks();
        // Seeded just before the frame that starts the selector, so its draw is the first one
        // after the seed. The second generator has the same seed and is asked for the same range,
        // 0 to 3, so it yields the same index.
        Engine::Random::SeedShared(seed);
        Engine::Random same(seed);
        world.Frame(kFrame);
        ASSERT_TRUE(source->clip()) << "seed " << seed;
        EXPECT_EQ(source->clip(), selector->m_MusicTracks[static_cast<std::size_t>(same.Range(0, 3))])
            << "seed " << seed;
        EXPECT_FALSE(source->isPlaying());
        picked.insert(source->clip()->name());
        world.Quit();
    }
    // Over the 20 seeds A, B and C must each come up at least once; an upper bound one too low
    // would leave out C.
    EXPECT_EQ(picked.size(), 3u) << "every clip of the list can be drawn";
}

TEST(RandomMusicSelector, AnEmptyListAnUnsetTrackOrNoSourceIsReported)
{
    Engine::World world;
    Engine::LogCapture log;
    auto* empty = world.CreateObject("Empty")->AddComponent<RandomMusicSelector>();
    // Added after the selector and still found, because the lookup happens at the start and not
    // when the selector is added.
    auto* source = empty->gameObject().AddComponent<Engine::AudioSource>();
    auto* lonely = world.CreateObject("NoSource")->AddComponent<RandomMusicSelector>();
    lonely->m_MusicTracks = Tracks();
    Engine::GameObject* unset = world.CreateObject("Unset");
    unset->AddComponent<Engine::AudioSource>();
    // A list holding one null is not empty, so the draw can only be index 0, the track the error
    // names.
    unset->AddComponent<RandomMusicSelector>()->m_MusicTracks = {nullptr};
    world.Frame(kFrame);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "'Empty' has no music tracks"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "'NoSource' has no audio source"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "'Unset': music track 0 is not set"));
    // The empty list makes Start return before it sets a clip.
    EXPECT_FALSE(source->clip());
    world.Quit();
}

TEST(RandomMusicSelector, AnAuthoredListOfClipFilesIsWhatItPicksFrom)
{
    // The selector's fields name no source, so it has to find the one on its own object.
    const char* scene = R"({"objects": [
        {"id": 1, "name": "Ambience", "components": [
            {"id": 10, "type": "Engine.AudioSource"},
            {"id": 11, "type": "GameAudio.RandomMusicSelector", "fields": {"m_MusicTracks": [
                "Resources/Audio/SelectorSceneA.asset", "Resources/Audio/SelectorSceneB.asset"]}}]}]})";
    Engine::World world;
    Engine::Testing::TestContent content{world};
    // The clip files are written before the scene that refers to them by path is loaded.
    for (const char* name : {"SelectorSceneA", "SelectorSceneB"})
        content.Write(std::string("Resources/Audio/") + name + ".asset",
                      R"({"type": "Engine.AudioClip", "fields": {"length": 60}})");
    world.LoadScene(Engine::FileSceneSource::FromText(world, "Ambience", scene, "Scenes/Ambience.scene"));
    world.Frame(kFrame); // built at the frame's end
    auto* selector = world.FindFirstActive<RandomMusicSelector>();
    ASSERT_TRUE(selector);
    ASSERT_EQ(selector->m_MusicTracks.size(), 2u);
    // The files hold only a length, so the clip names come from the file names; the order is that
    // of the scene's list.
    EXPECT_EQ(selector->m_MusicTracks[0]->name(), "SelectorSceneA");
    EXPECT_EQ(selector->m_MusicTracks[1]->name(), "SelectorSceneB");

    world.Frame(kFrame); // starts
    const auto& clip = world.FindFirstActive<Engine::AudioSource>()->clip();
    ASSERT_TRUE(clip);
    // The shared random isn't seeded in this test, so either clip is a valid pick.
    EXPECT_TRUE(clip == selector->m_MusicTracks[0] || clip == selector->m_MusicTracks[1]) << clip->name();
    world.Quit();
}

} // namespace
