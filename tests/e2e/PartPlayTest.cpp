// Starts the application-wide context from the shipped content, opens the first part the way the
// menu does and plays it headless, then looks at what the part reported and saved.

#include "app/tokis/HeadlessPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/testing/WorldRectByLevels.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicManager.h"
#include "game/content/ContentManager.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/Sequencer.h"
#include "game/gameplay/SequencerStepToggle.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/PlayerSaveData.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/ButtonHaptic.h"
#include "game/screens/ChapterTitle.h"
#include "game/screens/ChoiceButton.h"
#include "game/screens/ChoiceUI.h"
#include "game/screens/NoInternetPopup.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AnalyticsRecorder.h"
#include "game/services/testing/FakeRewardedAds.h"
#include "tests/e2e/testing/GameStart.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace
{

constexpr double kStep = 1.0 / 60;

class PartPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        analytics = E2E::StartGame(world, store, recorder, kStep);
        ASSERT_NE(analytics, nullptr);
    }
    void TearDown() override
    {
        world.Quit();
        Engine::LocalStore::Set(nullptr);
    }

    // Opens the account's current part and plays until the level ends (or `seconds` pass).
    Gameplay::LevelManager* PlayCurrentPart(PlayerStrategy strategy, double seconds = 120)
    {
        auto* account = world.FindFirstActive<PlayerAccount>();
        EXPECT_NE(account, nullptr);
        return account ? PlayPart(account->CurrentPartIndex(), strategy, seconds) : nullptr;
    }

    // Opens the part at `index` and plays until the level ends (or `seconds` pass). With `ads`, the
    // part's option screen asks it for its rewarded ads.
    Gameplay::LevelManager* PlayPart(int index, PlayerStrategy strategy, double seconds = 120,
                                     Backend::IRewardedAds* ads = nullptr)
    {
        auto* sceneManager = world.FindFirstActive<GameUI::GameSceneManager>();
        auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
        EXPECT_TRUE(sceneManager && progression);
        if (!sceneManager || !progression) return nullptr;
        sceneManager->LoadPart(progression->GetPartData(index), 0);

        HeadlessPlayer player(strategy);
        return RunToEndgame(seconds,
                            [&]
                            {
                                if (auto* ui = world.FindFirstActive<GameUI::ChoiceUI>(); ui && ads)
                                    ui->adsManager = ads;
                                player.Tick(world);
                            });
    }

    // Runs frames, calling `afterEachFrame` after each, until the level ends (or `seconds` pass),
    // then lets the end sequences run their delays.
    Gameplay::LevelManager* RunToEndgame(double seconds, const std::function<void()>& afterEachFrame)
    {
        for (double t = 0; t < seconds; t += kStep)
        {
            world.Frame(kStep);
            afterEachFrame();
            auto* level = world.FindFirstActive<Gameplay::LevelManager>();
            if (level && level->LevelState() == Gameplay::LevelState::Engame)
            {
                for (int i = 0; i < 120; ++i)
                    world.Frame(kStep);
                return world.FindFirstActive<Gameplay::LevelManager>();
            }
        }
        ADD_FAILURE() << "the part did not end within " << seconds << " s";
        return nullptr;
    }

    // The part's end sequences each bring up one banner: whether the given one is showing.
    static bool EndBannerShown(const Engine::Handle<Utility::Sequencer>& sequence)
    {
        Utility::Sequencer* s = sequence.Get();
        if (!s) return false;
        for (const auto& step : s->steps)
            if (auto* toggle = dynamic_cast<Utility::SequencerStepToggle*>(step.Get()))
            {
                Engine::GameObject* banner =
                    toggle->objectsToEnable.empty() ? nullptr : toggle->objectsToEnable.front().Get();
                return banner && banner->activeInHierarchy();
            }
        return false;
    }

    std::vector<std::string> LevelEvents() const
    {
        std::vector<std::string> level;
        for (const std::string& name : recorder.Names())
            if (name.rfind("level", 0) == 0) level.push_back(name);
        return level;
    }

    Engine::MemoryLocalStore store;
    Engine::World world;
    Backend::AnalyticsRecorder recorder;
    Backend::AnalyticsManager* analytics = nullptr;
    Engine::LogCapture log;
};

TEST_F(PartPlayTest, CorrectPicksWinTheFirstPartAndSaveTheNext)
{
    Gameplay::LevelManager* level = PlayCurrentPart(PlayerStrategy::correct);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(world.activeScene()->name(), "SC_Act1_Part1");
    EXPECT_TRUE(level->PlayerWon());
    EXPECT_TRUE(EndBannerShown(level->winSequence));
    EXPECT_FALSE(EndBannerShown(level->loseSequence));
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"levelStart", "levelChoice", "levelChoice",
                                                       "levelChoice", "levelWin"}));

    ASSERT_TRUE(store.HasKey(PlayerAccount::kSaveKey));
    PlayerSaveData saved;
    Engine::Json::FromText(store.GetString(PlayerAccount::kSaveKey), saved);
    EXPECT_EQ(saved.currentPartIndex, 1);
    EXPECT_EQ(world.FindFirstActive<PlayerAccount>()->CurrentPartIndex(), 1);
    for (const char* caption :
         {"caption: Pockle reaches the check-in desk", "caption: Pockle finds the ticket in a sock",
          "caption: The scale turns green.", "caption: Farro: \"Gate 4! Everyone, run!\""})
        EXPECT_TRUE(log.Contains(Engine::LogKind::Info, caption)) << caption;
}

// Every UI rectangle of the first act's part scenes, as the parts play (buttons coming and going,
// timelines moving and scaling them): its world rectangle, which taps are tested against, is to
// the bit the one worked out level by level.
TEST_F(PartPlayTest, WorldRectsOfThePlayedPartsAreTheLevelByLevelOnes)
{
    auto* sceneManager = world.FindFirstActive<GameUI::GameSceneManager>();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    ASSERT_TRUE(sceneManager && progression);
    int checked = 0, frame = 0;
    for (int part = 0; part < 6; ++part)
    {
        SCOPED_TRACE(testing::Message() << "part index " << part);
        sceneManager->LoadPart(progression->GetPartData(part), 0);
        HeadlessPlayer player(PlayerStrategy::correct);
        RunToEndgame(120,
                     [&]
                     {
                         player.Tick(world);
                         if (++frame % 20 != 0) return;
                         world.ForEachActive<Engine::RectTransform>(
                             [&](Engine::RectTransform* r)
                             {
                                 ++checked;
                                 EXPECT_EQ("", Engine::Testing::RectBitsDiffer(
                                                   Engine::Testing::WorldRectByLevels(*r), r->worldRect()))
                                     << r->gameObject().name();
                             });
                     });
    }
    EXPECT_GT(checked, 1000);
}

TEST_F(PartPlayTest, AWrongPickLosesThePartAndKeepsItCurrent)
{
    Gameplay::LevelManager* level = PlayCurrentPart(PlayerStrategy::wrong);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->PlayerWon());
    EXPECT_TRUE(EndBannerShown(level->loseSequence)) << "the lose sequence did not run";
    EXPECT_FALSE(EndBannerShown(level->winSequence));
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"levelStart", "levelLost"}));
    EXPECT_EQ(world.FindFirstActive<PlayerAccount>()->CurrentPartIndex(), 0);
    auto* musicManager = world.FindFirstActive<GameAudio::MusicManager>();
    ASSERT_TRUE(musicManager && musicManager->audioSource.Alive());
    EXPECT_FALSE(musicManager->audioSource->isPlaying()) << "the music went on after the loss";
}

// The rewarded ads the part scene would get from the ads facade: each request is logged as the
// facade logs it and answered in the next frame, rewarded or not, or never.
class ScriptedRewardedAds : public Backend::IRewardedAds
{
public:
    enum class Answer
    {
        reward,
        refuse,
        never
    };
    explicit ScriptedRewardedAds(Answer answer) : answer_(answer) {}
    void PlayRewardedAd(std::function<void(bool)> OnRewardedAdFinished, std::string placement) override
    {
        Engine::Log::Info("Rewarded request: {0}", placement);
        ++requests;
        if (answer_ != Answer::never) pending_ = std::move(OnRewardedAdFinished);
    }
    // Call once a frame.
    void Tick()
    {
        if (!pending_) return;
        auto callback = std::move(pending_);
        pending_ = nullptr;
        callback(answer_ == Answer::reward);
    }
    int requests = 0;

private:
    Answer answer_;
    std::function<void(bool)> pending_;
};

// Part 2 opens with a premium option second: the premium player taps it; a granted reward picks
// it, and without one the puzzle waits until the player taps a correct plain option instead.
struct PremiumCase
{
    ScriptedRewardedAds::Answer answer;
    const char* picked; // in the first puzzle
};

std::string AnswerName(const PremiumCase& c)
{
    switch (c.answer)
    {
    case ScriptedRewardedAds::Answer::reward:
        return "Reward";
    case ScriptedRewardedAds::Answer::refuse:
        return "Refuse";
    case ScriptedRewardedAds::Answer::never:
        return "Never";
    }
    return "Unknown";
}

class PremiumPlayTest : public PartPlayTest, public ::testing::WithParamInterface<PremiumCase>
{
};

TEST_P(PremiumPlayTest, ThePremiumOptionIsTakenOnlyWhenTheAdPays)
{
    const PremiumCase c = GetParam();
    ScriptedRewardedAds ads(c.answer);
    auto* sceneManager = world.FindFirstActive<GameUI::GameSceneManager>();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    ASSERT_TRUE(sceneManager && progression);
    sceneManager->LoadPart(progression->GetPartData(1), 0);
    HeadlessPlayer player(PlayerStrategy::premium);
    std::string firstPick;
    Gameplay::LevelManager* level =
        RunToEndgame(120,
                     [&]
                     {
                         ads.Tick();
                         auto* ui = world.FindFirstActive<GameUI::ChoiceUI>();
                         if (ui) ui->adsManager = &ads;
                         auto* manager = world.FindFirstActive<Gameplay::ChoicePartManager>();
                         Gameplay::ChoicePuzzle* first =
                             manager ? manager->CurrentPartPuzzles()[0].Get() : nullptr;
                         if (first && firstPick.empty() && first->ChoiceOption())
                             firstPick = first->ChoiceOption()->optionButtonSprite;
                         player.Tick(world);
                     });
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->PlayerWon());
    EXPECT_EQ(firstPick, std::string("OPT_BTN_") + c.picked);
    EXPECT_EQ(ads.requests, 1);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "Rewarded request: Premium Choice"));
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, PremiumPlayTest,
                         ::testing::Values(PremiumCase{ScriptedRewardedAds::Answer::reward, "AskAPilot"},
                                           PremiumCase{ScriptedRewardedAds::Answer::refuse, "ReadTheSign"},
                                           PremiumCase{ScriptedRewardedAds::Answer::never, "ReadTheSign"}),
                         [](const ::testing::TestParamInfo<PremiumCase>& info)
                         { return AnswerName(info.param); });

// The player decides again only when something it rests on changed or a wait of its own ends; one
// made to decide every frame must play the same part the same way, frame for frame.
struct DecidingCase
{
    const char* name;
    PlayerStrategy strategy;
    int part;
    ScriptedRewardedAds::Answer answer;
};

void PrintTo(const DecidingCase& c, std::ostream* os)
{
    *os << c.name;
}

// Plays the part in a game of its own; each of the player's log lines (taps, captions, the end)
// with the frame it came in. (The first game of a process downloads its content at other frames
// than a later one, so the other lines are not compared.)
std::vector<std::string> PlayLogged(const DecidingCase& c, bool everyFrame)
{
    Engine::MemoryLocalStore store;
    Engine::World world;
    Backend::AnalyticsRecorder recorder;
    Engine::LogCapture log;
    std::vector<std::string> rows;
    if (!E2E::StartGame(world, store, recorder, kStep))
    {
        ADD_FAILURE() << "the game did not start";
        return rows;
    }
    ScriptedRewardedAds ads(c.answer);
    auto* sceneManager = world.FindFirstActive<GameUI::GameSceneManager>();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    if (sceneManager && progression) sceneManager->LoadPart(progression->GetPartData(c.part), 0);
    HeadlessPlayer player(c.strategy);
    std::size_t seen = log.Lines().size();
    int endFrames = -1;
    for (int frame = 0; frame < 60 * 120 && endFrames != 0; ++frame, endFrames -= endFrames > 0)
    {
        world.Frame(kStep);
        ads.Tick();
        if (auto* ui = world.FindFirstActive<GameUI::ChoiceUI>()) ui->adsManager = &ads;
        everyFrame ? player.Decide(world) : player.Tick(world);
        const std::vector<Engine::LogLine> lines = log.Lines();
        for (; seen < lines.size(); ++seen)
            if (const std::string& text = lines[seen].text;
                text.rfind("tokis: ", 0) == 0 || text.rfind("caption: ", 0) == 0)
                rows.push_back(std::to_string(world.frameCount()) + " " + text);
        auto* level = world.FindFirstActive<Gameplay::LevelManager>();
        if (endFrames < 0 && level && level->LevelState() == Gameplay::LevelState::Engame) endFrames = 120;
    }
    EXPECT_EQ(endFrames, 0) << "the part did not end";
    rows.push_back("picks " + std::to_string(player.picks()));
    world.Quit();
    Engine::LocalStore::Set(nullptr);
    return rows;
}

class DecidingPlayTest : public ::testing::TestWithParam<DecidingCase>
{
};

TEST_P(DecidingPlayTest, APlayerDecidingOnChangesPlaysAsOneDecidingEveryFrame)
{
    const std::vector<std::string> onChanges = PlayLogged(GetParam(), false);
    const std::vector<std::string> everyFrame = PlayLogged(GetParam(), true);
    EXPECT_EQ(onChanges, everyFrame);
    EXPECT_TRUE(std::any_of(onChanges.begin(), onChanges.end(),
                            [](const std::string& row)
                            { return row.find("tokis: puzzle") != std::string::npos; }));
}

INSTANTIATE_TEST_SUITE_P(
    Players, DecidingPlayTest,
    ::testing::Values(
        DecidingCase{"Correct", PlayerStrategy::correct, 0, ScriptedRewardedAds::Answer::refuse},
        DecidingCase{"Wrong", PlayerStrategy::wrong, 0, ScriptedRewardedAds::Answer::refuse},
        // The ad never answers: the player waits, then taps a plain option instead.
        DecidingCase{"PremiumUnpaid", PlayerStrategy::premium, 1, ScriptedRewardedAds::Answer::never},
        DecidingCase{"PremiumPaid", PlayerStrategy::premium, 1, ScriptedRewardedAds::Answer::reward}),
    [](const ::testing::TestParamInfo<DecidingCase>& info) { return std::string(info.param.name); });

// The pop-up of the application-wide context starts hidden, shows once however often it is asked
// to, and its own close button, tapped on the screen, hides it again.
TEST_F(PartPlayTest, TheNoInternetPopupShowsAndItsCloseButtonHidesIt)
{
    auto* content = world.FindFirstActive<Backend::ContentManager>();
    ASSERT_NE(content, nullptr);
    GameUI::NoInternetPopup* popup = content->internetConnectionScreen.Get();
    ASSERT_NE(popup, nullptr);
    Engine::GameObject& object = popup->gameObject();
    EXPECT_FALSE(object.activeSelf());

    popup->Show();
    popup->Show();
    world.Frame(kStep);
    EXPECT_TRUE(object.activeInHierarchy());

    Engine::GameObject* panel = object.FindChild("Panel");
    Engine::GameObject* close = panel ? panel->FindChild("CloseButton") : nullptr;
    ASSERT_NE(close, nullptr);
    auto* rect = close->GetComponent<Engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    Engine::Input::For(world).source().Tap({rect->worldRect().x + rect->worldRect().width / 2,
                                            rect->worldRect().y + rect->worldRect().height / 2});
    for (int i = 0; i < 3; ++i)
        world.Frame(kStep);
    EXPECT_FALSE(object.activeSelf()) << "the close button did not hide the pop-up";
}

// Every installed part scene plays through to its win: its own scene, one choice event per puzzle
// of its progression record, and the part after it saved as current.
class InstalledPartTest : public PartPlayTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(InstalledPartTest, CorrectPicksWinThePart)
{
    const int index = GetParam();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    ASSERT_NE(progression, nullptr);
    const Progression::PartProgressionData part = progression->GetPartData(index);
    const char* music = progression->FindCorrespondingActIndex(index) == 0 ? "Departures" : "Turbulence";

    Gameplay::LevelManager* level = PlayPart(index, PlayerStrategy::correct);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(world.activeScene()->name(), part.sceneName);
    EXPECT_TRUE(level->PlayerWon());
    EXPECT_TRUE(EndBannerShown(level->winSequence));
    std::vector<std::string> expected{"levelStart"};
    expected.insert(expected.end(), part.puzzleCount, "levelChoice");
    expected.push_back("levelWin");
    EXPECT_EQ(LevelEvents(), expected);
    EXPECT_EQ(world.FindFirstActive<PlayerAccount>()->CurrentPartIndex(), index + 1);

    // The act's music started with the part and faded out with its end.
    // Besides it, only the option buttons' taps sounded, once each.
    std::vector<std::string> plays, taps;
    for (const Engine::AudioPlayRecord& play : Engine::AudioSystem::For(world).played())
        (play.oneShot ? taps : plays).push_back(play.clip + " on " + play.object);
    EXPECT_EQ(plays, std::vector<std::string>{std::string(music) + " on GameplayMusic"});
    EXPECT_EQ(taps, std::vector<std::string>(part.puzzleCount, "ButtonClick on SelectionButton"));
    auto* musicManager = world.FindFirstActive<GameAudio::MusicManager>();
    ASSERT_TRUE(musicManager && musicManager->audioSource.Alive());
    EXPECT_FALSE(musicManager->audioSource->isPlaying());

    for (Engine::LogKind kind :
         {Engine::LogKind::Warning, Engine::LogKind::Error, Engine::LogKind::Exception})
        for (const std::string& line : log.Texts(kind))
            ADD_FAILURE() << line;

    // The settings buttons' icons sit beside their labels, not over their first letters.
    auto* haptic = world.FindFirstActive<GameUI::ButtonHaptic>();
    ASSERT_NE(haptic, nullptr);
    Engine::GameObject* settings = haptic->gameObject().parent();
    ASSERT_NE(settings, nullptr);
    int pairs = 0;
    for (std::size_t b = 0; b < settings->childCount(); ++b)
    {
        Engine::GameObject* button = settings->child(b);
        for (std::size_t i = 0; i < button->childCount(); ++i)
            for (std::size_t t = 0; t < button->childCount(); ++t)
            {
                Engine::GameObject* icon = button->child(i);
                Engine::GameObject* label = button->child(t);
                if (!icon->GetComponent<Engine::Image>() || !label->GetComponent<Engine::Text>()) continue;
                ++pairs;
                const Engine::Rect a = icon->GetComponent<Engine::RectTransform>()->worldRect();
                const Engine::Rect c = label->GetComponent<Engine::RectTransform>()->worldRect();
                const bool apart = a.x + a.width <= c.x || c.x + c.width <= a.x || a.y + a.height <= c.y ||
                                   c.y + c.height <= a.y;
                EXPECT_TRUE(apart) << button->name() << ": " << icon->name() << " over " << label->name();
            }
    }
    EXPECT_EQ(pairs, 2) << "the haptics switch's two icons beside its label";
}

INSTANTIATE_TEST_SUITE_P(Act1AndPart14, InstalledPartTest, ::testing::Values(0, 1, 2, 3, 4, 5, 13),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Part" + std::to_string(info.param + 1); });

// Drives the picks by hand so one wrong answer can be placed at a chosen puzzle.
class RevivePlayTest : public PartPlayTest
{
protected:
    // Runs frames until the part's puzzle at `index` is current and idle, then picks its first option
    // of the wanted kind. Returns the manager that took the pick, or null when it did not come in time.
    Gameplay::ChoicePartManager* PickWhenIdle(int index, bool correct, double seconds = 60)
    {
        for (double t = 0; t < seconds; t += kStep)
        {
            world.Frame(kStep);
            CheckTitleBanner();
            auto* manager = world.FindFirstActive<Gameplay::ChoicePartManager>();
            Gameplay::ChoicePuzzle* puzzle = manager ? manager->CurrentPuzzle() : nullptr;
            if (!puzzle || manager->CurrentPuzzleIndex() != index ||
                puzzle->ChoicePuzzleState() != Gameplay::ChoicePuzzleState::idle)
                continue;
            for (const Gameplay::ChoiceOption& option : puzzle->Options())
                if (option.IsCorrect() == correct)
                {
                    puzzle->SelectChoiceOption(option);
                    return manager;
                }
            ADD_FAILURE() << "puzzle " << index << " has no " << (correct ? "correct" : "wrong") << " option";
            return nullptr;
        }
        ADD_FAILURE() << "puzzle " << index << " was not current and idle within " << seconds << " s";
        return nullptr;
    }

    // Runs frames until the level ends, watching the title banner, then lets the end sequences run.
    Gameplay::LevelManager* RunToEndgame(double seconds = 60)
    {
        return PartPlayTest::RunToEndgame(seconds, [this] { CheckTitleBanner(); });
    }

    // Once watching, any frame with the chapter title banner up is a fault.
    void CheckTitleBanner()
    {
        if (!watchTitle) return;
        auto* manager = world.FindFirstActive<Gameplay::ChoicePartManager>();
        GameUI::ChapterTitle* card = manager ? manager->chapterTitle.Get() : nullptr;
        Engine::GameObject* banner = card ? card->title.Get() : nullptr;
        if (banner && banner->activeInHierarchy()) titleShown = true;
    }

    bool watchTitle = false;
    bool titleShown = false;
};

TEST_F(RevivePlayTest, ReviveAfterAWrongPickResumesAtTheFailedPuzzleAndCanWin)
{
    auto* sceneManager = world.FindFirstActive<GameUI::GameSceneManager>();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    ASSERT_TRUE(sceneManager && progression);
    sceneManager->LoadPart(progression->GetPartData(0), 0);

    ASSERT_NE(PickWhenIdle(0, true), nullptr);
    Gameplay::ChoicePartManager* failedIn = PickWhenIdle(1, false);
    ASSERT_NE(failedIn, nullptr);
    Gameplay::LevelManager* lost = RunToEndgame();
    ASSERT_NE(lost, nullptr);
    EXPECT_FALSE(lost->PlayerWon());
    ASSERT_EQ(LevelEvents(), (std::vector<std::string>{"levelStart", "levelChoice", "levelLost"}));

    Engine::Handle<Gameplay::ChoicePartManager> old(world.FindFirstActive<Gameplay::ChoicePartManager>());
    ASSERT_TRUE(old.Alive());
    ASSERT_EQ(old->CurrentPuzzleIndex(), 1) << "the index left the failed puzzle";
    old->RestartCurrentPuzzle();

    // Wait for the part scene to come back with a new play flow.
    Gameplay::ChoicePartManager* revived = nullptr;
    for (double t = 0; t < 10 && !revived; t += kStep)
    {
        world.Frame(kStep);
        auto* manager = world.FindFirstActive<Gameplay::ChoicePartManager>();
        if (manager && !old.Alive()) revived = manager;
    }
    ASSERT_NE(revived, nullptr) << "the part scene did not reload after the revive";
    world.Frame(kStep); // the new play flow takes its starting puzzle in its start
    EXPECT_EQ(world.activeScene()->name(), "SC_Act1_Part1");
    ASSERT_TRUE(revived->chapterTitle.Alive() && revived->chapterTitle->title.Alive())
        << "the part scene has no title banner to watch";
    watchTitle = true;
    CheckTitleBanner();
    EXPECT_EQ(revived->CurrentPuzzleIndex(), 1);

    ASSERT_NE(PickWhenIdle(1, true), nullptr);
    ASSERT_NE(PickWhenIdle(2, true), nullptr);
    Gameplay::LevelManager* won = RunToEndgame();
    ASSERT_NE(won, nullptr);
    EXPECT_TRUE(won->PlayerWon());
    EXPECT_TRUE(EndBannerShown(won->winSequence));
    EXPECT_FALSE(titleShown) << "the chapter title card showed after the revive";
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"levelStart", "levelChoice", "levelLost",
                                                       "levelChoice", "levelChoice", "levelWin"}));

    ASSERT_TRUE(store.HasKey(PlayerAccount::kSaveKey));
    PlayerSaveData saved;
    Engine::Json::FromText(store.GetString(PlayerAccount::kSaveKey), saved);
    EXPECT_EQ(saved.currentPartIndex, 1);
    EXPECT_EQ(world.FindFirstActive<PlayerAccount>()->CurrentPartIndex(), 1);
}

} // namespace
