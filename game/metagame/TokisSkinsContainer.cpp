/*
 * Keeps a model's hat and glasses in step with one inventory. Start finds the inventory through
 * the skins manager, draws it once and subscribes UpdateSkin, which leads through DrawWorn to the
 * two slot updates. Each slot update destroys the old object, spawns the new item's template under
 * its anchor and places it. The handles hatObject and glassesObject remember what is currently
 * shown, so the next update knows what to remove.
 */
#include "game/metagame/TokisSkinsContainer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/TemplateInstancer.h"
#include "game/economy/IGlassesItem.h"
#include "game/economy/IHatItem.h"
#include "game/metagame/CharacterSkinInventory.h"
#include "game/metagame/CharacterSkinObject.h"
#include "game/metagame/GameSkinsManager.h"

namespace MetaGame
{

namespace
{

// Instances the item's template under `anchor`; null (with an error line) when it cannot.
template <class Root>
Root* Spawn(Engine::World& world, const Engine::TemplateAsset* asset, Engine::GameObject* anchor,
            const Economy::IStoreItem& item)
{
    // Checked before the asset is dereferenced below. When both are missing, the message names the
    // template.
    if (!asset || !anchor)
    {
        Engine::Log::Error("'{0}' cannot be worn: {1}", item.ItemID(),
                           asset ? "the character has no anchor for it" : "it has no template");
        return nullptr;
    }
    Engine::GameObject* root = Engine::TemplateInstancer::Instantiate(world, *asset, anchor);
    Root* skin = root ? root->GetComponent<Root>() : nullptr;
    if (root && !skin)
    {
        Engine::Log::Error("'{0}' cannot be worn: its template's root is no {1}", item.ItemID(),
                           Engine::Detail::TypeName<Root>());
        // The instance already stands under the anchor, so it must be destroyed or it would stay
        // visible with no handle to remove it by.
        world.Destroy(root);
    }
    return skin;
}

} // namespace

void TokisSkinsContainer::Start()
{
    CharacterSkinInventory* found = skinsManager ? skinsManager->GetCharacterInventory(tokisLabel) : nullptr;
    if (!found)
    {
        Engine::Log::Error("TokisSkinsContainer on '{0}': character {1} has no inventory; it wears nothing",
                           gameObject().name(), static_cast<int>(tokisLabel));
        return;
    }
    // Must be set before UpdateSkin, because DrawWorn reads this member and not the argument.
    inventory = found;
    UpdateSkin(*found);
    // UpdateSkin is virtual, so binding the base method still runs a derived class's override.
    found->OnEquipmentUpdated.Add(this, &TokisSkinsContainer::UpdateSkin);
}

void TokisSkinsContainer::OnDestroy()
{
    // Null when Start found no inventory or the inventory went first; then there is nothing to
    // unsubscribe from.
    if (CharacterSkinInventory* owner = inventory.Get())
        owner->OnEquipmentUpdated.Remove(this, &TokisSkinsContainer::UpdateSkin);
}

void TokisSkinsContainer::UpdateSkin(CharacterSkinInventory&)
{
    DrawWorn();
}

void TokisSkinsContainer::DrawWorn()
{
    CharacterSkinInventory* worn = inventory.Get();
    if (!worn) return;
    UpdateHat(worn->EquipedHat());
    UpdateGlasses(worn->EquipedGlasses());
}

void TokisSkinsContainer::UpdateHat(Economy::IHatItem* hatItem)
{
    if (CharacterSkinObjectHat* old = hatObject.Get()) world().Destroy(&old->gameObject());
    // Cleared before the spawn, so an item that cannot be spawned leaves the slot empty instead of
    // a handle to the destroyed hat.
    hatObject = Engine::Handle<CharacterSkinObjectHat>();
    if (hatItem)
    {
        if (auto* skin =
                Spawn<CharacterSkinObjectHat>(world(), hatItem->HatTemplate(), hatContainer.Get(), *hatItem))
        {
            ApplyOffsetsToItem(skin->gameObject().transform(), *hatItem);
            hatObject = skin;
        }
    }
    // Runs for a null item too, which is why there is no early return as in UpdateGlasses: taking
    // the hat off has to show these objects again.
    for (const auto& object : disableWhenHat)
        if (Engine::GameObject* o = object.Get()) o->SetActive(hatItem == nullptr);
}

void TokisSkinsContainer::UpdateGlasses(Economy::IGlassesItem* glassesItem)
{
    if (CharacterSkinObjectGlasses* old = glassesObject.Get()) world().Destroy(&old->gameObject());
    glassesObject = Engine::Handle<CharacterSkinObjectGlasses>();
    if (!glassesItem) return;
    if (auto* skin = Spawn<CharacterSkinObjectGlasses>(world(), glassesItem->GlassesTemplate(),
                                                       glassesContainer.Get(), *glassesItem))
    {
        ApplyOffsetsToItem(skin->gameObject().transform(), *glassesItem);
        glassesObject = skin;
    }
}

void TokisSkinsContainer::ApplyOffsetsToItem(Engine::Transform& itemTransform,
                                             const Economy::ISpawnableSkinStoreItem& storeItem)
{
    // Depends on this model's label, so one item can sit differently on each character. The values
    // are local, hence relative to the anchor the item was spawned under.
    const Economy::SkinDisplacements place = storeItem.GetDisplacementsFor(tokisLabel);
    itemTransform.localPosition = place.positionOffsets;
    // Objects turn about the view axis only; the content check refuses turns about x and y.
    itemTransform.localRotationZ = place.rotationOffsets.z;
    itemTransform.localScale = place.localScale;
}

} // namespace MetaGame

// After the inventories, whose worn items they draw.
TOKIS_COMPONENT(MetaGame::TokisSkinsContainer, "MetaGame.TokisSkinsContainer", 0);
