/*
 * Runs the mixer manager in a small world and reads the outcome as the music level in dB. The
 * fixture assigns both snapshots directly instead of through authored fields. The tests then step
 * frames of 1/64 s to see the level move, stay put when a snapshot is missing, or return when the
 * manager is destroyed.
 */
#include "game/audio/MixerManager.h"

#include "engine/core/Log.h"
#include "engine/testing/FrameTrace.h"
#include "game/audio/AudioTesting.h"

#include <gtest/gtest.h>

namespace
{

using Engine::Testing::kFrame;
using GameAudio::Testing::kPauseMusicDb;
using GameAudio::Testing::MakeGameMixer;
using GameAudio::Testing::MusicDb;

class MixerManagerTest : public ::testing::Test
{
protected:
    MixerManagerTest()
    {
        manager = world.CreateObject("Mixer")->AddComponent<Gameplay::MixerManager>();
        manager->m_GameplayMix = mixer->FindSnapshot("Gameplay");
        manager->m_PauseMix = mixer->FindSnapshot("Pause");
    }
    // Quits while the mixer and the world are still alive; the members are destroyed only after
    // this body.
    ~MixerManagerTest() override { world.Quit(); }

    std::shared_ptr<Engine::AudioMixer> mixer = MakeGameMixer();
    Engine::World world;
    Gameplay::MixerManager* manager = nullptr;
};

TEST_F(MixerManagerTest, SelectingASnapshotMovesToItOverTheTransitionTimeInScaledTime)
{
    struct Row
    {
        int frame; // after the call
        float musicDb;
    };
    world.Frame(kFrame);
    manager->SelectMixerSnapshot(true);
    int frame = 0;
    // The default 0.5 s is 32 frames of 1/64 s, so frame 1 has covered 1/32 of the way, frame 16
    // half and frame 32 all of it. Frame 40 checks that the level then holds.
    for (Row r : {Row{0, 0}, Row{1, kPauseMusicDb / 32}, Row{16, kPauseMusicDb / 2},
                  Row{31, kPauseMusicDb * 31 / 32}, Row{32, kPauseMusicDb}, Row{40, kPauseMusicDb}})
    {
        // The frame counter carries over between rows, so each row steps only the difference, such
        // as 15 frames from row 1 to row 16.
        for (; frame < r.frame; ++frame)
            world.Frame(kFrame);
        EXPECT_NEAR(MusicDb(*mixer), r.musicDb, 1e-4) << "frame " << r.frame << " after pausing";
    }
    world.clock().SetTimeScale(2);
    manager->SelectMixerSnapshot(false);
    // At a scale of 2, 16 frames count as 16 * 2 / 64 = 0.5 s, the full transition time.
    for (int i = 0; i < 16; ++i)
        world.Frame(kFrame);
    EXPECT_EQ(MusicDb(*mixer), 0) << "0.5 s of scaled time at a time scale of 2";
}

TEST_F(MixerManagerTest, AMissingSnapshotIsReportedAtStartAndWhenSelected)
{
    manager->m_PauseMix.reset();
    Engine::LogCapture log;
    world.Frame(kFrame);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "one or more mixer snapshots need to be assigned"));
    manager->SelectMixerSnapshot(true);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "no m_PauseMix snapshot to select"));
    // One error comes from the start and one from the selection.
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 2);
    EXPECT_EQ(MusicDb(*mixer), 0);
}

TEST_F(MixerManagerTest, GoingWithItsSceneItLeavesTheGameplayMix)
{
    world.Frame(kFrame);
    // With a time of 0 the pause level is reached inside the call, so it can be asserted without
    // running a frame.
    manager->m_TransitionTime = 0;
    manager->SelectMixerSnapshot(true);
    ASSERT_EQ(MusicDb(*mixer), kPauseMusicDb);
    world.Destroy(&manager->gameObject());
    world.Frame(kFrame);
    EXPECT_EQ(MusicDb(*mixer), 0);
}

} // namespace
