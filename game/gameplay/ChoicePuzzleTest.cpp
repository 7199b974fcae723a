/*
 * Drives puzzles through a world one fixed frame at a time and checks on which frame each state
 * change and completion falls. The expected numbers follow from a step of 1/64 s, so a 2 s outcome
 * takes 128 advances. The fixture ties a puzzle to a level manager and records its notices as text
 * rows: the frame number, the phase, then the event. In these rows the phase reads "idle" for
 * calls made between frames and "timelines" for changes made while the timelines advance. The
 * table-driven tests build a new puzzle for each case.
 */
#include "game/gameplay/ChoicePuzzle.h"

#include "engine/core/Log.h"
#include "engine/testing/FrameTrace.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/PuzzleFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Gameplay;
using Engine::PlayState;
using Engine::Testing::FrameTrace;
using Engine::Testing::kFrame;
using Gameplay::Testing::BuildPuzzle;
using Gameplay::Testing::BuiltPuzzle;
using Gameplay::Testing::OptionSpec;
using Gameplay::Testing::RunUntil;
using Gameplay::Testing::ThreeOptions;
using Rows = std::vector<std::string>;

namespace
{

// Widened from float just as the puzzle does it, so the start time can be compared exactly; the
// double literal 0.03 is a slightly different number.
const double kIntroStart = static_cast<double>(0.03f);

// A puzzle that follows a level manager; its state changes (with the idle timeline's play state
// at the moment of the notice) and completions go to a trace.
class ChoicePuzzleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<Gameplay::Testing::LevelRig>(world);
        level = rig->manager;
    }
    // Quits the world while the rig and the trace still exist, as the members are destroyed only
    // after this.
    void TearDown() override { world.Quit(); }

    // Sets the level manager before Inject, which subscribes through it, and adds the recorders
    // before the puzzle starts, so the intro notice is traced too.
    BuiltPuzzle Build(std::vector<OptionSpec> specs = ThreeOptions())
    {
        BuiltPuzzle b = BuildPuzzle(world, "Puzzle", std::move(specs));
        b.puzzle->levelManager = level;
        b.puzzle->Inject();
        // Copied to a local pointer so that the callback does not refer to b, which is returned
        // from here and may move.
        Engine::PlayableDirector* idle = b.idle;
        b.puzzle->OnPuzzleStateUpdate.Add(
            [this, idle](ChoicePuzzleState s)
            { trace.Add(std::string("state ") + ToString(s) + " idle " + Engine::ToString(idle->state())); });
        b.puzzle->OnPuzzleCompleted.Add(
            [this](ChoicePuzzle*, bool correct)
            {
                trace.Add(correct ? "completed correct" : "completed wrong");
                ++completions;
            });
        // One frame passes here, which is why a puzzle started straight after Build has its intro
        // row on frame 1.
        world.Frame(kFrame);
        return b;
    }
    // Lets the intro play out rather than skipping it, which takes 15 frames and leaves the trace
    // at frame 16. A failed ASSERT leaves only this helper, not the test that called it.
    void ToIdle(const BuiltPuzzle& b)
    {
        b.puzzle->StartChoicePuzzle();
        ASSERT_GT(RunUntil(world, [&] { return b.puzzle->ChoicePuzzleState() == ChoicePuzzleState::idle; }),
                  0);
    }
    // Passes the element itself, so the puzzle finds it by address and records its index.
    void Pick(const BuiltPuzzle& b, std::size_t i) { b.puzzle->SelectChoiceOption(b.puzzle->options[i]); }

    Engine::World world;
    // Declared after the world because it is constructed from it, and members are initialised in
    // declaration order.
    FrameTrace trace{world};
    std::unique_ptr<Gameplay::Testing::LevelRig> rig;
    LevelManager* level = nullptr;
    int completions = 0;
};

TEST_F(ChoicePuzzleTest, ACorrectPickFromStartToCompletionFrameByFrame)
{
    BuiltPuzzle b = Build();
    Engine::LogCapture log;
    b.puzzle->StartChoicePuzzle();
    // The frame at 0.03 s shows at once, before any advance.
    EXPECT_EQ(b.intro->time(), kIntroStart);
    EXPECT_EQ(b.intro->state(), PlayState::Playing);
    // From frame 1 this reaches frame 26, ten frames after the move to idle. The 130 frames after
    // the pick run two past the end at 26 + 128 = 154, so a late extra row would show up.
    trace.Frames(25);
    EXPECT_EQ(b.idle->state(), PlayState::Playing);
    Pick(b, 0);
    trace.Frames(130);
    // The 0.25 s intro from 0.03 s ends on its 15th advance; the 2 s outcome on its 128th.
    EXPECT_EQ(trace.rows,
              (Rows{"1 idle state intro idle Stopped", "16 timelines state idle idle Stopped",
                    "26 idle state outcome idle Playing", "154 timelines state finished idle Paused",
                    "154 timelines completed correct"}));
    EXPECT_EQ(log.Texts(Engine::LogKind::Info),
              (Rows{"Current state = intro", "Current state = idle", "Current state = outcome",
                    "Current state = finished"}));
    EXPECT_EQ(b.puzzle->ChoicePuzzleState(), ChoicePuzzleState::finished);
}

TEST_F(ChoicePuzzleTest, APickIsNoticedWhileIdlePlaysThenIdlePausesAndTheIndexIsKept)
{
    BuiltPuzzle b = Build();
    EXPECT_EQ(b.puzzle->selectedChoiceIndex, -1);
    EXPECT_EQ(b.puzzle->ChoiceOption(), nullptr);
    ToIdle(b);
    trace.rows.clear();
    Pick(b, 1);
    // The row says Playing while the check below finds Paused: the notice is raised inside the
    // pick, before the idle timeline is touched.
    EXPECT_EQ(trace.rows, (Rows{"16 idle state outcome idle Playing"}));
    EXPECT_EQ(b.idle->state(), PlayState::Paused);
    EXPECT_EQ(b.puzzle->selectedChoiceIndex, 1);
    ASSERT_NE(b.puzzle->ChoiceOption(), nullptr);
    EXPECT_EQ(b.puzzle->ChoiceOption()->optionButtonSprite, "Btn_Opt_Kite");
    EXPECT_EQ(b.puzzle->ChoiceOption(), &b.puzzle->Options()[1]); // the element itself, not a copy
    EXPECT_EQ(b.outcomes[1]->state(), PlayState::Playing);
}

// The copy holds the same outcome handle as the third option, so that timeline plays, but its
// address matches no element and the index stays at -1.
TEST_F(ChoicePuzzleTest, AnOptionThatIsNotTheOwnCopyKeepsTheIndexButStillPlays)
{
    BuiltPuzzle b = Build();
    ToIdle(b);
    const ChoiceOption stranger = b.puzzle->options[2]; // equal, but not the element itself
    b.puzzle->SelectChoiceOption(stranger);
    EXPECT_EQ(b.puzzle->selectedChoiceIndex, -1);
    ASSERT_NE(b.puzzle->ChoiceOption(), nullptr);
    EXPECT_NE(b.puzzle->ChoiceOption(), &b.puzzle->options[2]); // the copy it was given
    EXPECT_EQ(b.puzzle->ChoiceOption()->optionButtonSprite, b.puzzle->options[2].optionButtonSprite);
    EXPECT_EQ(b.outcomes[2]->state(), PlayState::Playing);
}

struct WrongEndCase
{
    const char* what;
    // Called from the outcome's signal at 1.9 s, inside the timeline step.
    bool pauseAtMark;
    int expectedFrames; // after the pick; 0: no completion within 300 frames
    bool pauseEarly;    // pause the level at 1.5 s and leave it paused
};

// Checks that a wrong outcome is ended by its time alone. On advance 121 the time is 1.890625 s,
// still short of the mark; the next one passes it, and a pause made during that same step does not
// hold completion back.
TEST_F(ChoicePuzzleTest, AWrongOutcomeEndsOnTheFirstFrameAtNinetyFivePercentEvenWhenPaused)
{
    // 0.95f * 2 s is just below 1.9 s; the first frame past it is the 122nd (1.90625 s).
    const WrongEndCase cases[] = {
        {"playing", false, 122, false},
        {"paused at the mark", true, 122, false},
        {"paused before the mark", false, 0, true},
    };
    for (const WrongEndCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The counter belongs to the fixture and would carry over from the previous case, ending
        // the loop below before its first frame.
        completions = 0;
        BuiltPuzzle b = Build({{"Btn_Opt_Right", true}, {"Btn_Opt_Wrong", false, 2, {{1.9, "mark"}}}});
        // Calls the puzzle directly, so the pause lands in the middle of the timeline step and not
        // between frames.
        if (c.pauseAtMark) b.outcomes[1]->BindSignal("mark", [&] { b.puzzle->PauseChoicePuzzle(); });
        ToIdle(b);
        Pick(b, 1);
        EXPECT_EQ(b.outcomes[1]->wrapMode, Engine::WrapMode::Hold);
        int frames = 0;
        for (int i = 1; i <= 300 && completions == 0; ++i)
        {
            world.Frame(kFrame);
            // 96 frames of 1/64 s make 1.5 s. The timeline then stands still below the mark, so
            // the loop runs through all 300 frames and frames stays 0.
            if (c.pauseEarly && i == 96) level->OnLevelPaused.Raise(true);
            if (completions) frames = i;
        }
        EXPECT_EQ(frames, c.expectedFrames);
        if (c.pauseAtMark)
        {
            // Completion leaves the outcome timeline as it was: it is neither stopped nor played
            // again.
            EXPECT_EQ(b.outcomes[1]->state(), PlayState::Paused);
        }
        EXPECT_EQ(b.puzzle->ChoicePuzzleState(),
                  c.expectedFrames ? ChoicePuzzleState::finished : ChoicePuzzleState::outcome);
        // The world and the level manager serve all the cases, so this puzzle is removed before
        // the next one is built.
        world.Destroy(&b.puzzle->gameObject());
    }
}

TEST_F(ChoicePuzzleTest, ACorrectOutcomeEndsOnlyWhenItsTimelineStops)
{
    BuiltPuzzle b = Build();
    ToIdle(b);
    Pick(b, 0);
    trace.rows.clear();
    // At 127 frames the time is 1.984375 s, well past the 95 % that would end a wrong outcome, yet
    // a correct one is still running. The pick was made at frame 16, so the stop falls on frame
    // 144.
    trace.Frames(127);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(b.outcomes[0]->wrapMode, Engine::WrapMode::None);
    trace.Frames(1);
    EXPECT_EQ(trace.rows,
              (Rows{"144 timelines state finished idle Paused", "144 timelines completed correct"}));
}

// One outcome with the frame on which it is skipped and the frame on which its single completion
// is due, both counted from the pick.
struct SkipCase
{
    const char* what;
    std::size_t option;
    int skipAfter; // frames after the pick; 0: never skipped
    int completedAfter;
    bool correct;
};

// Pits the ways of ending against each other. In the second case the poll completes the puzzle at
// frame 122, and the skip at 126 must add nothing.
TEST_F(ChoicePuzzleTest, EverySkippedOrEndedOutcomeCompletesThePuzzleExactlyOnce)
{
    const SkipCase cases[] = {
        {"wrong, skipped before 95 %", 1, 64, 64, false},
        {"wrong, at 95 %, then skipped", 1, 126, 122, false},
        {"correct, skipped", 0, 64, 64, true},
        {"correct, natural end", 0, 0, 128, true},
    };
    for (const SkipCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Engine::World w;
        Gameplay::Testing::LevelRig rigOfThisWorld(w);
        BuiltPuzzle b = BuildPuzzle(w, "Puzzle", ThreeOptions());
        b.puzzle->levelManager = rigOfThisWorld.manager;
        b.puzzle->Inject();
        std::vector<std::pair<int, bool>> completed;
        // Shared by the loop and the callback, which stamps each completion with the frame then
        // running.
        int frame = 0;
        b.puzzle->OnPuzzleCompleted.Add(
            [&](ChoicePuzzle*, bool correct) {
                completed.push_back({frame, correct});
            });
        w.Frame(kFrame);
        b.puzzle->StartChoicePuzzle();
        // No frame passes between the start and the pick, so frame 1 of the loop is the outcome's
        // first advance and a natural end falls on 128.
        b.puzzle->SkipPuzzleIntro();
        ASSERT_EQ(b.puzzle->ChoicePuzzleState(), ChoicePuzzleState::idle);
        b.puzzle->SelectChoiceOption(b.puzzle->options[c.option]);
        // Runs on to 400 whatever happens, so that a second completion would be caught.
        for (frame = 1; frame <= 400; ++frame)
        {
            w.Frame(kFrame);
            // The skip comes after the frame's own step but before the counter moves on, so a skip
            // at 64 completes the puzzle with the stamp 64.
            if (frame == c.skipAfter) b.puzzle->SkipPuzzleOutcome();
        }
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_EQ(completed[0].first, c.completedAfter);
        EXPECT_EQ(completed[0].second, c.correct);
        EXPECT_EQ(b.puzzle->ChoicePuzzleState(), ChoicePuzzleState::finished);
        // The puzzle has to drop its stop listener whichever way the outcome ended.
        EXPECT_EQ(b.outcomes[c.option]->OnStopped.Count(), 0u);
        w.Quit();
    }
}

// The idle row carries frame 4, one from Build plus the three run here, and the phase between
// frames: the move happens inside the skip call, without waiting for a timeline step.
TEST_F(ChoicePuzzleTest, SkippingTheIntroIdlesAtOnce)
{
    BuiltPuzzle b = Build();
    b.puzzle->StartChoicePuzzle();
    trace.Frames(3);
    b.puzzle->SkipPuzzleIntro();
    EXPECT_EQ(trace.rows, (Rows{"1 idle state intro idle Stopped", "4 idle state idle idle Stopped"}));
    EXPECT_EQ(b.idle->state(), PlayState::Playing);
    EXPECT_EQ(b.intro->OnStopped.Count(), 0u);
}

// A state to bring the puzzle to, and the one timeline a level pause may touch there, as an index
// into the array that the test builds.
struct PauseCase
{
    const char* what;
    ChoicePuzzleState state;
    int pausedTimeline; // 0 intro, 1 idle, 2 the picked outcome, -1 none
};

TEST_F(ChoicePuzzleTest, TheLevelPausePausesAndResumesTheTimelineOfTheCurrentStateOnly)
{
    const PauseCase cases[] = {
        {"intro", ChoicePuzzleState::intro, 0},
        {"idle", ChoicePuzzleState::idle, 1},
        {"outcome", ChoicePuzzleState::outcome, 2},
        {"finished", ChoicePuzzleState::finished, -1},
    };
    for (const PauseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        BuiltPuzzle b = Build();
        b.puzzle->StartChoicePuzzle();
        if (c.state != ChoicePuzzleState::intro) b.puzzle->SkipPuzzleIntro();
        // The enumerators rise in playing order, so this comparison covers both outcome and
        // finished.
        if (c.state >= ChoicePuzzleState::outcome) Pick(b, 0);
        if (c.state == ChoicePuzzleState::finished) b.puzzle->SkipPuzzleOutcome();
        ASSERT_EQ(b.puzzle->ChoicePuzzleState(), c.state);
        Engine::PlayableDirector* timelines[] = {b.intro, b.idle, b.outcomes[0]};
        PlayState before[3];
        // The states are recorded because an untouched timeline need not be playing: once an
        // option is picked, idle is already paused and must stay so through both the pause and the
        // resume.
        for (int i = 0; i < 3; ++i)
            before[i] = timelines[i]->state();

        level->OnLevelPaused.Raise(true);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(timelines[i]->state(), i == c.pausedTimeline ? PlayState::Paused : before[i]) << i;
        const double pausedAt = c.pausedTimeline >= 0 ? timelines[c.pausedTimeline]->time() : 0;
        // A frame passes during the pause to show that the paused timeline's time really stands
        // still.
        world.Frame(kFrame);
        if (c.pausedTimeline >= 0)
        {
            EXPECT_EQ(timelines[c.pausedTimeline]->time(), pausedAt);
        }

        level->OnLevelPaused.Raise(false);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(timelines[i]->state(), before[i]) << i;
        EXPECT_EQ(b.puzzle->ChoicePuzzleState(), c.state); // pause never changes the state
        world.Destroy(&b.puzzle->gameObject());
        world.Frame(kFrame);
    }
}

TEST_F(ChoicePuzzleTest, IncorrectOptionsAreListedInOrderAndNoneWhenAllAreCorrect)
{
    BuiltPuzzle mixed = Build({{"a", false}, {"b", true}, {"c", false}});
    std::vector<const ChoiceOption*> wrong = mixed.puzzle->FindIncorrectOptions();
    // Compares addresses, so the result must point at the puzzle's own elements and keep their
    // order.
    EXPECT_EQ(wrong,
              (std::vector<const ChoiceOption*>{&mixed.puzzle->options[0], &mixed.puzzle->options[2]}));

    BuiltPuzzle allCorrect = Build({{"a", true}, {"b", true}});
    EXPECT_TRUE(allCorrect.puzzle->FindIncorrectOptions().empty());
}

TEST_F(ChoicePuzzleTest, APuzzleWithoutALevelManagerWarnsAndStillPlays)
{
    // Built without the fixture's helper, which would assign the level manager.
    BuiltPuzzle b = BuildPuzzle(world, "Loose", ThreeOptions());
    Engine::LogCapture log;
    b.puzzle->Inject();
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 1);
    world.Frame(kFrame);
    b.puzzle->StartChoicePuzzle();
    b.puzzle->SkipPuzzleIntro();
    EXPECT_EQ(b.puzzle->ChoicePuzzleState(), ChoicePuzzleState::idle);
}

} // namespace
