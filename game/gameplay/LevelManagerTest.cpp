/*
 * Drives a real LevelManager through start, win, loss, pause, revive and teardown, and compares
 * what happened with rows of text. State events and sequence steps both write a row holding the
 * part indices, the music level and the count of store writes at that instant, so one comparison
 * checks the order of the work as well as its results. A row opens with the frame number and the
 * phase of the frame in which it was added. Tests that run a frame first let Start() finish before
 * they clear the rows and act.
 */
#include "game/gameplay/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/testing/FrameTrace.h"
#include "game/audio/AudioTesting.h"
#include "game/audio/MixerManager.h"
#include "game/gameplay/PuzzleFixture.h"
#include "game/gameplay/Sequencer.h"
#include "game/gameplay/SequencerStepDelay.h"
#include "game/gameplay/SequencerTesting.h"
#include "game/progression/ProgressionFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace Gameplay;
using Engine::Testing::FrameTrace;
using GameAudio::Testing::kPauseMusicDb;
using GameAudio::Testing::MusicDb;
using Progression::Testing::ProgressionWorld;
using Utility::Sequencer;
using Utility::Testing::RecordingStep;
using Rows = std::vector<std::string>;

const char* Name(LevelState s)
{
    switch (s)
    {
    case LevelState::none:
        return "none";
    case LevelState::Setup:
        return "Setup";
    case LevelState::Gameplay:
        return "Gameplay";
    case LevelState::Engame:
        return "Engame";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

// A part scene of ten parts: the level manager, its four sequences (the start sequence without
// steps, the others with one recording step) and a mixer manager whose snapshots switch at once
// (the music group reads 0 dB in the gameplay mix, -20 dB in the pause mix). Rows note the indices,
// the mix and the store writes since the part was played. One at a time: the store is global.
struct PartScene
{
    // The members below are already built here, in their order of declaration. The handler
    // captures this, so the scene must stay where it was constructed.
    PartScene()
    {
        manager->progressManager = w.manager;
        manager->OnLevelStateChanged.Add([this](LevelState s) { Note(std::string("state ") + Name(s)); });
        AddStep(lose, "lose step");
        AddStep(prewin, "prewin step");
        AddStep(win, "win step");
        // Taken last, so that writes made during the setup do not show up in the rows.
        writesAtPlay = w.store.writes;
    }
    ~PartScene() { w.world.Quit(); }

    // Plays `part` as a part load leaves it: current, with the unlocked index at `unlocked`.
    void Play(int part, int unlocked)
    {
        // The write count is read again after these calls, because making a part current may
        // itself save. Rows then count only what the level manager causes.
        w.account->SetCurrentUnlockedPart(unlocked);
        w.manager->SetCurrentPart(w.manager->GetPartData(part));
        manager->partData = &w.manager->GetPartData(part);
        writesAtPlay = w.store.writes;
    }
    void Note(const std::string& what)
    {
        // A row ends up like "1 idle win step: current 5, unlocked 5, music -20 dB, writes 1". The
        // cast drops any fraction of a decibel, so the text stays comparable.
        trace.Add(what + ": current " + std::to_string(w.manager->CurrentPartIndex()) + ", unlocked " +
                  std::to_string(w.manager->CurrentUnlockedPartIndex()) + ", music " +
                  std::to_string(static_cast<int>(MusicDb(*mixer))) + " dB, writes " +
                  std::to_string(w.store.writes - writesAtPlay));
    }
    RecordingStep* AddStep(Sequencer* s, const std::string& label)
    {
        auto* step = w.world.CreateObject(label, &s->gameObject())->AddComponent<RecordingStep>();
        // The label is captured by value, as the step runs long after this call has returned.
        step->onRun = [this, label] { Note(label); };
        s->steps.push_back(step);
        return step;
    }
    Utility::SequencerStepDelay* AddDelay(Sequencer* s, float seconds)
    {
        auto* step =
            w.world.CreateObject("Delay", &s->gameObject())->AddComponent<Utility::SequencerStepDelay>();
        step->delay = seconds;
        s->steps.push_back(step);
        return step;
    }
    // Parses the saved text instead of asking the manager, so a test sees what a later load would
    // read.
    PlayerSaveData Stored()
    {
        PlayerSaveData record;
        Engine::Json::FromText(w.Saved(), record);
        return record;
    }

    // Declaration order matters from here on: the trace and the rig are built on the world of w,
    // and the pointers below are read out of the rig's manager.
    ProgressionWorld w{{{10}}};
    FrameTrace trace{w.world};
    Gameplay::Testing::LevelRig rig{w.world};
    const std::shared_ptr<Engine::AudioMixer>& mixer = rig.mixer;
    MixerManager* mixerManager = rig.mixerManager;
    LevelManager* manager = rig.manager;
    Sequencer* start = manager->startSequence.Get();
    Sequencer* lose = manager->loseSequence.Get();
    Sequencer* prewin = manager->prewinSequence.Get();
    Sequencer* win = manager->winSequence.Get();
    int writesAtPlay = 0;
};

// Inheriting from the scene gives each test a fresh one and lets the bodies use its members
// directly.
class LevelManagerTest : public ::testing::Test, protected PartScene
{
};

// With no steps both states are raised while the pause mix is still on, because Start() selects
// the gameplay mix last. With a delay Start() has finished by then, so the Gameplay row already
// reads 0 dB.
TEST(LevelManager, AtStartSetupThenGameplayWhenTheStartSequenceCompletesThenTheGameplayMix)
{
    struct Case
    {
        const char* name;
        float delay; // a start sequence of one delay step; < 0: no steps
        Rows rows;
    };
    for (Case c : {Case{"no steps: Gameplay inside the start, before the mix",
                        -1,
                        {"1 starts state Setup: current 0, unlocked 0, music -20 dB, writes 0",
                         "1 starts state Gameplay: current 0, unlocked 0, music -20 dB, writes 0"}},
                   Case{"a 0.25 s delay",
                        0.25f,
                        {"1 starts state Setup: current 0, unlocked 0, music -20 dB, writes 0",
                         "17 routines state Gameplay: current 0, unlocked 0, music 0 dB, writes 0"}}})
    {
        // Built inside the loop, so the scene of one case is destroyed before the next begins.
        PartScene p;
        p.mixerManager->SelectMixerSnapshot(true); // left paused by an earlier scene
        if (c.delay >= 0) p.AddDelay(p.start, c.delay);
        // No frame has run yet, so Start() has not either.
        EXPECT_EQ(p.manager->LevelState(), LevelState::none);
        // Enough for the delay: it begins in frame 1 and 0.25 s later, in frame 17, the step ends.
        p.trace.Frames(20);
        EXPECT_EQ(p.trace.rows, c.rows) << c.name;
        EXPECT_EQ(p.manager->LevelState(), LevelState::Gameplay) << c.name;
        EXPECT_EQ(MusicDb(*p.mixer), 0) << c.name;
    }
}

// The three rows prove the order inside DoEndgame: at the state event nothing has changed yet, and
// by the first pre-win step the mix, the indices and the save are all done. No frame runs, so the
// whole chain finishes within the call.
TEST_F(LevelManagerTest, AWonPartRaisesEngameFirstThenPausesTheMixThenSavesTheNextPartOnceThenPrewinAndWin)
{
    struct Case
    {
        const char* name;
        int part, unlocked;
        int current, unlockedAfter;
    };
    // The unlocked index only moves when the unlocked part itself is won and a later one exists: 4
    // becomes 5, but a win at 9 leaves 9, and a replay of part 2 leaves 7.
    for (Case c :
         {Case{"part 4 of 10, unlocked 4", 4, 4, 5, 5}, Case{"the last part wraps to the first", 9, 9, 0, 9},
          Case{"a replay below the unlocked part", 2, 7, 3, 7}})
    {
        // The previous case ended in the pause mix, and the Engame row expects 0 dB.
        mixerManager->SelectMixerSnapshot(false);
        // DoEndgame(true) adds a completion handler, and the one from the previous case would
        // start the win sequence as well.
        prewin->OnSequenceCompleted.Clear(); // one DoEndgame per scene load
        Play(c.part, c.unlocked);
        trace.rows.clear();
        manager->DoEndgame(true);
        auto s = [](int v) { return std::to_string(v); };
        EXPECT_EQ(trace.rows, (Rows{"0 idle state Engame: current " + s(c.part) + ", unlocked " +
                                        s(c.unlocked) + ", music 0 dB, writes 0",
                                    "0 idle prewin step: current " + s(c.current) + ", unlocked " +
                                        s(c.unlockedAfter) + ", music -20 dB, writes 1",
                                    "0 idle win step: current " + s(c.current) + ", unlocked " +
                                        s(c.unlockedAfter) + ", music -20 dB, writes 1"}))
            << c.name;
        PlayerSaveData stored = Stored();
        EXPECT_EQ(stored.currentPartIndex, c.current) << c.name;
        EXPECT_EQ(stored.currentUnlockedPartIndex, c.unlockedAfter) << c.name;
        EXPECT_TRUE(manager->PlayerWon());
        EXPECT_EQ(manager->LevelState(), LevelState::Engame);
    }
}

// The lose step already hears the pause mix, yet the write count stays at zero. The stored index 3
// comes from Play(), not from the end of the part.
TEST_F(LevelManagerTest, ALossChangesNoIndexSavesNothingAndRunsTheLoseSequence)
{
    Play(3, 6);
    trace.rows.clear();
    manager->DoEndgame(false);
    EXPECT_EQ(trace.rows, (Rows{"0 idle state Engame: current 3, unlocked 6, music 0 dB, writes 0",
                                "0 idle lose step: current 3, unlocked 6, music -20 dB, writes 0"}));
    EXPECT_FALSE(manager->PlayerWon());
    EXPECT_EQ(w.store.writes, writesAtPlay);
    EXPECT_EQ(Stored().currentPartIndex, 3);
}

// The delay in the middle spreads the pre-win sequence over several frames. The win step must
// share frame 17 with the last pre-win step, so no frame is lost between the two sequences.
TEST_F(LevelManagerTest, TheWinSequenceStartsRightAfterThePrewinSequencesLastStep)
{
    prewin->steps.clear();
    AddStep(prewin, "prewin 1");
    AddDelay(prewin, 0.25f);

    AddStep(prewin, "prewin 3");
    // Lets the start sequence finish first; otherwise its state rows would mix with those of the
    // endgame.
    trace.Frames(1);
    Play(4, 4);
    trace.rows.clear();
    manager->DoEndgame(true);
    // From frame 1 this reaches frame 17, exactly where the 0.25 s delay ends.
    trace.Frames(16);
    EXPECT_EQ(trace.rows, (Rows{"1 idle state Engame: current 4, unlocked 4, music 0 dB, writes 0",
                                "1 idle prewin 1: current 5, unlocked 5, music -20 dB, writes 1",
                                "17 routines prewin 3: current 5, unlocked 5, music -20 dB, writes 1",
                                "17 routines win step: current 5, unlocked 5, music -20 dB, writes 1"}));
}

// PauseGame() does not compare with the current value, so a repeated pause raises its event again.
// Subscribers have to cope with two pauses and a single resume.
TEST_F(LevelManagerTest, PausingTwiceRaisesTwiceAndResumingSelectsTheGameplayMix)
{
    trace.Frames(1);
    std::vector<bool> raised;
    manager->OnLevelPaused.Add([&](bool on) { raised.push_back(on); });
    manager->PauseGame(true);
    manager->PauseGame(true);
    EXPECT_TRUE(manager->LevelPaused());
    EXPECT_EQ(MusicDb(*mixer), kPauseMusicDb);
    manager->PauseGame(false);
    EXPECT_EQ(raised, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(manager->LevelPaused());
    EXPECT_EQ(MusicDb(*mixer), 0);
    EXPECT_EQ(manager->LevelState(), LevelState::Gameplay) << "pause leaves the state alone";
}

// Reviving touches only the state and the win flag: the row still shows the pause mix, and the
// progression saved by the win stays at 2.
TEST_F(LevelManagerTest, ReviveReturnsToGameplayWithTheEventAndClearsTheWin)
{
    trace.Frames(1);
    Play(1, 1);
    manager->DoEndgame(true);
    trace.rows.clear();
    manager->Revive();
    EXPECT_EQ(trace.rows, (Rows{"1 idle state Gameplay: current 2, unlocked 2, music -20 dB, writes 1"}));
    EXPECT_FALSE(manager->PlayerWon());
}

// In one case LevelManager::OnDestroy() reaches a mixer manager that is still there, in the other
// both objects are destroyed. The gameplay mix has to be back after the next frame either way.
TEST(LevelManager, LeavingThePartSelectsTheGameplayMixWhereverTheMixerManagerLives)
{
    struct Case
    {
        const char* name;
        bool mixerGoesToo;
    };
    for (Case c :
         {Case{"mixer manager in a scene that stays", false}, Case{"mixer manager in the part scene", true}})
    {
        PartScene p;
        p.trace.Frames(1);
        p.manager->PauseGame(true);
        ASSERT_EQ(MusicDb(*p.mixer), kPauseMusicDb);
        p.w.world.Destroy(&p.manager->gameObject());
        if (c.mixerGoesToo) p.w.world.Destroy(&p.mixerManager->gameObject());
        p.trace.Frames(1);
        EXPECT_EQ(MusicDb(*p.mixer), 0) << c.name;
    }
}

// The last row shows that the win step still ran and that the part was recorded, although no
// pre-win sequence existed to hand over.
TEST_F(LevelManagerTest, AMissingSequenceIsReportedAndCountsAsEmpty)
{
    trace.Frames(1);
    manager->prewinSequence = nullptr;
    Play(4, 4);
    Engine::LogCapture log;
    trace.rows.clear();
    manager->DoEndgame(true);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "prewinSequence is missing or destroyed"));
    EXPECT_EQ(trace.rows.back(), "1 idle win step: current 5, unlocked 5, music -20 dB, writes 1");
}

} // namespace
