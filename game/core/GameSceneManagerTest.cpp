#include "game/core/GameSceneManager.h"

#include "game/core/FlowFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace FlowTest;

namespace
{

class GameSceneManagerTest : public ::testing::Test
{
protected:
    GameSceneManagerTest() { w.Start(); }

    // LoadPart from an update, as a tap would, with a row that names it.
    void TapLoadPart(std::int64_t frame, int part, int puzzle)
    {
        w.actions->At(frame,
                      [this, part, puzzle]
                      {
                          Note("LoadPart(" + std::to_string(part) + ", " + std::to_string(puzzle) + ")");
                          w.gameScenes->LoadPart(w.Part(part), puzzle);
                      });
    }

    Engine::LogCapture log;
    FlowWorld w;
};

// The screen is up at once, the scene load is asked for 0.4 s later (frame 3 + 26) with the request
// completed in the same call, the screen starts its exit at the next update and goes off 0.6 s later.
TEST_F(GameSceneManagerTest, LoadPartSavesHandsOverAndLoadsAnInstalledPartUnderTheLoadingScreen)
{
    w.account->SetCurrentUnlockedPart(4);
    TapLoadPart(3, 7, 2);
    w.actions->At(3,
                  [this]
                  {
                      auto [current, unlocked] = w.Saved();
                      Note("saved " + std::to_string(current) + "/" + std::to_string(unlocked) + " in " +
                           w.ActiveScene());
                  });
    w.RunTo(70);
    EXPECT_EQ(
        w.frames.rows,
        (Rows{"3 update LoadPart(7, 2)", "3 update saved 7/7 in SC_MainMenu", "3 late screen on",
              "3 late requests 1", "3 late animator Shown", "3 late part load in flight",
              "29 late part load settled",
              "29 sceneLoads log Scene load of 'SC_MainMenu' dropped: 'SC_Act1_Part8' was asked for later "
              "in the same frame",
              "29 sceneLoads part 7 puzzle 2", "30 late requests 0", "30 late animator Exit",
              "69 late screen off"}));
    EXPECT_EQ(w.ActiveScene(), "SC_Act1_Part8");
    EXPECT_EQ(w.Probe()->part, &w.Part(7));
    Gameplay::ChoicePartManager* flow = PlayFlow(w.world);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->startingPuzzle, 2);
    EXPECT_EQ(flow->partData, &w.Part(7));
    EXPECT_TRUE(w.HandOverEmpty());
}

struct AddressCase
{
    const char* name;
    bool offline;
    bool resolvable;
    Rows rows;
    const char* sceneAfter;
};

// A downloadable part: the callback comes once the scene has loaded and started (frame 30), or
// once the load has failed; offline, the pop-up shows first and the scene is asked for all the same.
TEST_F(GameSceneManagerTest, ADownloadablePartTakesTheScreenDownOnceItsSceneHasLoadedOrFailed)
{
    const Rows shown{"3 update LoadPart(14, 0)", "3 late screen on", "3 late requests 1",
                     "3 late animator Shown", "3 late part load in flight"};
    const std::string address = "29 routines address Assets/_Scenes/Act2/SC_Act2_Part15.scene";
    const AddressCase cases[] = {
        {"online",
         false,
         true,
         {address, "29 sceneLoads part 14 puzzle 0", "30 late part load settled", "31 late requests 0",
          "31 late animator Exit", "70 late screen off"},
         "SC_Act2_Part15"},
        {"offline",
         true,
         true,
         {address, "29 late popup on", "29 sceneLoads part 14 puzzle 0", "30 late part load settled",
          "31 late requests 0", "31 late animator Exit", "70 late screen off"},
         "SC_Act2_Part15"},
        {"the load fails",
         false,
         false,
         {address, "30 late popup on", "30 late part load settled", "31 late requests 0",
          "31 late animator Exit", "70 late screen off"},
         "SC_MainMenu"},
    };
    for (const AddressCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        FlowWorld f;
        f.Start();
        f.SetOffline(test.offline);
        f.world.Service<Engine::SceneManager>().SetAddressResolver(
            [&test](std::string_view a) -> std::optional<std::string>
            {
                Note("address " + std::string(a));
                if (!test.resolvable) return std::nullopt;
                return "Scenes/" + std::filesystem::path(a).stem().string() + ".scene";
            });
        f.actions->At(3,
                      [&f]
                      {
                          Note("LoadPart(14, 0)");
                          f.gameScenes->LoadPart(f.Part(14), 0);
                      });
        log.Clear();
        f.RunTo(71);
        Rows expected = shown;
        expected.insert(expected.end(), test.rows.begin(), test.rows.end());
        EXPECT_EQ(f.frames.rows, expected);
        EXPECT_EQ(f.ActiveScene(), test.sceneAfter);
        // A failed load leaves the hand-over for the next part scene or the next LoadPart.
        EXPECT_EQ(f.HandOverEmpty(), test.resolvable);
        EXPECT_EQ(log.Count(Engine::LogKind::Exception), test.resolvable ? 0 : 1);
    }
}

TEST_F(GameSceneManagerTest, NamedLoadsShowNoScreenAndLeaveTheHandOverAlone)
{
    struct NamedLoad
    {
        void (*load)(GameUI::GameSceneManager&);
        const char* scene;
    };
    const NamedLoad loads[] = {
        {[](GameUI::GameSceneManager& m) { m.LoadLevelSelection(); }, "SC_LevelSelection"},
        {[](GameUI::GameSceneManager& m) { m.LoadSkinStore(); }, "SC_SkinStore"},
        {[](GameUI::GameSceneManager& m) { m.LoadAirport(); }, "SC_Airport"},
        {[](GameUI::GameSceneManager& m) { m.LoadMainMenu(); }, "SC_MainMenu"}};
    w.handOver->partBinding = &w.Part(3);
    w.handOver->gameplayBindings = [](Engine::DI::DiContainer& c) { c.BindValue<int>(1); };
    for (const NamedLoad& named : loads)
    {
        SCOPED_TRACE(named.scene);
        named.load(*w.gameScenes);
        w.RunTo(w.world.frameCount() + 2);
        EXPECT_EQ(w.ActiveScene(), named.scene);
    }
    EXPECT_EQ(w.frames.rows, Rows{});
    EXPECT_EQ(w.handOver->partBinding, &w.Part(3));
    EXPECT_TRUE(static_cast<bool>(w.handOver->gameplayBindings));
}

struct InterruptCase
{
    const char* name;
    std::function<void(FlowWorld&)> interrupt; // at frame 10, in the wait
    int part;
    Rows rows;
};

// However the loading routine ends, its request completes: the screen comes down and the part load
// is no longer in flight. Activation at frame 3: the 0.2 s minimum lets the drop happen at 16.
TEST_F(GameSceneManagerTest, EveryEndOfTheLoadingRoutineTakesTheScreenDown)
{
    const InterruptCase cases[] = {
        {"its object deactivated in the wait",
         [](FlowWorld& f) { f.gameScenes->gameObject().SetActive(false); },
         3,
         {"10 late part load settled", "16 late requests 0", "16 late animator Exit", "55 late screen off"}},
        {"its object destroyed in the wait",
         [](FlowWorld& f) { f.world.Destroy(&f.gameScenes->gameObject()); },
         3,
         {"10 late part load settled", "16 late requests 0", "16 late animator Exit", "55 late screen off"}},
        {"the content call throws",
         {},
         -1,
         {"29 late part load settled", "30 late requests 0", "30 late animator Exit", "69 late screen off"}},
    };
    for (const InterruptCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        FlowWorld f;
        f.Start();
        Progression::PartProgressionData offTheList; // index 99: the content manager has no act for it
        offTheList.index = 99;
        f.actions->At(3, [&] { f.gameScenes->LoadPart(test.part < 0 ? offTheList : f.Part(test.part), 0); });
        if (test.interrupt) f.actions->At(10, [&] { test.interrupt(f); });
        log.Clear();
        f.RunTo(80);
        Rows expected{"3 late screen on", "3 late requests 1", "3 late animator Shown",
                      "3 late part load in flight"};
        expected.insert(expected.end(), test.rows.begin(), test.rows.end());
        EXPECT_EQ(f.frames.rows, expected);
        EXPECT_EQ(f.ActiveScene(), "SC_MainMenu");
        EXPECT_EQ(log.Count(Engine::LogKind::Exception), test.interrupt ? 0 : 1);
    }
}

// A double tap loads one part: calls made while the load is in flight are ignored with a line, and
// change neither the save nor the hand-over; once settled, LoadPart works again.
TEST_F(GameSceneManagerTest, LoadPartIsIgnoredWhileAPartLoadIsInFlight)
{
    TapLoadPart(3, 3, 0);
    TapLoadPart(3, 5, 1);
    w.actions->At(3, [this] { Note("saved current " + std::to_string(w.Saved().first)); });
    TapLoadPart(28, 6, 0); // the frame before the load is asked for
    TapLoadPart(40, 4, 1);
    w.RunTo(66);
    EXPECT_EQ(
        w.frames.rows,
        (Rows{"3 update LoadPart(3, 0)",
              "3 update LoadPart(5, 1)",
              "3 update log LoadPart(5, 1) ignored: a part load is already in flight",
              "3 update saved current 3",
              "3 late screen on",
              "3 late requests 1",
              "3 late animator Shown",
              "3 late part load in flight",
              "28 update LoadPart(6, 0)",
              "28 update log LoadPart(6, 0) ignored: a part load is already in flight",
              "29 late part load settled",
              "29 sceneLoads log Scene load of 'SC_MainMenu' dropped: 'SC_Act1_Part4' was asked for later in "
              "the same frame",
              "29 sceneLoads part 3 puzzle 0",
              "30 late requests 0",
              "30 late animator Exit",
              "40 update LoadPart(4, 1)",
              "40 late requests 1",
              "40 late part load in flight",
              "66 late part load settled",
              "66 sceneLoads log Scene load of 'SC_MainMenu' dropped: 'SC_Act1_Part5' was asked for later in "
              "the same frame",
              "66 sceneLoads part 4 puzzle 1"}));
    EXPECT_EQ(w.Saved().first, 4);
}

} // namespace
