/*
 * Checks mixer levels as numbers, first by direct calls on a lone mixer, then by stepping worlds.
 * The direct tests set a level through an exposed parameter and read it back in dB or as linear
 * gain. The fixture for transitions attaches one mixer to a world and runs a known number of 1/64
 * s frames, so an expected level follows from the frame count. The mixer has to be attached before
 * a timed transition starts, since a detached one jumps straight to its target. Refused calls are
 * checked by the exception or captured error and by levels that stay put.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/testing/FrameTrace.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace
{

// A power of two, so adding steps loses nothing to rounding: 32 of them make exactly 0.5 s, and a
// transition ends on the very frame the tables name.
constexpr double kStep = 1.0 / 64;

struct DbCase
{
    float dB;
    float linear;
};

class MixerDb : public testing::TestWithParam<DbCase>
{
};

// Master has no parent, so its linear volume is its own gain alone and must agree with the static
// conversion of the same input.
TEST_P(MixerDb, ExposedVolumeToLinear)
{
    auto mixer = AudioMixer::Create("db");
    mixer->ExposeVolume("MasterVolume", "Master");
    ASSERT_TRUE(mixer->SetFloat("MasterVolume", GetParam().dB));
    EXPECT_NEAR(mixer->master()->LinearVolume(), GetParam().linear, 1e-5);
    EXPECT_NEAR(AudioMixer::DbToLinear(GetParam().dB), GetParam().linear, 1e-5);
}

// The 1e-5 tolerance tells silence from the bare formula: 10^(-80/20) is 1e-4, yet -80 must give
// 0, while -79.99 still gives about 1.0001e-4. At the top, 35 is held to 20 dB, which is
// 10^(20/20) = 10.
INSTANTIATE_TEST_SUITE_P(Levels, MixerDb,
                         testing::Values(DbCase{0, 1}, DbCase{-6.0206f, 0.5f}, DbCase{-20, 0.1f},
                                         DbCase{-80, 0}, DbCase{-79.99f, 1.0001e-4f}, DbCase{-120, 0},
                                         DbCase{20, 10}, DbCase{35, 10}));

TEST(Mixer, ValuesAreClampedToTheMixerRange)
{
    auto mixer = AudioMixer::Create("clamp");
    mixer->ExposeVolume("MasterVolume", "Master");
    float dB = 0;
    // The clamp happens to the stored value, not just to the gain, so GetFloat reads back -80 here
    // and 20 below.
    mixer->SetFloat("MasterVolume", -200);
    ASSERT_TRUE(mixer->GetFloat("MasterVolume", dB));
    EXPECT_EQ(dB, -80);
    mixer->SetFloat("MasterVolume", 40);
    mixer->GetFloat("MasterVolume", dB);
    EXPECT_EQ(dB, 20);
}

TEST(Mixer, ChainedGroupsMultiply)
{
    auto mixer = AudioMixer::Create("chain");
    auto music = mixer->AddGroup("Music");
    auto voice = mixer->AddGroup("Voice", "Music");
    auto sfx = mixer->AddGroup("SFX");
    mixer->ExposeVolume("MasterVolume", "Master");
    mixer->ExposeVolume("MusicVolume", "Music");
    mixer->SetFloat("MasterVolume", -6.0206f);
    mixer->SetFloat("MusicVolume", -6.0206f);
    // Voice stays at 0 dB, a gain of 1, so it hears 1 x 0.5 x 0.5 = 0.25; SFX hangs directly under
    // Master and takes only one halving.
    EXPECT_NEAR(voice->LinearVolume(), 0.25f, 1e-5);
    EXPECT_NEAR(music->LinearVolume(), 0.25f, 1e-5);
    EXPECT_NEAR(sfx->LinearVolume(), 0.5f, 1e-5);
    EXPECT_EQ(voice->parent(), music.get());

    mixer->SetFloat("MasterVolume", -80); // the sound switch: silences every group under it
    EXPECT_EQ(voice->LinearVolume(), 0);
    EXPECT_EQ(sfx->LinearVolume(), 0);
}

TEST(Mixer, GroupsKeepTheirMixerAlive)
{
    std::shared_ptr<AudioMixerGroup> group;
    {
        auto mixer = AudioMixer::Create("owner");
        // When the block ends, this group is the last holder of the mixer. Its link back is a raw
        // pointer, which would dangle below if the handle did not share ownership.
        group = mixer->AddGroup("Music");
    }
    EXPECT_EQ(group->audioMixer().name(), "owner");
    EXPECT_EQ(group->LinearVolume(), 1);
}

TEST(Mixer, AuthoringErrorsThrow)
{
    auto mixer = AudioMixer::Create("errors");
    mixer->AddGroup("Music");
    EXPECT_THROW(mixer->AddGroup("Music"), std::invalid_argument);
    EXPECT_THROW(mixer->AddGroup("Voice", "Nowhere"), std::invalid_argument);
    EXPECT_THROW(mixer->ExposeVolume("X", "Nowhere"), std::invalid_argument);
    mixer->ExposeVolume("MusicVolume", "Music");
    // The parameter name is what must be unique: it is refused although it names a different group
    // this time.
    EXPECT_THROW(mixer->ExposeVolume("MusicVolume", "Master"), std::invalid_argument);
    auto snapshot = mixer->AddSnapshot("Pause");
    EXPECT_THROW(mixer->AddSnapshot("Pause"), std::invalid_argument);
    EXPECT_THROW(snapshot->SetGroupVolume("Nowhere", 0), std::invalid_argument);
    EXPECT_THROW(snapshot->SetGroupVolume("Music", std::nanf("")), std::invalid_argument);
}

TEST(Mixer, UnknownParameterOrNaNIsRefusedAndLogged)
{
    LogCapture log;
    auto mixer = AudioMixer::Create("refuse");
    mixer->ExposeVolume("MasterVolume", "Master");
    // A value no level here has, so the check below shows that a failed read leaves the output
    // argument untouched.
    float dB = 7;
    EXPECT_FALSE(mixer->SetFloat("Missing", -10));
    EXPECT_FALSE(mixer->GetFloat("Missing", dB));
    EXPECT_EQ(dB, 7);
    EXPECT_FALSE(mixer->SetFloat("MasterVolume", std::nanf("")));
    mixer->GetFloat("MasterVolume", dB);
    EXPECT_EQ(dB, 0);
    // One error for each refused SetFloat; the failed GetFloat returns false without logging.
    EXPECT_EQ(log.Count(LogKind::Error), 2);
    EXPECT_TRUE(log.Contains(LogKind::Error, "Missing"));
}

// A mixer with a Music group and two snapshots, attached to a world stepped by 1/64 s.
class MixerTransition : public testing::Test
{
protected:
    // Gameplay holds Music only while Pause holds Music and Master, a difference the blend test
    // relies on.
    MixerTransition()
    {
        mixer = AudioMixer::Create("game");
        music = mixer->AddGroup("Music");
        gameplay = mixer->AddSnapshot("Gameplay");
        gameplay->SetGroupVolume("Music", 0);
        pause = mixer->AddSnapshot("Pause");
        pause->SetGroupVolume("Music", -20);
        pause->SetGroupVolume("Master", -10);
        AudioSystem::For(world).Attach(mixer);
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            world.Frame(kStep);
    }
    World world;
    std::shared_ptr<AudioMixer> mixer;
    std::shared_ptr<AudioMixerGroup> music;
    std::shared_ptr<AudioMixerSnapshot> gameplay, pause;
};

struct TransitionCase
{
    float timeScale;
    int frames;
    float musicDb;
    bool running;
};

// Takes only the parameter interface, because the fixture already derives from testing::Test and
// TestWithParam would bring in a second copy of it.
class MixerTransitionAt : public MixerTransition, public testing::WithParamInterface<TransitionCase>
{
};

// Pause over 0.5 s from 0 dB to -20 dB, begun before frame 1: after frame k the level is
// -20 x min(1, k x scale / 64 / 0.5) dB.
TEST_P(MixerTransitionAt, LinearInDbOnScaledTime)
{
    const TransitionCase& c = GetParam();
    world.clock().SetTimeScale(c.timeScale);
    pause->TransitionTo(0.5);
    Run(c.frames);
    EXPECT_FLOAT_EQ(music->volumeDb(), c.musicDb);
    EXPECT_EQ(mixer->transitioning(), c.running);
}

// With 31 frames the progress is 31/32, so -20 x 0.96875 = -19.375 and still running; frame 32
// lands on the target and ends it. At scale 2, 8 frames count as 0.25 s, half the way. Zero frames
// shows that the call itself moves nothing.
INSTANTIATE_TEST_SUITE_P(Frames, MixerTransitionAt,
                         testing::Values(TransitionCase{1, 0, 0, true}, TransitionCase{1, 1, -0.625f, true},
                                         TransitionCase{1, 8, -5, true}, TransitionCase{1, 16, -10, true},
                                         TransitionCase{1, 31, -19.375f, true},
                                         TransitionCase{1, 32, -20, false}, TransitionCase{1, 50, -20, false},
                                         TransitionCase{0, 1, 0, true}, TransitionCase{0, 100, 0, true},
                                         TransitionCase{2, 8, -10, true}, TransitionCase{2, 16, -20, false},
                                         TransitionCase{0.5f, 16, -5, true}));

// The 20 stopped frames add no elapsed time: 8 + 8 moving frames are 0.25 s of 0.5 s, hence -10
// dB.
TEST_F(MixerTransition, HoldsWhileTimeIsStoppedAndResumes)
{
    pause->TransitionTo(0.5);
    Run(8); // -5 dB
    world.clock().SetTimeScale(0);
    Run(20);
    EXPECT_FLOAT_EQ(music->volumeDb(), -5);
    world.clock().SetTimeScale(1);
    Run(8);
    EXPECT_FLOAT_EQ(music->volumeDb(), -10);
}

// The level a component reads in each Update, with the transition begun in frame 2's Update: the
// audio step (render) of frame 2 leaves it, frame 3's advances it.
class TransitionStarter : public Component
{
public:
    Testing::FrameTrace* trace = nullptr;
    AudioMixerSnapshot* snapshot = nullptr;
    AudioMixerGroup* group = nullptr;
    void Update() override
    {
        // Recorded before the transition is started, so frame 2's row shows the level from before
        // the call.
        trace->Add("Music " + fmt::format("{0}", group->volumeDb()));
        if (world().frameCount() == 2) snapshot->TransitionTo(0.5);
    }
};

TEST_F(MixerTransition, BegunInAFrameAdvancesFromTheNext)
{
    Testing::FrameTrace trace(world);
    auto* starter = world.CreateObject("starter")->AddComponent<TransitionStarter>();
    // The pointers must be set before the first frame, as Update uses them unchecked.
    starter->trace = &trace;
    starter->snapshot = pause.get();
    starter->group = music.get();
    trace.Frames(5);
    // Update runs ahead of the audio step, so the step made in frame 3 is first seen in frame 4:
    // -20 / 32 = -0.625 dB a frame.
    EXPECT_EQ(trace.rows,
              (std::vector<std::string>{"1 update Music 0", "2 update Music 0", "3 update Music 0",
                                        "4 update Music -0.625", "5 update Music -1.25"}));
}

TEST_F(MixerTransition, NewTransitionStartsFromTheCurrentLevels)
{
    pause->TransitionTo(0.5);
    Run(16); // -10 dB
    // Starts at -10 dB, where the replaced move stood. Had it started from that move's target of
    // -20, eight frames would give -10 instead of -5.
    gameplay->TransitionTo(0.25);
    Run(8); // half of 0.25 s: halfway from -10 back to 0
    EXPECT_FLOAT_EQ(music->volumeDb(), -5);
    Run(8);
    EXPECT_FLOAT_EQ(music->volumeDb(), 0);
    EXPECT_FALSE(mixer->transitioning());
}

// The audio step leaves idle mixers alone: a transition begun after the last one ended, and one
// carried by a mixer that moves here while it runs, must still advance.
TEST_F(MixerTransition, ATransitionBegunAfterIdleFramesOrBroughtByAMovedMixerRuns)
{
    pause->TransitionTo(0.25);
    Run(20); // ended at -20 dB, then idle frames
    ASSERT_FALSE(mixer->transitioning());
    gameplay->TransitionTo(0.25);
    Run(8); // half of it
    EXPECT_FLOAT_EQ(music->volumeDb(), -10);

    LogCapture log;
    World other;
    for (int i = 0; i < 30; ++i) // past this world's frame count, which the transition is stamped with
        other.Frame(kStep);
    // Replaces the half-done move, so it starts from -10 dB. This world has run 20 + 8 = 28 frames
    // and the other 30; eight of the 16 frames needed, run over there, reach halfway to -20, which
    // is -15.
    pause->TransitionTo(0.25);
    AudioSystem::For(other).Attach(mixer);
    for (int i = 0; i < 8; ++i)
        other.Frame(kStep);
    EXPECT_FLOAT_EQ(music->volumeDb(), -15);
    Run(8); // no longer this world's mixer
    EXPECT_FLOAT_EQ(music->volumeDb(), -15);
    EXPECT_TRUE(log.Contains(LogKind::Warning, "moves to another world"));
}

TEST_F(MixerTransition, ZeroSecondsAppliesAtOnce)
{
    pause->TransitionTo(0);
    // No frame has run, so the call itself must have written both levels.
    EXPECT_EQ(music->volumeDb(), -20);
    EXPECT_EQ(mixer->master()->volumeDb(), -10);
    EXPECT_FALSE(mixer->transitioning());
}

TEST_F(MixerTransition, PinnedParameterIsLeftAloneUntilCleared)
{
    mixer->ExposeVolume("MasterVolume", "Master");
    mixer->SetFloat("MasterVolume", -80); // the sound switch is off
    pause->TransitionTo(0.5);
    Run(32);
    EXPECT_EQ(mixer->master()->volumeDb(), -80);
    EXPECT_EQ(music->volumeDb(), -20);
    mixer->ClearFloat("MasterVolume");
    // The pinned group was passed over, but its target from the Pause transition was remembered;
    // clearing applies that -10 dB at once, with no further frame.
    EXPECT_EQ(mixer->master()->volumeDb(), -10);
}

TEST_F(MixerTransition, BlendIsTheWeightedMeanPerGroup)
{
    // Music is (1 x 0 + 3 x -20) / 4 = -15. Master's weight is normalised over Pause alone, 3/3;
    // counting Gameplay as 0 dB would give -7.5.
    mixer->TransitionToSnapshots({gameplay, pause}, {1, 3}, 0);
    EXPECT_FLOAT_EQ(music->volumeDb(), -15);
    EXPECT_FLOAT_EQ(mixer->master()->volumeDb(), -10); // only Pause holds Master
}

TEST_F(MixerTransition, BadBlendsChangeNothing)
{
    LogCapture log;
    // The temporary handle to the mixer goes at the end of this statement; the snapshot keeps that
    // mixer alive.
    auto other = AudioMixer::Create("other")->AddSnapshot("Else");
    mixer->TransitionToSnapshots({gameplay, pause}, {1}, 0);
    mixer->TransitionToSnapshots({gameplay, other}, {1, 1}, 0);
    mixer->TransitionToSnapshots({pause}, {-1}, 0);
    mixer->TransitionToSnapshots({pause}, {0}, 0);
    EXPECT_EQ(music->volumeDb(), 0);
    // One error each for the size mismatch, the foreign snapshot, the negative weight and the
    // weights that sum to zero.
    EXPECT_EQ(log.Count(LogKind::Error), 4);
}

TEST(MixerDetached, TimedTransitionWithoutAWorldAppliesAtOnceWithAnError)
{
    LogCapture log;
    auto mixer = AudioMixer::Create("loose");
    auto music = mixer->AddGroup("Music");
    auto quiet = mixer->AddSnapshot("Quiet");
    quiet->SetGroupVolume("Music", -30);
    // With no world there is no audio step to advance the move, so the target is applied
    // immediately rather than never reached.
    quiet->TransitionTo(1);
    EXPECT_EQ(music->volumeDb(), -30);
    EXPECT_TRUE(log.Contains(LogKind::Error, "attached to no world"));
}

TEST(MixerDetached, WorldGoingAwayDetachesItsMixers)
{
    LogCapture log;
    auto mixer = AudioMixer::Create("outlives");
    auto music = mixer->AddGroup("Music");
    auto quiet = mixer->AddSnapshot("Quiet");
    quiet->SetGroupVolume("Music", -30);
    {
        World world;
        AudioSystem::For(world).Attach(mixer);
        EXPECT_EQ(mixer->system(), &AudioSystem::For(world));
    }
    // The mixer outlives the world, so its raw system pointer must be cleared; the timed
    // transition below then behaves as for a mixer that was never attached.
    EXPECT_EQ(mixer->system(), nullptr);
    quiet->TransitionTo(1);
    EXPECT_EQ(music->volumeDb(), -30);
}

} // namespace
