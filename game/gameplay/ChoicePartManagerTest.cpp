/*
 * Plays whole parts frame by frame in scenes built from code and compares what happened with exact
 * rows of text. PartWorld holds what outlasts a scene, such as the progression, the account, the
 * recorder and the trace, and its Build makes one part scene whose listeners write to that trace.
 * Most tests build a scene, let Pick answer its puzzles, then compare the recorded events and the
 * trace rows, which begin with the frame number and the step of the frame. The last test wires the
 * components through a container instead, to check what injection supplies.
 */
#include "game/gameplay/ChoicePartManager.h"

#include "analytics/AnalyticsOverrides.h"
#include "engine/core/Log.h"
#include "engine/di/DiContainer.h"
#include "engine/testing/FrameTrace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/GameSceneManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SceneBindPersistence.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/PuzzleFixture.h"
#include "game/progression/ProgressionFixture.h"
#include "game/screens/ChapterTitle.h"
#include "game/screens/ChapterTitleTesting.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AnalyticsRecorder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Gameplay;
using Backend::AnalyticsEvent;
using Engine::PlayState;
using Engine::Testing::FrameTrace;
using Engine::Testing::kFrame;
using Gameplay::Testing::BuildPuzzle;
using Gameplay::Testing::BuiltPuzzle;
using Gameplay::Testing::OptionSpec;
using Gameplay::Testing::RunUntil;
using Gameplay::Testing::ThreeOptions;
using Progression::Testing::ProgressionWorld;
using Rows = std::vector<std::string>;

namespace
{

// Widened from float because the tests compare times exactly: 0.03f turned into a double is not
// equal to the double 0.03.
const double kIntroStart = static_cast<double>(0.03f);

// One part scene built from code over a progression of two chapters: parts 0 and 1 in the first,
// part 2 in the second, three puzzles each. The level's state changes, the puzzles' states, the
// banner's activations and the manager's puzzle starts go to one trace.
struct PartScene
{
    // Parent of everything Build creates for the scene, so destroying it removes the scene and
    // leaves the world ready for another.
    Engine::GameObject* root = nullptr;
    LevelManager* level = nullptr;
    GameUI::GameSceneManager* scenes = nullptr;
    GameUI::ChapterTitle* card = nullptr;
    Engine::Canvas* ribbon = nullptr;
    // Stays null when Build gets no cinematic duration.
    Engine::PlayableDirector* cinematic = nullptr;
    // In the same order as the manager's own list, so one index fits both.
    std::vector<BuiltPuzzle> puzzles;
    ChoicePartManager* manager = nullptr;
};

// One world can take several scenes in turn, which is how a replay and a revive are tested against
// the same account.
class PartWorld
{
public:
    PartWorld() : w({{2, 1}})
    {
        analytics = w.world.CreateObject("Backend")->AddComponent<Backend::AnalyticsManager>();
        analytics->recorder = &recorder;
    }
    // The destructor body runs before the members are destroyed, so the trace, the recorder and
    // the level rigs still exist while the world shuts down.
    ~PartWorld() { w.world.Quit(); }

    // Builds the part's scene the way a part load leaves it: the part is current, its objects
    // are all made before any of them wakes, and they start in the next frame.
    PartScene Build(int partIndex, int startingPuzzle = 0, double cinematicDuration = 0,
                    std::vector<OptionSpec> options = ThreeOptions())
    {
        // A reference and not a copy: the manager decides whether a part is its chapter's first by
        // comparing addresses.
        Progression::PartProgressionData& part = w.manager->GetPartData(partIndex);
        // The part number in the events comes from the progression's current part, not from the
        // partData handed to the manager.
        w.manager->SetCurrentPart(part);
        Engine::World& world = w.world;
        PartScene s;
        s.root = world.CreateObject("Part " + std::to_string(partIndex));
        s.root->SetActive(false);
        // The rig is kept by PartWorld, because it has to last beyond this call.
        levels.push_back(std::make_unique<Gameplay::Testing::LevelRig>(world, s.root));
        s.level = levels.back()->manager;
        s.level->progressManager = w.manager;
        s.level->partData = &part;
        s.scenes = world.CreateObject("Scenes", s.root)->AddComponent<GameUI::GameSceneManager>();
        s.scenes->progressionManager = w.manager;
        s.scenes->bindPersitance = &handOver;
        auto* loading = world.CreateObject("Loading", s.root)->AddComponent<GameUI::LoadingScreen>();
        loading->loadingScreen = world.CreateObject("Screen", &loading->gameObject());
        // Off at first, so that the revive test can tell that a part load switched it on.
        loading->loadingScreen->SetActive(false);
        s.scenes->loadingScreen = loading;
        s.ribbon = world.CreateObject("Ribbon", s.root)->AddComponent<Engine::Canvas>();

        s.card = GameUI::Testing::BuildChapterTitle(world, trace, w.manager, s.root);

        s.manager = world.CreateObject("ChoicePartManager", s.root)->AddComponent<ChoicePartManager>();
        for (int i = 0; i < 3; ++i)
        {
            BuiltPuzzle b = BuildPuzzle(world, "Puzzle " + std::to_string(i), options, 0.25, s.root);
            // Has to be set before Inject, which subscribes the puzzle to this level's pause.
            // Inject is called by hand, as no container wires this scene.
            b.puzzle->levelManager = s.level;
            b.puzzle->Inject();
            b.puzzle->OnPuzzleStateUpdate.Add(
                [this, i](ChoicePuzzleState state)
                { trace.Add("puzzle " + std::to_string(i) + " " + ToString(state)); });
            s.manager->currentActPuzzles.push_back(b.puzzle);
            s.puzzles.push_back(b);
        }
        // With a duration of 0 the manager gets no intro timeline and starts the part without one.
        if (cinematicDuration > 0)
            s.cinematic = Gameplay::Testing::AddDirector(world, s.root, "Cinematic",
                                                         Gameplay::Testing::MakeTimeline(cinematicDuration));
        s.manager->introTimeline = s.cinematic;
        s.manager->chapterTitle = s.card;
        s.manager->ingameCanvas_Ribbon = s.ribbon;
        s.manager->levelManager = s.level;
        s.manager->analyticsManager = analytics;
        s.manager->progressionManager = w.manager;
        s.manager->playerAccount = w.account;
        s.manager->gameSceneManager = s.scenes;
        s.manager->partData = &part;
        s.manager->startingPuzzle = startingPuzzle;
        // Takes the scene by value, since the local one is gone once Build returns. The manager
        // pointer it needs is already set at this point.
        s.manager->OnChoicePuzzleStarted.Add(
            [this, s](ChoicePuzzle* p)
            {
                // Turns the puzzle into its place in the list, so a row reads "started puzzle 1 in
                // none".
                const auto at =
                    std::find(s.manager->currentActPuzzles.begin(), s.manager->currentActPuzzles.end(),
                              Engine::Handle<ChoicePuzzle>(p));
                trace.Add("started puzzle " + std::to_string(at - s.manager->currentActPuzzles.begin()) +
                          " in " + ToString(p->ChoicePuzzleState()));
            });
        // Each row also carries the number of events recorded so far, which shows whether an event
        // was sent before or after the level changed state.
        s.level->OnLevelStateChanged.Add(
            [this, level = s.level](LevelState state)
            {
                trace.Add("level " + std::to_string(static_cast<int>(state)) + " won " +
                          std::to_string(level->PlayerWon()) + " after " +
                          std::to_string(recorder.events.size()) + " events");
            });
        // Comes last, when all fields are set and all listeners are attached.
        s.root->SetActive(true);
        return s;
    }

    // Picks option `option` of the current puzzle once it idles, then plays to its completion.
    void Pick(PartScene& s, std::size_t option)
    {
        // Kept for the whole call, because the manager moves on to the next puzzle as soon as this
        // one is finished.
        ChoicePuzzle* puzzle = s.manager->CurrentPuzzle();
        ASSERT_NE(puzzle, nullptr);
        // Zero is accepted, for a puzzle that idles already, whereas finishing must take at least
        // one frame. A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_GE(RunUntil(w.world, [&] { return puzzle->ChoicePuzzleState() == ChoicePuzzleState::idle; }),
                  0);
        puzzle->SelectChoiceOption(puzzle->options[option]);
        ASSERT_GT(
            RunUntil(w.world, [&] { return puzzle->ChoicePuzzleState() == ChoicePuzzleState::finished; }), 0);
    }
    std::vector<std::string> Events() const
    {
        std::vector<std::string> texts;
        for (const AnalyticsEvent& e : recorder.events)
            texts.push_back(ToString(e));
        return texts;
    }
    // The trace without the rows of the given kinds.
    Rows Only(const std::string& fragment) const
    {
        // Keeps the rows that contain the fragment anywhere, so "puzzle" finds both the state rows
        // and the start rows.
        Rows kept;
        std::copy_if(trace.rows.begin(), trace.rows.end(), std::back_inserter(kept),
                     [&](const std::string& row) { return row.find(fragment) != std::string::npos; });
        return kept;
    }

    // Declared before the trace, whose initializer needs this world to exist.
    ProgressionWorld w;
    FrameTrace trace{w.world};
    std::vector<std::unique_ptr<Gameplay::Testing::LevelRig>> levels;
    // Shared by all scenes of this world. A part load leaves its data here for the scene that
    // comes next.
    Progression::SceneBindPersistence handOver;
    Backend::AnalyticsRecorder recorder;
    Backend::AnalyticsManager* analytics = nullptr;
};

TEST(ChoicePartManager, ThreeCorrectPicksFromTheFirstPuzzleWinThePart)
{
    PartWorld p;
    PartScene s = p.Build(1); // the chapter's second part: no title card
    Engine::LogCapture log;
    // Options 0 and 2 both pass the puzzle, so the two are mixed here; option 1 is the losing one.
    p.Pick(s, 0);
    p.Pick(s, 2);
    p.Pick(s, 0);
    // Scene 2 is part index 1 plus one. The stages run from 4 to 6 because the three puzzles of
    // part 0 take 1 to 3.
    EXPECT_EQ(p.Events(), (Rows{"levelStart scene=2", "levelChoice scene=2 stage=4 choice=0",
                                "levelChoice scene=2 stage=5 choice=2",
                                "levelChoice scene=2 stage=6 choice=0", "levelWin scene=2"}));
    // The level ends once, as a win, after the win event.
    ASSERT_EQ(p.Only("level 3").size(), 1u);
    EXPECT_NE(p.Only("level 3")[0].find("level 3 won 1 after 5 events"), std::string::npos);
    // After the third win the index is 3, one past the end, where CurrentPuzzle gives null.
    EXPECT_EQ(s.manager->CurrentPuzzle(), nullptr);
    EXPECT_EQ(s.manager->CurrentPuzzleIndex(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(p.w.account->GetHasPlayerAttemptedPuzzle(1, i)) << i;
    Rows flow;
    // Other info lines may be logged as well, so only the three messages of the play flow are
    // kept. Three puzzles mean two moves to a next one.
    for (const std::string& line : log.Texts(Engine::LogKind::Info))
        if (line == "LoadNextPuzzle" || line == "PlayerWon" || line == "PlayerLost") flow.push_back(line);
    EXPECT_EQ(flow, (Rows{"LoadNextPuzzle", "LoadNextPuzzle", "PlayerWon"}));
    // Each puzzle is announced just before it starts, and starts when the one before it ends.
    Rows starts = p.Only("started");
    EXPECT_EQ(starts.size(), 3u);
    // The state is still none because the manager raises its event before it starts the puzzle.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(
            starts[static_cast<std::size_t>(i)].find("started puzzle " + std::to_string(i) + " in none"),
            std::string::npos);
}

TEST(ChoicePartManager, AWrongPickLosesThePartAndTheReviveReloadsItAtTheFailedPuzzle)
{
    PartWorld p;
    PartScene s = p.Build(1);
    p.Pick(s, 0);
    // The second puzzle is lost with option 1. It is stage 5, and the sprite name loses its first
    // 8 characters to leave "Kite".
    p.Pick(s, 1);
    EXPECT_EQ(p.Events(), (Rows{"levelStart scene=2", "levelChoice scene=2 stage=4 choice=0",
                                "levelLost scene=2 stage=5 choice=1 option=\"Kite\""}));
    ASSERT_EQ(p.Only("level 3").size(), 1u);
    EXPECT_NE(p.Only("level 3")[0].find("level 3 won 0 after 3 events"), std::string::npos);
    // A lost puzzle counts as attempted, while the one after it was never reached.
    EXPECT_TRUE(p.w.account->GetHasPlayerAttemptedPuzzle(1, 1));
    EXPECT_FALSE(p.w.account->GetHasPlayerAttemptedPuzzle(1, 2));
    EXPECT_EQ(s.manager->CurrentPuzzleIndex(), 1);
    EXPECT_EQ(s.puzzles[2].puzzle->ChoicePuzzleState(), ChoicePuzzleState::none);

    // Leaves only the rows written by the revive itself.
    p.trace.rows.clear();
    s.manager->RestartCurrentPuzzle();
    // The revive's own part: the level back to play before the reload.
    EXPECT_EQ(p.trace.rows, (Rows{"280 idle level 2 won 0 after 3 events"}));
    // The part load has made the part current and left the hand-over for the next part scene: the
    // part, and the start puzzle that scene's play flow will receive.
    EXPECT_TRUE(s.scenes->PartLoadInFlight());
    EXPECT_TRUE(s.scenes->loadingScreen->loadingScreen->activeSelf());
    EXPECT_EQ(p.w.manager->CurrentPartIndex(), 1);
    EXPECT_EQ(p.handOver.PopPartProgressionData(), s.manager->partData);
    Engine::DI::InstallAction bindings = p.handOver.PopGameplayBindings();
    ASSERT_TRUE(bindings);
    // Stands for the container of the scene to come: running the handed-over bindings on it shows
    // what that scene would receive.
    Engine::DI::DiContainer next(p.w.world, nullptr, "next part scene");
    bindings(next);
    // The start puzzle is bound as a plain int, and 1 is the index of the failed puzzle.
    EXPECT_EQ(next.Resolve<int>(), 1);
}

TEST(ChoicePartManager, APartResumedAtALaterPuzzleSendsNoStartAndShowsNoCard)
{
    PartWorld p;
    PartScene s = p.Build(0, 1); // the chapter's first part, at its second puzzle
    p.w.world.Frame(kFrame);
    // Both rows fall in frame 1. The manager begins directly at puzzle 1, and puzzle 0 is never
    // started.
    EXPECT_EQ(p.Only("puzzle"), (Rows{"1 starts started puzzle 1 in none", "1 starts puzzle 1 intro"}));
    EXPECT_TRUE(p.recorder.events.empty());
    EXPECT_EQ(s.puzzles[1].intro->state(), PlayState::Playing);
    EXPECT_EQ(s.puzzles[0].puzzle->ChoicePuzzleState(), ChoicePuzzleState::none);
    // Two picks are enough, for puzzles 1 and 2. They are stages 2 and 3 of scene 1, and the part
    // is still won without a start event.
    p.Pick(s, 0);
    p.Pick(s, 0);
    EXPECT_EQ(p.Events(), (Rows{"levelChoice scene=1 stage=2 choice=0",
                                "levelChoice scene=1 stage=3 choice=0", "levelWin scene=1"}));
    // The chapter's first part, yet the banner never came up.
    EXPECT_EQ(p.Only("banner"), Rows{});
}

// One part to play and the rows expected from it, in the order they are written.
struct TitleCardCase
{
    const char* what;
    int part;
    Rows rows; // the banner's and the first puzzle's rows over 220 frames
};

TEST(ChoicePartManager, TheFirstPartOfAChapterHoldsItsFirstIntroWhileTheCardIsUp)
{
    // The intro needs 15 advances in both cases. From 0.03 s, 14 steps of 1/64 s reach 0.24875 s
    // and the next one passes the 0.25 that Build gives each puzzle. Without a card these are
    // frames 1 to 15; with one, the first comes in frame 194 and the last in frame 208.
    const TitleCardCase cases[] = {
        {"first part of its chapter",
         0,
         {"1 starts started puzzle 0 in none", "1 starts puzzle 0 intro", "1 starts OnEnable banner",
          "193 routines OnDisable banner", "208 timelines puzzle 0 idle"}},
        {"second part",
         1,
         {"1 starts started puzzle 0 in none", "1 starts puzzle 0 intro", "15 timelines puzzle 0 idle"}},
    };
    for (const TitleCardCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        PartWorld p;
        PartScene s = p.Build(c.part);
        Engine::PlayableDirector* intro = s.puzzles[0].intro;
        const bool card = c.part == 0;
        for (int frame = 1; frame <= 220; ++frame)
        {
            p.w.world.Frame(kFrame);
            if (card && frame <= 193)
            {
                // 3 s of 1/64 s frames: held at its first frame until the card hides in frame 193.
                ASSERT_EQ(intro->time(), kIntroStart) << frame;
                // In frame 193 the intro is already playing but has not moved, as the card's
                // routine runs after the timelines have advanced for that frame.
                ASSERT_EQ(intro->state(), frame < 193 ? PlayState::Paused : PlayState::Playing) << frame;
            }
            if (frame == 1)
            {
                // The start event does not wait for the card: it goes out in the first frame,
                // while the intro is held.
                EXPECT_EQ(p.recorder.Names(), (Rows{"levelStart"}));
            }
        }
        Rows rows;
        // Drops the banner's Awake and Start rows, which tell nothing about when it is shown. The
        // spaces around "puzzle 0" keep the match to that puzzle's rows.
        for (const std::string& row : p.trace.rows)
            if ((row.find("banner") != std::string::npos && row.find("Awake") == std::string::npos &&
                 row.find("Start") == std::string::npos) ||
                row.find(" puzzle 0 ") != std::string::npos)
                rows.push_back(row);
        EXPECT_EQ(rows, c.rows);
        // Holds in both cases, since parts 0 and 1 belong to the same chapter; the text is there
        // even if the card never plays.
        EXPECT_EQ(s.card->titleText->text(), "- Chapter 1 -");
    }
}

TEST(ChoicePartManager, TheIntroCinematicPlaysAtThePartsFirstStartOnlyWithTheRibbonHidden)
{
    PartWorld p;
    {
        // Half a second at 1/64 s a frame makes 32 frames of cinematic.
        PartScene first = p.Build(1, 0, 0.5);
        p.w.world.Frame(kFrame);
        EXPECT_FALSE(first.ribbon->enabled());
        EXPECT_EQ(first.cinematic->state(), PlayState::Playing);
        EXPECT_EQ(first.puzzles[0].puzzle->ChoicePuzzleState(), ChoicePuzzleState::none);
        // The start event waits for the cinematic, but the part is marked as played as soon as the
        // cinematic begins.
        EXPECT_TRUE(p.recorder.events.empty());
        EXPECT_TRUE(p.w.account->GetHasPlayerPlayedPart("part" + first.manager->partData->PartId()));
        p.w.world.Frame(kFrame); // played in the start step, it advanced in frame 1: 32 advances end it
        for (int frame = 3; frame <= 32; ++frame)
            p.w.world.Frame(kFrame);
        EXPECT_EQ(p.Only("puzzle 0 intro"), (Rows{"32 timelines puzzle 0 intro"}));
        EXPECT_TRUE(first.ribbon->enabled());
        EXPECT_EQ(p.recorder.Names(), (Rows{"levelStart"}));
        // The manager has removed its own handler, so stopping this timeline again cannot start
        // the part twice.
        EXPECT_EQ(first.cinematic->OnStopped.Count(), 0u);
        // The frame after this is number 33, which is why the next scene starts in frame 34, and
        // the one after that in frame 36.
        p.w.world.Destroy(first.root);
        p.w.world.Frame(kFrame);
    }
    p.trace.rows.clear();
    p.recorder.Clear();
    // The account still holds the played mark of this part, so the cinematic stays stopped, the
    // ribbon stays on and the first puzzle starts at once.
    PartScene again = p.Build(1, 0, 0.5); // a restart or replay of the same part
    p.w.world.Frame(kFrame);
    EXPECT_EQ(again.cinematic->state(), PlayState::Stopped);
    EXPECT_TRUE(again.ribbon->enabled());
    EXPECT_EQ(p.Only("puzzle 0 intro"), (Rows{"34 starts puzzle 0 intro"}));
    EXPECT_EQ(p.recorder.Names(), (Rows{"levelStart"}));
    p.w.world.Destroy(again.root);
    p.w.world.Frame(kFrame);

    p.trace.rows.clear();
    p.recorder.Clear();
    // Here the start puzzle is not 0, so the start event is left out along with the cinematic.
    PartScene revived = p.Build(1, 1, 0.5); // a revive at the second puzzle
    p.w.world.Frame(kFrame);
    EXPECT_EQ(revived.cinematic->state(), PlayState::Stopped);
    EXPECT_TRUE(revived.ribbon->enabled());
    EXPECT_EQ(p.Only("intro"), (Rows{"36 starts puzzle 1 intro"}));
    EXPECT_TRUE(p.recorder.events.empty());
}

// A sprite name, the option name expected in the lost event, and the number of warnings logged on
// the way.
struct OptionNameCase
{
    const char* sprite;
    const char* option;
    int warnings;
};

TEST(ChoicePartManager, TheLostEventNamesTheOptionBySpriteNameLessEightCharacters)
{
    const OptionNameCase cases[] = {
        {"Btn_Opt_Kite", "Kite", 0}, // 12 characters: the last 4
        {"Btn_Opt_", "", 0},         // exactly 8: empty
        {"Kite", "Kite", 1},         // shorter: the whole name, and the loss still ends the level
        {"", "", 1},
    };
    for (const OptionNameCase& c : cases)
    {
        SCOPED_TRACE(c.sprite);
        PartWorld p;
        // The first option is the right one, so picking the second loses and puts the tested
        // sprite name into the event.
        PartScene s = p.Build(1, 0, 0, {{"Btn_Opt_Right", true}, {c.sprite, false}});
        // Loaded first, so the warning of its missing asset is not counted.
        Norvale::Analytics::AnalyticsOverrides::Instance();
        Engine::LogCapture log;
        p.Pick(s, 1);
        // The start and the loss. The option name is the last of the loss event's four parameters,
        // after scene, stage and choice.
        ASSERT_EQ(p.recorder.events.size(), 2u);
        EXPECT_EQ(p.recorder.events[1].parameters.at(3).value,
                  Backend::AnalyticsValue(std::string(c.option)));
        EXPECT_EQ(log.Count(Engine::LogKind::Warning), c.warnings);
        // Names shorter than the prefix must not keep the loss from ending the level, and it must
        // end just once.
        EXPECT_EQ(p.Only("level 3").size(), 1u);
    }
}

} // namespace

namespace
{

// Says whether a start puzzle is bound in the container, and which value the manager should then
// hold.
struct InjectionCase
{
    const char* what;
    bool bindStart;
    int startingPuzzle;
};

TEST(ChoicePartManager, InjectionSuppliesThePartsCollaboratorsAndTheStartPuzzleOnlyWhenBound)
{
    const InjectionCase cases[] = {{"handed over", true, 2}, {"nothing handed over", false, 0}};
    for (const InjectionCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        PartWorld p;
        Engine::World& world = p.w.world;
        Engine::GameObject* root = world.CreateObject("Part");
        // Inactive during the wiring, so nothing on it wakes or starts before injection is done.
        root->SetActive(false);
        Gameplay::Testing::LevelRig rig(world, root);
        LevelManager* level = rig.manager;
        auto* scenes = root->AddComponent<GameUI::GameSceneManager>();
        auto* manager = root->AddComponent<ChoicePartManager>();
        BuiltPuzzle b = BuildPuzzle(world, "Puzzle", ThreeOptions(), 0.25, root);
        Progression::PartProgressionData& part = p.w.manager->GetPartData(1);

        Engine::DI::DiContainer container(world, nullptr, "part scene");
        container.BindInstance<LevelManager>(*level);
        container.BindInstance<Backend::AnalyticsManager>(*p.analytics);
        container.BindInstance<Progression::ProgressionManager>(*p.w.manager);
        container.BindInstance<PlayerAccount>(*p.w.account);
        container.BindInstance<GameUI::GameSceneManager>(*scenes);
        // The manager is bound as well, because the puzzle asks for it in its own injection.
        container.BindInstance<ChoicePartManager>(*manager);
        container.BindInstance<Progression::PartProgressionData>(part);
        // The start puzzle is an optional injection: with no int bound, the field keeps its
        // initial 0.
        if (c.bindStart) container.BindValue<int>(c.startingPuzzle);
        // Fills the manager by type from the bindings above, in place of the assignments that
        // Build makes by hand.
        container.Inject(*manager);
        container.Inject(*b.puzzle);

        EXPECT_EQ(manager->startingPuzzle, c.startingPuzzle);
        EXPECT_EQ(manager->partData, &part);
        EXPECT_EQ(manager->gameSceneManager.Get(), scenes);
        EXPECT_EQ(b.puzzle->choicePartManager.Get(), manager);
        EXPECT_EQ(b.puzzle->partProgressionData, &part);
        // The puzzle's injection method subscribed it to the level's pause.
        manager->SetEnabled(false); // only the injection is looked at here: the part does not start
        root->SetActive(true);
        world.Frame(kFrame);
        // Called directly, as the disabled manager will not start any puzzle.
        b.puzzle->StartChoicePuzzle();
        // The intro can pause here only if the puzzle listens to this level, so the check below
        // proves the subscription.
        level->OnLevelPaused.Raise(true);
        EXPECT_EQ(b.intro->state(), PlayState::Paused);
    }
}

} // namespace
