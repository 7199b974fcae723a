/*
 * Adds previews and equip animations to the character model of its base class. The base's Start
 * calls UpdateSkin once and then binds it to the inventory's equipment event, so the override here
 * serves both. Previews go straight to the slot updates, so drawing the worn items again is enough
 * to undo them.
 */
#include "game/metagame/StoreTokisSkinContainer.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "game/economy/IGlassesItem.h"
#include "game/economy/IHatItem.h"
#include "game/metagame/CharacterSkinInventory.h"
#include "game/metagame/GameSkinsManager.h"

#include <string>

namespace MetaGame
{

void StoreTokisSkinContainer::UpdateSkin(CharacterSkinInventory&)
{
    DrawWorn();
    if (initiAnimation)
    {
        initiAnimation = false; // the first draw, at start, plays nothing
        return;
    }
    // Keeps an empty or negative range from reaching the random pick.
    if (animations <= 0)
    {
        Engine::Log::Error("StoreTokisSkinContainer on '{0}' has {1} equip animations; none is played",
                           gameObject().name(), animations);
        return;
    }
    const int n = Engine::Random::Shared().Range(0, animations);
    if (Engine::Animator* animator = storeTokiAnimator.Get())
        animator->SetTrigger("equiped_" + std::to_string(n));
}

void StoreTokisSkinContainer::PreviewItem(Economy::IStoreItem* skin, CharacterSkinInventory&)
{
    // Undoes an earlier preview first: trying a hat after glasses shows the worn glasses again,
    // not the tried ones.
    DrawWorn();
    if (!skin) return;
    if (skin->ProductType() == Economy::CatalogueProductType::glasses)
        UpdateGlasses(dynamic_cast<Economy::IGlassesItem*>(skin));
    else if (skin->ProductType() == Economy::CatalogueProductType::hat)
        UpdateHat(dynamic_cast<Economy::IHatItem*>(skin));
}

void StoreTokisSkinContainer::ClearPreview()
{
    DrawWorn();
}

void StoreTokisSkinContainer::ClearHatPreview()
{
    // Redraws the hat slot alone, so glasses on trial stay on.
    if (CharacterSkinInventory* worn = inventory.Get()) UpdateHat(worn->EquipedHat());
}

void StoreTokisSkinContainer::ClearGlassesPreview()
{
    if (CharacterSkinInventory* worn = inventory.Get()) UpdateGlasses(worn->EquipedGlasses());
}

} // namespace MetaGame

TOKIS_COMPONENT(MetaGame::StoreTokisSkinContainer, "MetaGame.StoreTokisSkinContainer", 0);
