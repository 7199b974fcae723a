/*
 * Drives the music manager through MusicRig, which supplies the two sources and some clips, and
 * counts frames of 1/64 s to pin down when fades end. The tests cover which source is played or
 * stopped, the shape and exact end of a fade, scaled time, overlapping fades and a destroyed
 * source. A fade with a duration moves only when a frame runs, so a check straight after a call
 * sees just what the call itself did.
 */
#include "game/audio/MusicManager.h"

#include "engine/core/Log.h"
#include "engine/testing/FrameTrace.h"
#include "game/audio/AudioTesting.h"

#include <gtest/gtest.h>

namespace
{

using Engine::Testing::kFrame;
using GameAudio::Testing::MusicRig;

class MusicManagerTest : public ::testing::Test
{
protected:
    ~MusicManagerTest() override { world.Quit(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }

    // Declared before the rig, which is built from it; members are destroyed in reverse order, so
    // the rig goes first.
    Engine::World world;
    MusicRig rig{world};
};

TEST_F(MusicManagerTest, SetAndPlayTrackFadesFirstWhenAFadeIsGivenOrGameplayMusicPlays)
{
    struct Case
    {
        const char* name;
        float fade;
        bool gameplayPlaying;
        int framesUntilPlay; // after the call; 0: inside it
    };
    // 0.3 s is 19.2 frames of 1/64 s, so the fade ends on frame 20. A fade of 0 plays inside the
    // call whether or not gameplay music is on.
    for (Case c :
         {Case{"no fade, gameplay music playing", 0, true, 0}, Case{"no fade, silence", 0, false, 0},
          Case{"fade, silence", 0.3f, false, 20}, Case{"fade, gameplay music playing", 0.3f, true, 20}})
    {
        // The loop below takes the clip as the sign that the new track has begun, so the one left
        // by the previous case has to go or it would count 0 frames.
        rig.gameplay->SetClip(nullptr);
        if (c.gameplayPlaying) rig.manager->PlayTrack(rig.level, 0.8f, false);
        rig.manager->SetAndPlayTrack(rig.win, c.fade, 0.6f, false);
        int frames = 0;
        // The cap of 100 frames turns a track that never starts into a failed count instead of an
        // endless loop.
        while (rig.gameplay->clip() != rig.win && frames < 100)
        {
            world.Frame(kFrame);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilPlay) << c.name;
        EXPECT_TRUE(rig.gameplay->isPlaying()) << c.name;
        EXPECT_EQ(rig.gameplay->volume, 0.6f) << c.name;
    }
}

TEST_F(MusicManagerTest, AFadeFrom08To0Over03SecondsLowersEachFrameAndEndsAtExactly0BeforeTheNextTrack)
{
    rig.manager->PlayTrack(rig.level, 0.8f, false);
    Frames(1);
    const std::int64_t start = world.frameCount();
    rig.manager->SetAndPlayTrack(rig.menuTheme, 0.3f, 1, true); // the next track goes to the menu source
    float previous = rig.gameplay->volume;
    for (int k = 1; k < 20; ++k)
    {
        world.Frame(kFrame);
        EXPECT_LT(rig.gameplay->volume, previous) << "frame " << k;
        // Each frame takes off 0.8 / 0.3 / 64, about 0.0417, so frame 1 reads about 0.7583 and
        // frame 19 about 0.0083.
        EXPECT_NEAR(rig.gameplay->volume, 0.8f - k * kFrame * (0.8f / 0.3f), 1e-5) << "frame " << k;
        EXPECT_FALSE(rig.menu->isPlaying()) << "frame " << k;
        previous = rig.gameplay->volume;
    }
    world.Frame(kFrame); // 19 frames are 0.297 s: the 20th ends the fade
    EXPECT_EQ(world.frameCount(), start + 20);
    EXPECT_EQ(rig.gameplay->volume, 0.0f);
    EXPECT_FALSE(rig.gameplay->isPlaying());
    EXPECT_TRUE(rig.menu->isPlaying());
    EXPECT_EQ(rig.menu->clip(), rig.menuTheme);
    // The fade set the menu source to 0 as well, so a level of 1 shows that PlayTrack ran after
    // the fade's final write.
    EXPECT_EQ(rig.menu->volume, 1.0f);
}

TEST_F(MusicManagerTest, StopTrackWhileMenuMusicPlaysFadesBothButStopsOnlyTheGameplaySource)
{
    rig.manager->PlayTrack(rig.menuTheme, 0.6f, true);
    // Set by hand on the silent source, to show that the fade lowers it too.
    rig.gameplay->volume = 0.8f;
    rig.manager->StopTrack(0.3f);
    // Half the 20 frames: the menu source loses 2 per second and stands at about 0.6 - 2 * 10 / 64
    // = 0.2875.
    Frames(10);
    EXPECT_GT(rig.menu->volume, 0.0f);
    EXPECT_LT(rig.menu->volume, 0.6f);
    Frames(10);
    EXPECT_EQ(rig.gameplay->volume, 0.0f);
    EXPECT_EQ(rig.menu->volume, 0.0f);
    EXPECT_FALSE(rig.gameplay->isPlaying());
    EXPECT_TRUE(rig.menu->isPlaying()) << "the menu source is never stopped here";
}

TEST_F(MusicManagerTest, WithoutAFadeStopAndSetVolumeActOnTheGameplaySourceAtOnce)
{
    rig.manager->PlayTrack(rig.level, 0.8f, false);
    // Differs from the new level of 0.5, so a SetVolume that touched the menu source would show.
    rig.menu->volume = 0.4f;
    rig.manager->SetVolume(0.5f, 0);
    EXPECT_EQ(rig.gameplay->volume, 0.5f);
    EXPECT_EQ(rig.menu->volume, 0.4f);
    rig.manager->StopTrack(0);
    EXPECT_FALSE(rig.gameplay->isPlaying());
}

TEST_F(MusicManagerTest, FadesFollowScaledTimeSoATimeScaleOf0FreezesThem)
{
    rig.gameplay->volume = 1;
    world.clock().SetTimeScale(0);
    rig.manager->SetVolume(0, 0.25f);
    // 30 frames are more than the 16 this fade needs, but each has a scaled step of 0, so neither
    // the volume nor the time left changes.
    Frames(30);
    EXPECT_EQ(rig.gameplay->volume, 1.0f);
    world.clock().SetTimeScale(1);
    // 15 of the 16 frames bring the volume to 1 - 15 / 16 = 0.0625.
    Frames(15);
    EXPECT_GT(rig.gameplay->volume, 0.0f);
    Frames(1); // 16 frames of 1/64 s
    EXPECT_EQ(rig.gameplay->volume, 0.0f);
}

TEST_F(MusicManagerTest, ALaterFadeDoesNotCancelAnEarlierOne)
{
    rig.gameplay->volume = 0.5f;
    rig.manager->SetVolume(1, 0.5f);  // ends 32 frames on at 1
    rig.manager->SetVolume(0, 0.25f); // ends 16 frames on at 0
    // The speeds are +1 and -2 per second, so together the volume falls from 0.5 to about 0.25
    // before the second fade ends by setting it to 0.
    Frames(16);
    EXPECT_EQ(rig.gameplay->volume, 0.0f);
    // Alone, the first fade climbs from 0 by only 16 / 64 = 0.25; it is its final write that
    // brings 1.
    Frames(16);
    EXPECT_EQ(rig.gameplay->volume, 1.0f) << "the earlier fade still ends with its own value";
}

TEST_F(MusicManagerTest, AMissingSourceIsReportedAndTheOtherStillPlays)
{
    world.Destroy(&rig.gameplay->gameObject());
    Engine::LogCapture log;
    // With no fade time and no gameplay source that could be playing, this goes straight to
    // PlayTrack.
    rig.manager->SetAndPlayTrack(rig.menuTheme, 0, 1, true);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "audioSource is missing or destroyed"));
    EXPECT_TRUE(rig.menu->isPlaying());
}

} // namespace
