// Starts the application-wide context from the shipped content, opens the first part the way the
// menu does and plays it headless, then looks at what the part reported and saved.

#include "app/tokis/HeadlessPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/Sequencer.h"
#include "game/gameplay/SequencerStepToggle.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/PlayerSaveData.h"
#include "game/progression/ProgressionManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AnalyticsRecorder.h"

#include <gtest/gtest.h>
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
        app.SetPersistentDataPath(::testing::TempDir());
        Engine::LocalStore::Set(&store);
        world.Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
        std::string error;
        ASSERT_TRUE(Engine::DI::StartApplicationContext(world, "Context/ApplicationContext.template", error))
            << error;
        analytics = world.FindFirstActive<Backend::AnalyticsManager>();
        ASSERT_NE(analytics, nullptr);
        analytics->recorder = &recorder;
        world.Service<Engine::SceneManager>().LoadStartScene();
        world.Frame(kStep);
    }
    void TearDown() override
    {
        world.Quit();
        Engine::LocalStore::Set(nullptr);
    }

    // Opens the account's current part and plays until the level ends (or `seconds` pass).
    Gameplay::LevelManager* PlayCurrentPart(PlayerStrategy strategy, double seconds = 120)
    {
        auto* sceneManager = world.FindFirstActive<GameUI::GameSceneManager>();
        auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
        auto* account = world.FindFirstActive<PlayerAccount>();
        EXPECT_TRUE(sceneManager && progression && account);
        if (!sceneManager || !progression || !account) return nullptr;
        sceneManager->LoadPart(progression->GetPartData(account->CurrentPartIndex()), 0);

        HeadlessPlayer player(strategy);
        for (double t = 0; t < seconds; t += kStep)
        {
            world.Frame(kStep);
            player.Tick(world);
            auto* level = world.FindFirstActive<Gameplay::LevelManager>();
            if (level && level->LevelState() == Gameplay::LevelState::Engame)
            {
                // Let the end sequences run their delays.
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
        if (!s || s->steps.empty()) return false;
        auto* toggle = dynamic_cast<Utility::SequencerStepToggle*>(s->steps.front().Get());
        if (!toggle || toggle->objectsToEnable.empty()) return false;
        Engine::GameObject* banner = toggle->objectsToEnable.front().Get();
        return banner && banner->activeInHierarchy();
    }

    std::vector<std::string> LevelEvents() const
    {
        std::vector<std::string> level;
        for (const std::string& name : recorder.Names())
            if (name.rfind("level", 0) == 0) level.push_back(name);
        return level;
    }

    Engine::Application app;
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

TEST_F(PartPlayTest, AWrongPickLosesThePartAndKeepsItCurrent)
{
    Gameplay::LevelManager* level = PlayCurrentPart(PlayerStrategy::wrong);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->PlayerWon());
    EXPECT_TRUE(EndBannerShown(level->loseSequence)) << "the lose sequence did not run";
    EXPECT_FALSE(EndBannerShown(level->winSequence));
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"levelStart", "levelLost"}));
    EXPECT_EQ(world.FindFirstActive<PlayerAccount>()->CurrentPartIndex(), 0);
}

} // namespace
