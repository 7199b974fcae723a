// Starts the game from the shipped content over a saved game, opens the airport by name the way
// the navigation does, and looks at what the scene shows and what a purchase and an equip made
// there store and send.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/render/PostProcessVolume.h"
#include "game/core/GameSceneManager.h"
#include "game/economy/GameStoreManager.h"
#include "game/economy/IAirportColorItem.h"
#include "game/economy/PlayerWallet.h"
#include "game/metagame/AirportManager.h"
#include "game/metagame/AirportObject.h"
#include "game/metagame/TokisSkinsContainer.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/PlayerSaveData.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AnalyticsRecorder.h"
#include "tests/e2e/testing/GameStart.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr double kStep = 1.0 / 60;

// Holds a game started over a seeded save. Quitting the world comes before the local store is
// unset, so the store is still in place for whatever the game does while it shuts down.
class AirportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The save must be in the store before StartGame, since the game takes its state from
        // there. Prop_Clock is equipped without an entry among the item states, and the test
        // expects it to show all the same. The 500 coins are what the later purchase is paid from.
        store.SetString(PlayerAccount::kSaveKey,
                        R"({"currentPartIndex":2,"currentUnlockedPartIndex":2,"playerCoins":500,
            "gameStoreSaveData":{"storeItemStates":[{"itemId":"Prop_Bench","isItemUnlocked":true,"isItemPurchased":true},
                {"itemId":"Color_Sunset","isItemUnlocked":true,"isItemPurchased":true},
                {"itemId":"Hat_Cap","isItemUnlocked":true,"isItemPurchased":true}]},
            "airportSaveData":{"equipedObjectsIds":["Prop_Bench","Prop_Clock"],"equipedColorId":"Color_Sunset"},
            "gameSkinsSaveData":{"charactersInventories":[{"tokisLabel":1,"equipedHatId":"Hat_Cap","equipedGlassesId":""}]}})");
        // A fatal failure here makes the test body be skipped, while TearDown still runs.
        ASSERT_NE(E2E::StartGame(world, store, recorder, kStep), nullptr);
    }
    void TearDown() override
    {
        world.Quit();
        Engine::LocalStore::Set(nullptr);
    }

    // Requests the scene, then steps up to 30 frames, half a simulated second, until a manager
    // exists and reports itself initialised. On a timeout it records a failure and returns null,
    // so the caller has to check the result before using it.
    MetaGame::AirportManager* OpenAirport()
    {
        auto* scenes = world.FindFirstActive<GameUI::GameSceneManager>();
        // ASSERT_NE works only in functions returning void, hence the expectation followed by an
        // explicit return.
        EXPECT_NE(scenes, nullptr);
        if (!scenes) return nullptr;
        scenes->LoadAirport();
        for (int i = 0; i < 30; ++i)
        {
            world.Frame(kStep);
            auto* manager = world.FindFirstActive<MetaGame::AirportManager>();
            if (manager && manager->Initialized()) return manager;
        }
        ADD_FAILURE() << "the airport did not come up";
        return nullptr;
    }

    // Parses the stored text afresh on each call, so the checks see what was really written and
    // not the state the game holds in memory. A result taken earlier does not follow later saves.
    PlayerSaveData Saved()
    {
        PlayerSaveData saved;
        Engine::Json::FromText(store.GetString(PlayerAccount::kSaveKey), saved);
        return saved;
    }

    // The ids of the props whose visuals show, in scene order.
    std::vector<std::string> ShownProps()
    {
        // A prop counts as shown when its visuals object is switched on. Alive is asked first
        // because the reference is followed right after it.
        std::vector<std::string> shown;
        for (MetaGame::AirportObject* prop : world.FindAllActive<MetaGame::AirportObject>())
            if (prop->visuals.Alive() && prop->visuals->activeSelf())
                shown.push_back(prop->referenceProduct->productId);
        return shown;
    }

    // Declared before the world and so destroyed after it; the same order keeps the store valid
    // for the world's whole life.
    Engine::MemoryLocalStore store;
    Engine::World world;
    Backend::AnalyticsRecorder recorder;
    Engine::LogCapture log;
};

TEST_F(AirportTest, ShowsTheSavedGameAndStoresAPurchaseAndAnEquipMadeThere)
{
    MetaGame::AirportManager* airport = OpenAirport();
    ASSERT_NE(airport, nullptr);
    EXPECT_EQ(world.activeScene()->name(), "SC_Airport");
    auto* shop = world.FindFirstActive<Economy::GameStoreManager>();
    auto* wallet = world.FindFirstActive<Economy::PlayerWallet>();
    ASSERT_TRUE(shop && wallet && shop->StoreInitialized());

    // The saved colour through the scene's volume, the saved props, the saved hat.
    auto* sunset = dynamic_cast<Economy::IAirportColorItem*>(shop->GetStoreItem("Color_Sunset"));
    // The cast gives null both for a missing item and for one that is not a colour, so this one
    // check covers the two.
    ASSERT_NE(sunset, nullptr);
    EXPECT_EQ(airport->EquipedColor(), sunset);
    EXPECT_EQ(Engine::PostProcessVolume::Effective(world), sunset->VolumeProfile());
    EXPECT_EQ(ShownProps(), (std::vector<std::string>{"Prop_Bench", "Prop_Clock"}));
    // Each model adds 1 when its hat object is alive, so the total also catches a hat given to a
    // wrong character.
    int hats = 0;
    for (MetaGame::TokisSkinsContainer* model : world.FindAllActive<MetaGame::TokisSkinsContainer>())
        hats += model->hatObject.Alive();
    EXPECT_EQ(hats, 1) << "pockle wears the saved cap, nobody else a hat";
    EXPECT_EQ(wallet->Coins(), 500);

    // A purchase there: one save of coins and item, and its event out through the facade.
    ASSERT_TRUE(shop->TryPurchaseItem("Prop_Kiosk"));
    // The kiosk costs 200, so 500 coins become 300. This copy must outlive the reference to its
    // item states taken below.
    PlayerSaveData saved = Saved();
    EXPECT_EQ(saved.playerCoins, 300);
    const auto& states = saved.gameStoreSaveData.storeItemStates;
    EXPECT_NE(std::find(states.begin(), states.end(), Progression::StoreItemState("Prop_Kiosk", true, true)),
              states.end());
    // The whole list is compared, so an event recorded earlier, during the start or the opening of
    // the airport, would fail this too.
    EXPECT_EQ(recorder.events,
              (std::vector<Backend::AnalyticsEvent>{
                  {"airportItemPurchased", {{"itemId", std::string("Prop_Kiosk")}, {"price", 200}}}}));

    // Equipping it shows it and stores it; unequipping the clock hides and drops it.
    airport->ToggleEquipItem(shop->GetStoreItem("Prop_Kiosk"));
    // The same call works both ways: the kiosk was not equipped and is put on, the clock came
    // equipped from the save and is taken off.
    airport->ToggleEquipItem(shop->GetStoreItem("Prop_Clock"));
    EXPECT_EQ(ShownProps(), (std::vector<std::string>{"Prop_Bench", "Prop_Kiosk"}));
    EXPECT_EQ(Saved().airportSaveData.equipedObjectsIds,
              (std::vector<std::string>{"Prop_Bench", "Prop_Kiosk"}));
    EXPECT_EQ(Saved().airportSaveData.equipedColorId, "Color_Sunset");
    EXPECT_EQ(Saved().currentPartIndex, 2) << "the rest of the record is kept";

    // Checked last so that it covers the start, the purchase and both toggles. Each captured line
    // becomes a failure of its own, showing its text.
    for (Engine::LogKind kind :
         {Engine::LogKind::Warning, Engine::LogKind::Error, Engine::LogKind::Exception})
        for (const std::string& line : log.Texts(kind))
            ADD_FAILURE() << line;
}

} // namespace
