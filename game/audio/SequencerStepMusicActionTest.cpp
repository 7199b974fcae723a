/*
 * Runs the music step inside a sequencer and reads the result from the music manager's two
 * sources. The fixture links one step to one sequencer and counts completions; its tests set the
 * step's fields, start the sequence and expect a count of 1 before any frame has run. Where a fade
 * is involved, frames are run afterwards to see where it ends. The last test builds the same chain
 * from scene text, to cover the authored fields as well.
 */
#include "game/audio/SequencerStepMusicAction.h"

#include "engine/core/Log.h"
#include "engine/data/FileSceneSource.h"
#include "engine/testing/FrameTrace.h"
#include "engine/testing/TestContent.h"
#include "game/audio/AudioTesting.h"
#include "game/gameplay/Sequencer.h"

#include <gtest/gtest.h>

namespace
{

using Engine::Testing::kFrame;
using GameAudio::Testing::MusicRig;
using Utility::SequencerStepMusicAction;
using Action = SequencerStepMusicAction::MusicAction;

class MusicStepTest : public ::testing::Test
{
protected:
    MusicStepTest()
    {
        sequencer = world.CreateObject("Sequence")->AddComponent<Utility::Sequencer>();
        step = world.CreateObject("Music step")->AddComponent<SequencerStepMusicAction>();
        // No container injects the step here, so the handle is set by hand.
        step->musicManager = rig.manager;
        sequencer->steps = {step};
        sequencer->OnSequenceCompleted.Add([this](Utility::Sequencer*) { ++completions; });
    }
    // Quits in the destructor's body, while the rig and the completion counter, which the
    // sequencer's callback reaches through this fixture, still exist.
    ~MusicStepTest() override { world.Quit(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }

    Engine::World world;
    // Built from the world, so it has to be declared after it; members are built in the order of
    // their declaration.
    MusicRig rig{world};
    Utility::Sequencer* sequencer = nullptr;
    SequencerStepMusicAction* step = nullptr;
    int completions = 0;
};

TEST_F(MusicStepTest, APlayStepWithMenuMusicPlaysOnTheMenuSourceAndLeavesTheGameplaySourceStopped)
{
    step->action = Action::play;
    step->targetClip = rig.menuTheme;
    step->isMenuMusic = true;
    step->targetVolume = 0.7f;
    sequencer->StartSequence();
    EXPECT_EQ(completions, 1) << "the step does not wait for the fade";
    // The step has completed but the music has not begun: the default fade of 0.3 s comes first.
    // The 20 frames below, at 1/64 s each, make 0.3125 s, just enough to see it through.
    EXPECT_FALSE(rig.menu->isPlaying());
    Frames(20);
    EXPECT_TRUE(rig.menu->isPlaying());
    EXPECT_EQ(rig.menu->clip(), rig.menuTheme);
    EXPECT_EQ(rig.menu->volume, 0.7f);
    EXPECT_FALSE(rig.gameplay->isPlaying());
    EXPECT_FALSE(rig.gameplay->clip());
}

// Each row gives an action, a fade and the state expected of the gameplay source 20 frames later.
// A stop that fades ends at volume 0, while one without a fade leaves the volume at 0.8. Setting
// the volume gives 0.25 with or without a fade, and the music plays on.
TEST_F(MusicStepTest, EachActionReachesTheMusicManagerAndTheStepCompletesAtOnce)
{
    struct Case
    {
        Action action;
        float fade;
        bool gameplayPlayingAfter;
        float gameplayVolumeAfter;
    };
    for (Case c : {Case{Action::none, 0.3f, true, 0.8f}, Case{Action::stop, 0.3f, false, 0},
                   Case{Action::stop, 0, false, 0.8f}, Case{Action::setVolume, 0.3f, true, 0.25f},
                   Case{Action::setVolume, 0, true, 0.25f}, Case{Action::play, 0, true, 0.25f}})
    {
        // Puts the level track back at 0.8 for every row, since the row before may have stopped it
        // or changed its volume.
        rig.manager->PlayTrack(rig.level, 0.8f, false);
        step->action = c.action;
        step->fadeOutDuration = c.fade;
        step->targetVolume = 0.25f;
        step->targetClip = rig.win;
        // The fixture lives through all the rows, so the count would otherwise add up.
        completions = 0;
        sequencer->StartSequence();
        EXPECT_EQ(completions, 1) << static_cast<int>(c.action) << " fade " << c.fade;
        Frames(20);
        EXPECT_EQ(rig.gameplay->isPlaying(), c.gameplayPlayingAfter)
            << static_cast<int>(c.action) << " fade " << c.fade;
        EXPECT_EQ(rig.gameplay->volume, c.gameplayVolumeAfter)
            << static_cast<int>(c.action) << " fade " << c.fade;
    }
}

TEST_F(MusicStepTest, WithTheMusicManagerGoneTheStepIsReportedAndStillCompletes)
{
    step->action = Action::play;
    // No frame runs between the destroy and the start, so the step's handle has to read as empty
    // at once for the error to appear.
    world.Destroy(&rig.manager->gameObject());
    Engine::LogCapture log;
    sequencer->StartSequence();
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "the music manager is gone"));
    EXPECT_EQ(completions, 1);
}

TEST(MusicStepScene, AnAuthoredPlayStepReadsItsClipFileAndPlaysIt)
{
    // Action 1 is play. The menu flag is left out, so it keeps its default of false and the track
    // belongs on source 11, the gameplay one. The fade of 0 lets the test check the source right
    // after the start, without running frames.
    const char* scene = R"({"objects": [
        {"id": 1, "name": "Music", "components": [
            {"id": 10, "type": "GameAudio.MusicManager", "fields": {"audioSource": 11, "menuAudioSource": 12}},
            {"id": 11, "type": "Engine.AudioSource"},
            {"id": 12, "type": "Engine.AudioSource"}]},
        {"id": 2, "name": "Sequence", "components": [
            {"id": 20, "type": "Utility.Sequencer", "fields": {"steps": [21]}},
            {"id": 21, "type": "Utility.SequencerStepMusicAction", "fields": {"action": 1,
                "targetClip": "Resources/Audio/StepSceneTheme.asset", "targetVolume": 0.5, "fadeOutDuration": 0}}]}]})";
    Engine::World world;
    Engine::Testing::TestContent content{world};
    // Written before the scene is loaded, because the step's clip field names this file.
    content.Write("Resources/Audio/StepSceneTheme.asset",
                  R"({"type": "Engine.AudioClip", "fields": {"length": 30}})");
    world.LoadScene(Engine::FileSceneSource::FromText(world, "Music", scene, "Scenes/Music.scene"));
    world.Frame(kFrame);
    auto* step = world.FindFirstActive<SequencerStepMusicAction>();
    ASSERT_TRUE(step);
    ASSERT_TRUE(step->targetClip) << "the authored clip reaches the step";
    EXPECT_EQ(step->targetClip->name(), "StepSceneTheme");

    auto* music = world.FindFirstActive<GameAudio::MusicManager>();
    step->musicManager = music; // the part scene's installer does this
    world.FindFirstActive<Utility::Sequencer>()->StartSequence();
    Engine::AudioSource* gameplay = music->audioSource.Get();
    EXPECT_TRUE(gameplay->isPlaying());
    EXPECT_EQ(gameplay->clip(), step->targetClip);
    EXPECT_EQ(gameplay->volume, 0.5f);
    world.Quit();
}

} // namespace
