/*
 * Runs AirportManager and its placed props together in a small scene and checks four outcomes: the
 * colour profile on the volume, the visible props, the stored JSON and the camera triggers.
 * AirportRig builds the store and the scene and lets start-up finish, so a test body begins with
 * an initialised manager. The cases cover loading with its fallbacks, toggling props, and trials
 * of props and colours.
 */
#include "game/metagame/AirportManager.h"

#include "engine/anim/Animator.h"
#include "engine/render/PostProcessVolume.h"
#include "game/metagame/AirportObject.h"
#include "game/metagame/testing/MetaGameFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace MetaGame;
using MetaGame::Testing::MetaGameWorld;
using MetaGame::Testing::Triggered;

// The economy with two colours and two props, and an airport scene: volume, camera animator,
// manager and one placed object per prop.
class AirportRig
{
public:
    // Takes the save text to start from, where an empty one stands for a first visit. The scene
    // root stays inactive until the handles are wired, so the components do not start with half
    // their references unset.
    explicit AirportRig(std::string saved = {}, bool withDefault = true) : w(std::move(saved))
    {
        day = w.AddColor("Color_Day");
        night = w.AddColor("Color_Night");
        bench = w.Add<Economy::CatalogueProductAirportProp>("Prop_Bench");
        plant = w.Add<Economy::CatalogueProductAirportProp>("Prop_Plant");
        w.Start();
        Engine::GameObject* root = w.world().CreateObject("Airport");
        root->SetActive(false);
        volume = root->AddComponent<Engine::PostProcessVolume>();
        camera = w.world().CreateObject("Camera", root)->AddComponent<Engine::Animator>();
        manager = root->AddComponent<AirportManager>();
        manager->postProcessingVolume = volume;
        manager->airportCamAnimator = camera;
        if (withDefault) manager->defaultColorItem.Set(day, "");
        manager->playerAccount = w.base.account;
        manager->storeManager = w.store;
        for (Economy::CatalogueProductAirportProp* prop : {bench, plant})
        {
            Engine::GameObject* placed = w.world().CreateObject(prop->productId, root);
            auto* object = placed->AddComponent<AirportObject>();
            object->referenceProduct.Set(prop, "");
            object->airportManager = manager;
            object->visuals = w.world().CreateObject("Visuals", placed);
            visuals.push_back(object->visuals.Get());
        }
        // Drops what the set-up logged, so the captured lines begin with the start of the airport
        // itself.
        log.Clear();
        root->SetActive(true);
        // Two frames let both waits finish: the manager's for the account, and the props' for the
        // manager.
        w.world().Frame(1.0 / 64);
        w.world().Frame(1.0 / 64);
    }

    // Cuts the airport record out of the whole save, from its key to the first closing brace. That
    // works because the record holds only a list of strings and one string, with no nested object.
    // If the key is absent, substr throws std::out_of_range.
    std::string StoredAirport()
    {
        const std::string text = w.base.Saved();
        const auto from = text.find("\"airportSaveData\":");
        return text.substr(from, text.find('}', from) - from + 1);
    }
    // Which props show: "Prop_Bench" shown -> "B", "Prop_Plant" -> "P".
    std::string Shown() const
    {
        // The order in visuals follows the constructor's loop, bench first and plant second.
        return std::string(visuals[0]->activeSelf() ? "B" : "") + (visuals[1]->activeSelf() ? "P" : "");
    }

    // Declared before the world, so it is built first and destroyed last.
    Engine::LogCapture log;
    MetaGameWorld w;
    Economy::CatalogueProductAirportColor* day = nullptr;
    Economy::CatalogueProductAirportColor* night = nullptr;
    Economy::CatalogueProductAirportProp* bench = nullptr;
    Economy::CatalogueProductAirportProp* plant = nullptr;
    Engine::PostProcessVolume* volume = nullptr;
    Engine::Animator* camera = nullptr;
    AirportManager* manager = nullptr;
    std::vector<Engine::GameObject*> visuals;
};

TEST(AirportManager, AFirstVisitShowsAndStoresTheDefaultColour)
{
    AirportRig rig;
    ASSERT_TRUE(rig.manager->Initialized());
    EXPECT_EQ(rig.manager->EquipedColor(), rig.day);
    // The day colour was added first, so its profile is at index 0.
    EXPECT_EQ(rig.volume->profile.get(), rig.w.profiles[0].get());
    // EquipColor presses once; the PreviewColor(nullptr) at its end shows the profile again
    // without a second trigger.
    EXPECT_EQ(Triggered(rig.log, "press"), 1);
    EXPECT_EQ(rig.StoredAirport(),
              R"("airportSaveData":{"equipedObjectsIds":[],"equipedColorId":"Color_Day"})");
    EXPECT_EQ(rig.Shown(), "");
}

TEST(AirportManager, ShowsTheSavedColourAndPropsOrFallsBackToTheDefault)
{
    // Pairs of the saved colour id and the colour expected on screen; only the first id names a
    // colour the store has.
    const struct
    {
        const char* saved;
        const char* shownColor;
    } cases[] = {
        {"Color_Night", "Color_Night"},
        {"Prop_Bench", "Color_Day"}, // a product of another kind
        {"Color_Gone", "Color_Day"},
        {"none", "Color_Day"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.saved);
        AirportRig rig(
            std::string(R"({"airportSaveData":{"equipedObjectsIds":["Prop_Plant"],"equipedColorId":")") +
            c.saved + "\"}}");
        ASSERT_TRUE(rig.manager->Initialized());
        ASSERT_NE(rig.manager->EquipedColor(), nullptr);
        EXPECT_EQ(rig.manager->EquipedColor()->ItemID(), c.shownColor);
        EXPECT_EQ(rig.volume->profile, rig.manager->EquipedColor()->VolumeProfile());
        // The stored colour becomes the one shown, so a fallback overwrites the saved id, while
        // the prop list comes through unchanged.
        EXPECT_EQ(rig.StoredAirport(),
                  std::string(R"("airportSaveData":{"equipedObjectsIds":["Prop_Plant"],"equipedColorId":")") +
                      c.shownColor + "\"}");
        EXPECT_EQ(rig.Shown(), "P");
        // Falling back to the default is a normal path; the error line is kept for the case with
        // no default at all.
        EXPECT_EQ(rig.log.Count(Engine::LogKind::Error), 0);
    }
}

TEST(AirportManager, NoDefaultColourAndNoSavedOneIsAnErrorLineNotACrash)
{
    AirportRig rig(
        R"({"airportSaveData":{"equipedObjectsIds":["Prop_Bench"],"equipedColorId":"Prop_Bench"}})",
        /*withDefault*/ false);
    // Start-up still completes without a colour; otherwise the props would wait forever and the
    // bench would not show.
    EXPECT_TRUE(rig.manager->Initialized());
    EXPECT_EQ(rig.manager->EquipedColor(), nullptr);
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Error, "no default colour is set"));
    EXPECT_EQ(rig.Shown(), "B");
    // Both calls end in ShowProfile with a null equipped colour, which returns early and leaves
    // the volume as it is.
    rig.manager->ToggleEquipItem(rig.plant);
    rig.manager->PreviewColor(nullptr);
    EXPECT_FALSE(rig.manager->IsItemEquiped(rig.day));
    // The new prop is stored, but the colour id is still the unusable "Prop_Bench", because
    // EquipColor did not run.
    EXPECT_EQ(
        rig.StoredAirport(),
        R"("airportSaveData":{"equipedObjectsIds":["Prop_Bench","Prop_Plant"],"equipedColorId":"Prop_Bench"})");
}

TEST(AirportManager, EquipAndUnequipPropsStoreTheListAfterEachStep)
{
    AirportRig rig;
    std::vector<std::string> changes;
    rig.manager->OnItemEquipStateChanged.Add([&](const std::string& id, bool on)
                                             { changes.push_back(id + (on ? " on" : " off")); });
    // The steps run on one rig, so each expected list builds on the one before: bench on, plant
    // on, bench off, plant off. New ids go to the end of the list.
    const struct
    {
        Economy::CatalogueProductAirportProp* prop;
        const char* stored;
        const char* shown;
    } steps[] = {
        {rig.bench, R"("airportSaveData":{"equipedObjectsIds":["Prop_Bench"],"equipedColorId":"Color_Day"})",
         "B"},
        {rig.plant,
         R"("airportSaveData":{"equipedObjectsIds":["Prop_Bench","Prop_Plant"],"equipedColorId":"Color_Day"})",
         "BP"},
        {rig.bench, R"("airportSaveData":{"equipedObjectsIds":["Prop_Plant"],"equipedColorId":"Color_Day"})",
         "P"},
        {rig.plant, R"("airportSaveData":{"equipedObjectsIds":[],"equipedColorId":"Color_Day"})", ""},
    };
    for (const auto& step : steps)
    {
        rig.manager->ToggleEquipItem(step.prop);
        EXPECT_EQ(rig.StoredAirport(), step.stored);
        EXPECT_EQ(rig.Shown(), step.shown);
    }
    // One event per toggle, in order, carrying the state after the change.
    EXPECT_EQ(changes, (std::vector<std::string>{"Prop_Bench on", "Prop_Plant on", "Prop_Bench off",
                                                 "Prop_Plant off"}));
    EXPECT_TRUE(rig.manager->equipedItemsIds.empty());
}

TEST(AirportManager, APropOnTrialShowsBesideTheEquippedOnes)
{
    AirportRig rig;
    rig.manager->ToggleEquipItem(rig.bench);
    // The preview event makes both props decide again: the bench stays because it is equipped, the
    // plant shows because the id is its own.
    rig.manager->PreviewProp("Prop_Plant");
    EXPECT_EQ(rig.Shown(), "BP");
    // No prop has this id, so the plant's trial ends and only the equipped bench is left.
    rig.manager->PreviewProp("NONE");
    EXPECT_EQ(rig.Shown(), "B");
}

TEST(AirportManager, AColourTrialEndsWithTheNextEquipWithoutASecondPress)
{
    AirportRig rig;
    // Removes the press made by equipping the default colour at start, so the counts below begin
    // at zero.
    rig.log.Clear();
    rig.manager->PreviewColor(rig.night);
    EXPECT_EQ(rig.volume->profile, rig.night->VolumeProfile());
    EXPECT_EQ(rig.manager->PreviewedColor(), rig.night);
    EXPECT_EQ(Triggered(rig.log, "press"), 1);

    // Toggling a prop ends with PreviewColor(nullptr), which brings the day profile back.
    rig.manager->ToggleEquipItem(rig.bench);
    EXPECT_EQ(rig.volume->profile, rig.day->VolumeProfile());
    EXPECT_EQ(rig.manager->PreviewedColor(), nullptr);
    EXPECT_EQ(Triggered(rig.log, "press"), 1) << "the restore fires no trigger";

    // Equipping the colour already worn presses and saves again.
    const int writes = rig.w.writes();
    rig.manager->PreviewColor(rig.night);
    rig.manager->EquipColor(rig.day);
    // One press so far, a second from the new preview and a third from EquipColor; the restore
    // inside EquipColor adds none.
    EXPECT_EQ(Triggered(rig.log, "press"), 3);
    // Only the equip writes to the save; the preview before it does not.
    EXPECT_EQ(rig.w.writes(), writes + 1);
    EXPECT_EQ(rig.manager->PreviewedColor(), nullptr);
    EXPECT_TRUE(rig.manager->IsItemEquiped(rig.day));
    EXPECT_FALSE(rig.manager->IsItemEquiped(rig.night));
}

} // namespace
