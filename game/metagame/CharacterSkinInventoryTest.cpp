/*
 * Checks what a character wears from the save record through to the spawned models. SkinsRig sets
 * up a store with two hats and one pair of glasses; Build then adds the inventories and one model,
 * whose container type the test picks. The inventory tests look at stored JSON, write counts and
 * events, while the container tests look at the objects under the hat and glasses anchors. Build
 * has to run before a test uses the inventories or anchors.
 */
#include "game/metagame/CharacterSkinInventory.h"

#include "engine/anim/Animator.h"
#include "game/metagame/CharacterSkinObject.h"
#include "game/metagame/GameSkinsManager.h"
#include "game/metagame/StoreTokisSkinContainer.h"
#include "game/metagame/TokisSkinsContainer.h"
#include "game/metagame/testing/MetaGameFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace MetaGame;
using Economy::SkinDisplacements;
using MetaGame::Testing::MetaGameWorld;
using MetaGame::Testing::Triggered;

// The economy, one inventory per character given, and a character model of `T` for the first.
class SkinsRig
{
public:
    // Only the cap gets an offset entry, and only for pockle. The crown has none, and other
    // characters wearing the cap find no entry of their own.
    explicit SkinsRig(std::string saved = {}) : w(std::move(saved))
    {
        SkinDisplacements pockle;
        pockle.tokisLabel = TokisLabel::pockle;
        pockle.positionOffsets = {0, 0.5f, 0};
        pockle.rotationOffsets = {0, 0, 15};
        pockle.localScale = {2, 2, 1};
        cap = w.AddHat("Hat_Cap", {pockle});
        crown = w.AddHat("Hat_Crown");
        round = w.AddGlasses("Glasses_Round");
        w.Start();
    }

    // Creates one inventory per label, in the order given, and a single model for the character
    // `model`. The labels may repeat or leave out the model's character, which is how the tests
    // reach the duplicate and the missing inventory.
    template <class T = TokisSkinsContainer>
    T* Build(std::vector<TokisLabel> inventories, TokisLabel model = TokisLabel::pockle)
    {
        Engine::GameObject* root = w.world().CreateObject("Characters");
        // Kept inactive until everything is wired, so that inventories and model start with their
        // references set.
        root->SetActive(false);
        skins = root->AddComponent<GameSkinsManager>();
        for (TokisLabel label : inventories)
        {
            auto* inventory = root->AddComponent<CharacterSkinInventory>();
            inventory->tokisLabel = label;
            inventory->playerAccount = w.base.account;
            inventory->storeManager = w.store;
            skins->charactersInventories.emplace_back(inventory);
            this->inventories.push_back(inventory);
        }
        Engine::GameObject* body = w.world().CreateObject("Model", root);
        T* container = body->AddComponent<T>();
        container->tokisLabel = model;
        container->skinsManager = skins;
        hatAnchor = w.world().CreateObject("HatAnchor", body);
        glassesAnchor = w.world().CreateObject("GlassesAnchor", body);
        hair = w.world().CreateObject("Hair", body);
        container->hatContainer = hatAnchor;
        container->glassesContainer = glassesAnchor;
        container->disableWhenHat = {hair};
        root->SetActive(true);
        w.world().Frame(1.0 / 64);
        return container;
    }

    std::string SavedEntries() { return Engine::Json::ToText(w.Saved().gameSkinsSaveData); }
    // Gives the first child not yet marked for destruction, or null. A replaced item can stay
    // under the anchor until the next frame, so taking the first child blindly could return the
    // old hat.
    Engine::GameObject* WornUnder(Engine::GameObject* anchor)
    {
        for (std::size_t i = 0; i < anchor->childCount(); ++i)
            if (!anchor->child(i)->IsDestroyMarked()) return anchor->child(i);
        return nullptr;
    }

    MetaGameWorld w;
    Economy::CatalogueProductHat* cap = nullptr;
    Economy::CatalogueProductHat* crown = nullptr;
    Economy::CatalogueProductGlasses* round = nullptr;
    GameSkinsManager* skins = nullptr;
    // Filled by Build in the order of its labels, so index 0 is the first one given.
    std::vector<CharacterSkinInventory*> inventories;
    Engine::GameObject* hatAnchor = nullptr;
    Engine::GameObject* glassesAnchor = nullptr;
    Engine::GameObject* hair = nullptr;
};

TEST(CharacterSkinInventory, WearsTheSavedItemsOfTheRightKindOnly)
{
    // The second row uses ids that exist in the store but swaps them between the slots, so the
    // lookup succeeds and the cast to the slot's kind fails. The third has an id the store lacks
    // and an empty one.
    const struct
    {
        const char* hat;
        const char* glasses;
        bool wearsHat;
        bool wearsGlasses;
    } cases[] = {
        {"Hat_Cap", "Glasses_Round", true, true},
        {"Glasses_Round", "Hat_Cap", false, false}, // ids of the other kind
        {"Hat_Gone", "", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hat);
        // The label is stored as a number, and 1 is pockle, the character built below.
        SkinsRig rig(
            std::string(
                R"({"gameSkinsSaveData":{"charactersInventories":[{"tokisLabel":1,"equipedHatId":")") +
            c.hat + R"(","equipedGlassesId":")" + c.glasses + R"("}]}})");
        rig.Build({TokisLabel::pockle});
        CharacterSkinInventory* pockle = rig.inventories[0];
        EXPECT_EQ(pockle->EquipedHat() != nullptr, c.wearsHat);
        EXPECT_EQ(pockle->EquipedGlasses() != nullptr, c.wearsGlasses);
        // The model has already drawn the loaded hat, so the inventory was ready before the
        // model's first draw.
        EXPECT_EQ(rig.WornUnder(rig.hatAnchor) != nullptr, c.wearsHat);
    }
}

TEST(CharacterSkinInventory, ARealEquipSavesAndAPreviewNeverDoes)
{
    SkinsRig rig;
    rig.Build({TokisLabel::pockle});
    CharacterSkinInventory* pockle = rig.inventories[0];
    int updates = 0;
    // Adds one only when the event passes this very inventory.
    pockle->OnEquipmentUpdated.Add([&](CharacterSkinInventory& i) { updates += &i == pockle; });

    pockle->EquipHat(rig.cap, false);
    EXPECT_EQ(
        rig.SavedEntries(),
        R"({"charactersInventories":[{"tokisLabel":1,"equipedHatId":"Hat_Cap","equipedGlassesId":""}]})");
    EXPECT_EQ(updates, 1);

    // A preview changes what is shown in memory only.
    const int writes = rig.w.writes();
    pockle->EquipGlasses(rig.round, true);
    pockle->EquipHat(rig.crown, true);
    // The getter returns the item on trial, while the write count and the event count stay where
    // they were.
    EXPECT_EQ(pockle->EquipedGlasses(), rig.round);
    EXPECT_EQ(rig.w.writes(), writes);
    EXPECT_EQ(updates, 1);

    // The next real equip stores what is really worn, not the items on trial.
    pockle->EquipHat(nullptr, false);
    // The hat was really taken off, and the glasses are stored as empty although the round ones
    // are still on trial.
    EXPECT_EQ(rig.SavedEntries(),
              R"({"charactersInventories":[{"tokisLabel":1,"equipedHatId":"","equipedGlassesId":""}]})");
    pockle->EquipGlasses(rig.round, false);
    EXPECT_EQ(
        rig.SavedEntries(),
        R"({"charactersInventories":[{"tokisLabel":1,"equipedHatId":"","equipedGlassesId":"Glasses_Round"}]})");
    // Three real equips were made: the cap, the empty hat and the round glasses. The two previews
    // add nothing.
    EXPECT_EQ(updates, 3);
}

TEST(TokisSkinsContainer, SpawnsTheWornHatAtTheCharactersOffsets)
{
    SkinsRig rig;
    TokisSkinsContainer* model = rig.Build({TokisLabel::pockle});
    EXPECT_EQ(rig.WornUnder(rig.hatAnchor), nullptr);
    EXPECT_TRUE(rig.hair->activeSelf());

    // The model redraws during this call, through the inventory's event, so no frame is needed
    // before looking for the hat.
    rig.inventories[0]->EquipHat(rig.cap, false);
    Engine::GameObject* hat = rig.WornUnder(rig.hatAnchor);
    ASSERT_NE(hat, nullptr);
    ASSERT_NE(model->hatObject.Get(), nullptr);
    // hatObject is a component on the spawned object, so its owner must be the child found under
    // the anchor.
    EXPECT_EQ(&model->hatObject->gameObject(), hat);
    // Position, rotation and scale are the values of the cap's pockle entry in the rig.
    EXPECT_EQ(hat->transform().localPosition, (Engine::Vec3{0, 0.5f, 0}));
    EXPECT_EQ(hat->transform().localRotationZ, 15);
    EXPECT_EQ(hat->transform().localScale, (Engine::Vec3{2, 2, 1}));
    EXPECT_FALSE(rig.hair->activeSelf());

    // Another hat replaces it; taking it off shows the hair again.
    rig.inventories[0]->EquipHat(rig.crown, false);
    // The frame clears the replaced hat away; after it exactly one child may remain, the crown.
    rig.w.world().Frame(1.0 / 64);
    ASSERT_EQ(rig.hatAnchor->childCount(), 1u);
    rig.inventories[0]->EquipHat(nullptr, false);
    rig.w.world().Frame(1.0 / 64);
    EXPECT_EQ(rig.hatAnchor->childCount(), 0u);
    EXPECT_TRUE(rig.hair->activeSelf());

    rig.inventories[0]->EquipGlasses(rig.round, false);
    EXPECT_NE(rig.WornUnder(rig.glassesAnchor), nullptr);
    EXPECT_TRUE(rig.hair->activeSelf()) << "glasses hide nothing";
}

// A character with no entry of its own sits at the anchor's origin, unturned, at unit scale; with
// two inventories of one character the first serves.
TEST(TokisSkinsContainer, NoOffsetsForAnotherCharacterAndTheFirstInventoryServes)
{
    SkinsRig rig;
    // Two inventories for wendle, who has no offset entry on the cap.
    TokisSkinsContainer* model = rig.Build({TokisLabel::wendle, TokisLabel::wendle}, TokisLabel::wendle);
    EXPECT_EQ(model->inventory.Get(), rig.inventories[0]);
    // The model listens to the first inventory only, so a hat equipped on the second does not
    // reach the anchor.
    rig.inventories[1]->EquipHat(rig.cap, false);
    EXPECT_EQ(rig.WornUnder(rig.hatAnchor), nullptr) << "the second inventory draws nothing";
    rig.inventories[0]->EquipHat(rig.cap, false);
    Engine::GameObject* hat = rig.WornUnder(rig.hatAnchor);
    ASSERT_NE(hat, nullptr);
    // Zero offset, no turn and unit scale are used in place of a missing entry.
    EXPECT_EQ(hat->transform().localPosition, (Engine::Vec3{0, 0, 0}));
    EXPECT_EQ(hat->transform().localRotationZ, 0);
    EXPECT_EQ(hat->transform().localScale, (Engine::Vec3{1, 1, 1}));
}

TEST(TokisSkinsContainer, ACharacterWithNoInventoryIsAnErrorLine)
{
    SkinsRig rig;
    // Capturing starts before Build, because the error is logged while the model starts.
    Engine::LogCapture log;
    // The only inventory belongs to quibb, so the search for farro finds nothing and the handle
    // stays empty.
    TokisSkinsContainer* model = rig.Build({TokisLabel::quibb}, TokisLabel::farro);
    EXPECT_FALSE(model->inventory.Alive());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "has no inventory"));
}

TEST(StoreTokisSkinContainer, PlaysARandomEquipAnimationOnEveryRedrawButTheFirst)
{
    SkinsRig rig;
    Engine::GameObject* animated = rig.w.world().CreateObject("Animated");
    auto* animator = animated->AddComponent<Engine::Animator>();
    Engine::LogCapture log;
    auto* model = rig.Build<StoreTokisSkinContainer>({TokisLabel::pockle});
    model->storeTokiAnimator = animator;
    rig.w.world().Frame(1.0 / 64);
    EXPECT_FALSE(model->initiAnimation);
    int fired = 0;
    // The choice is random, so the counts of equiped_0 to equiped_6 are added up instead of
    // expecting one particular trigger.
    for (int n = 0; n < 7; ++n)
        fired += Triggered(log, "equiped_" + std::to_string(n));
    EXPECT_EQ(fired, 0) << "the first draw plays nothing";

    // Even steps take the hat off and odd steps put the cap on. The first step changes nothing, as
    // no hat was worn, yet it still redraws and plays, which makes 20 animations for 20 calls.
    for (int i = 0; i < 20; ++i)
        rig.inventories[0]->EquipHat(i % 2 ? rig.cap : nullptr, false);
    // The log was not cleared, so this counts from the beginning again; the sum is right because
    // the first count was zero.
    for (int n = 0; n < 7; ++n)
        fired += Triggered(log, "equiped_" + std::to_string(n));
    EXPECT_EQ(fired, 20);

    // With no animation to choose from, a redraw must report an error and log no warning.
    model->animations = 0;
    log.Clear();
    rig.inventories[0]->EquipHat(rig.crown, false);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "has 0 equip animations"));
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0);
}

TEST(StoreTokisSkinContainer, APreviewShowsTheItemWithoutTouchingTheInventory)
{
    SkinsRig rig;
    auto* model = rig.Build<StoreTokisSkinContainer>({TokisLabel::pockle});
    CharacterSkinInventory* pockle = rig.inventories[0];
    pockle->EquipHat(rig.cap, false);
    // Taken after the real equip, so any later write would come from the previews.
    const int writes = rig.w.writes();

    // The preview goes through the model and not through EquipHat, so the inventory keeps its own
    // items.
    model->PreviewItem(rig.round, *pockle);
    EXPECT_NE(rig.WornUnder(rig.glassesAnchor), nullptr);
    model->PreviewItem(rig.crown, *pockle);
    // Lets the objects of the earlier preview be removed before the anchors are checked.
    rig.w.world().Frame(1.0 / 64);
    EXPECT_EQ(rig.WornUnder(rig.glassesAnchor), nullptr) << "a new preview clears the earlier one";
    ASSERT_NE(rig.WornUnder(rig.hatAnchor), nullptr);
    EXPECT_EQ(rig.WornUnder(rig.hatAnchor)->name(), "Hat_Crown");
    // The model shows the crown while the inventory still reports the cap, its last real equip.
    EXPECT_EQ(pockle->EquipedHat(), rig.cap);

    // Ending the preview draws the inventory's items again, so the cap returns without another
    // equip.
    model->ClearPreview();
    rig.w.world().Frame(1.0 / 64);
    ASSERT_NE(rig.WornUnder(rig.hatAnchor), nullptr);
    EXPECT_EQ(rig.WornUnder(rig.hatAnchor)->name(), "Hat_Cap");
    EXPECT_EQ(rig.w.writes(), writes);
}

} // namespace
