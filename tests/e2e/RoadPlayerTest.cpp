// The runner's road player in the shipped game: it presses play on the main-menu placeholder, goes
// on after a win, restarts after a loss and waits behind the no-internet pop-up for the headless player.

#include "app/tokis/RoadPlayer.h"

#include "app/tokis/HeadlessPlayer.h"
#include "engine/content/CatalogContentService.h"
#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/platform/TestFolder.h"
#include "game/core/LoadingScreen.h"
#include "game/progression/PlayerAccount.h"
#include "game/screens/NoInternetPopup.h"
#include "game/services/AnalyticsRecorder.h"
#include "tests/e2e/testing/GameStart.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr double kStep = 1.0 / 60;

class RoadPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(E2E::StartGame(world, store, recorder, kStep), nullptr); }
    void TearDown() override
    {
        world.Quit();
        Engine::LocalStore::Set(nullptr);
    }
    // Runs until `scene` is active (at most `seconds`), the players ticking after each frame.
    bool RunUntilScene(const std::string& scene, double seconds)
    {
        for (double t = 0; t < seconds; t += kStep)
        {
            world.Frame(kStep);
            player.Tick(world);
            road.Tick(world);
            if (world.activeScene()->name() == scene) return true;
        }
        return false;
    }
    void Run(double seconds)
    {
        for (double t = 0; t < seconds; t += kStep)
        {
            world.Frame(kStep);
            player.Tick(world);
            road.Tick(world);
        }
    }
    int CurrentPart() { return world.FindFirstActive<PlayerAccount>()->CurrentPartIndex(); }

    Engine::MemoryLocalStore store;
    Backend::AnalyticsRecorder recorder;
    Engine::World world;
    HeadlessPlayer player{PlayerStrategy::correct};
    RoadPlayer road;
};

TEST_F(RoadPlayerTest, OnTheMainMenuItPressesPlayAndWinsItsWayOn)
{
    world.Service<Engine::SceneManager>().LoadScene("SC_MainMenu");
    ASSERT_TRUE(RunUntilScene("SC_MainMenu", 1));
    ASSERT_TRUE(RunUntilScene("SC_Act1_Part1", 5)) << "play was not pressed";
    ASSERT_TRUE(RunUntilScene("SC_Act1_Part2", 120)) << "the win did not go on";
    EXPECT_EQ(CurrentPart(), 1);
}

TEST_F(RoadPlayerTest, AfterALossItRestartsThePart)
{
    HeadlessPlayer wrong(PlayerStrategy::wrong);
    world.Service<Engine::SceneManager>().LoadScene("SC_MainMenu");
    ASSERT_TRUE(RunUntilScene("SC_Act1_Part1", 5));
    const Engine::Scene* first = world.activeScene();
    std::int64_t loadedAt = world.frameCount();
    bool restarted = false;
    for (double t = 0; t < 120 && !restarted; t += kStep)
    {
        world.Frame(kStep);
        wrong.Tick(world);
        road.Tick(world);
        restarted = world.activeScene() != first && world.frameCount() > loadedAt + 1 &&
                    world.activeScene()->name() == "SC_Act1_Part1";
    }
    EXPECT_TRUE(restarted) << "the lost part was not loaded again";
    EXPECT_EQ(CurrentPart(), 0);
}

// Offline, a downloadable part fails: the loading screen goes down over the scene shown, the
// pop-up's OK is pressed, and the player then idles there.
TEST_F(RoadPlayerTest, AFailedPartLoadLeavesThePlayerOnTheSceneShown)
{
    Engine::TestFolder emptyCache; // nothing fetched earlier in this process can serve it
    world.Service<Engine::Content>().catalogService()->SetCacheFolder(emptyCache.Path());
    world.Service<Engine::Application>().SetReachability(Engine::NetworkReachability::NotReachable);
    world.Service<Engine::SceneManager>().LoadScene("SC_Act1_Part6");
    ASSERT_TRUE(RunUntilScene("SC_Act1_Part6", 1));
    Run(120);
    EXPECT_EQ(world.activeScene()->name(), "SC_Act1_Part6");
    EXPECT_EQ(CurrentPart(), 6);
    auto* screen = world.FindFirstActive<GameUI::LoadingScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->loadingScreen->activeSelf()) << "the loading screen stayed up";
    EXPECT_TRUE(screen->totalRequests.empty());
    EXPECT_EQ(world.FindFirstActive<GameUI::NoInternetPopup>(), nullptr) << "the pop-up was not dismissed";
    EXPECT_EQ(road.partsLoaded(), 1); // asked once, then idles
}

} // namespace
