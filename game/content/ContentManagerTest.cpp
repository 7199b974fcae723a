#include "game/content/ContentManager.h"

#include "game/core/FlowFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace FlowTest;
using Backend::ContentManager;

namespace
{

// A content manager in a world of three acts (8, 8 and 2 parts) whose addresses resolve to the
// installed scene files; the addresses asked for are kept.
class ContentManagerTest : public ::testing::Test
{
protected:
    ContentManagerTest()
    {
        w.Start();
        w.world.Service<Engine::SceneManager>().SetAddressResolver(
            [this](std::string_view address) -> std::optional<std::string>
            {
                addresses.emplace_back(address);
                if (!resolvable) return std::nullopt;
                return "Scenes/" + std::filesystem::path(address).stem().string() + ".scene";
            });
    }
    void Load(int partIndex)
    {
        w.contentManager->LoadScene(partIndex, [this] { ++callbacks; });
    }

    Engine::LogCapture log;
    FlowWorld w;
    Rows addresses;
    bool resolvable = true;
    int callbacks = 0;
};

struct AddressCase
{
    int partIndex;
    bool installed;
    const char* address;
};

// Act numbers and part numbers both count from 1; the first act's parts and part number 14 are
// installed, loaded by name after the main menu (whose load the later one replaces), and call back
// as soon as the load has been asked for; every other part goes by address and calls back once loaded.
TEST_F(ContentManagerTest, EachPartLoadsFromTheInstalledScenesOrByItsAddress)
{
    const AddressCase cases[] = {
        {0, true, "Assets/_Scenes/Act1/SC_Act1_Part1.scene"},
        {7, true, "Assets/_Scenes/Act1/SC_Act1_Part8.scene"},
        {8, false, "Assets/_Scenes/Act2/SC_Act2_Part9.scene"},
        {12, false, "Assets/_Scenes/Act2/SC_Act2_Part13.scene"},
        {13, true, "Assets/_Scenes/Act2/SC_Act2_Part14.scene"},
        {14, false, "Assets/_Scenes/Act2/SC_Act2_Part15.scene"},
        {17, false, "Assets/_Scenes/Act3/SC_Act3_Part18.scene"},
    };
    for (const AddressCase& test : cases)
    {
        SCOPED_TRACE(test.address);
        int act = w.progression->FindCorrespondingActIndex(test.partIndex) + 1;
        EXPECT_EQ(ContentManager::PartSceneAddress(act, test.partIndex + 1), test.address);
        EXPECT_EQ(ContentManager::IsInstalledPart(act - 1, test.partIndex + 1), test.installed);
        std::string scene = std::filesystem::path(test.address).stem().string();

        addresses.clear();
        callbacks = 0;
        log.Clear();
        Load(test.partIndex);
        EXPECT_EQ(callbacks, test.installed ? 1 : 0);
        w.RunTo(w.world.frameCount() + 1); // the scene loads at this frame's end
        EXPECT_EQ(w.ActiveScene(), scene);
        EXPECT_EQ(log.Contains(Engine::LogKind::Info, "Scene load of 'SC_MainMenu' dropped: '" + scene + "'"),
                  test.installed);
        EXPECT_EQ(addresses, test.installed ? Rows{} : Rows{test.address});
        w.RunTo(w.world.frameCount() + 1); // started, then the operation completes and the routine goes on
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(w.Probe()->part, &w.Part(test.partIndex)); // the scene's name gives its own part
    }
}

struct OfflineCase
{
    const char* name;
    int partIndex;
    bool offline;
    bool popup;
};

// Offline, a downloadable part shows the pop-up before it is asked for, and is asked for all the
// same; an installed part never shows it.
TEST_F(ContentManagerTest, ThePopUpShowsOnlyForADownloadablePartOffline)
{
    const OfflineCase cases[] = {{"installed, online", 3, false, false},
                                 {"installed, offline", 3, true, false},
                                 {"part 14, offline", 13, true, false},
                                 {"downloadable, online", 9, false, false},
                                 {"downloadable, offline", 9, true, true}};
    for (const OfflineCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        w.popupObject->SetActive(false);
        w.SetOffline(test.offline);
        callbacks = 0;
        Load(test.partIndex);
        EXPECT_EQ(w.popupObject->activeSelf(), test.popup);
        w.RunTo(w.world.frameCount() + 2);
        EXPECT_EQ(w.ActiveScene(), w.partScenes[test.partIndex]);
        EXPECT_EQ(callbacks, 1);
    }
}

TEST_F(ContentManagerTest, AFailedLoadShowsThePopUpCallsBackAndPassesTheErrorOn)
{
    resolvable = false;
    Load(9);
    w.RunTo(w.world.frameCount() + 2);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(w.popupObject->activeSelf());
    EXPECT_EQ(w.ActiveScene(), "SC_MainMenu");
    EXPECT_TRUE(log.Contains(Engine::LogKind::Exception,
                             "The part scene at 'Assets/_Scenes/Act2/SC_Act2_Part10.scene' was not loaded"));
}

// The callback is promised on every path: also when the wait is cut short or cannot start.
TEST_F(ContentManagerTest, AStoppedOrRefusedLoadStillCallsBack)
{
    Load(9);
    w.contentManager->gameObject().SetActive(false); // stops its routines
    EXPECT_EQ(callbacks, 1);
    Load(10); // inactive: the routine is refused
    EXPECT_EQ(callbacks, 2);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "StartRoutine refused"));
}

TEST_F(ContentManagerTest, AnIndexOffTheListThrowsAndAsksForNothing)
{
    EXPECT_THROW(Load(18), std::out_of_range);
    EXPECT_THROW(Load(-1), std::out_of_range);
    w.RunTo(w.world.frameCount() + 2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(w.ActiveScene(), "SC_MainMenu");
}

} // namespace
