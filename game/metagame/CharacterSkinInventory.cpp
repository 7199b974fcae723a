/*
 * Turns the saved hat and glasses ids into store items at start, then keeps two pointers per slot:
 * the item shown, which a preview may change, and the item worn, which is what gets saved.
 */
#include "game/metagame/CharacterSkinInventory.h"

#include "engine/data/ComponentRegistry.h"
#include "game/economy/GameStoreManager.h"
#include "game/economy/IGlassesItem.h"
#include "game/economy/IHatItem.h"
#include "game/progression/PlayerAccount.h"

namespace MetaGame
{

namespace
{
const std::string& IdOf(const Economy::IStoreItem* item)
{
    // Static, so the reference returned for a null item outlives the call.
    static const std::string none;
    return item ? item->ItemID() : none;
}
} // namespace

void CharacterSkinInventory::Start()
{
    const Progression::CharacterSkinInventorySaveData& saved =
        playerAccount->GetCharacterSkinInventorySaveData(tokisLabel);
    const Economy::GameStoreManager* store = storeManager.Get();
    // An id of another kind of product fails the cast and leaves the slot empty.
    if (!saved.equipedHatId.empty() && store)
        equipedHat_ = dynamic_cast<Economy::IHatItem*>(store->GetStoreItem(saved.equipedHatId));
    if (!saved.equipedGlassesId.empty() && store)
        equipedGlasses_ = dynamic_cast<Economy::IGlassesItem*>(store->GetStoreItem(saved.equipedGlassesId));
    wornHat_ = equipedHat_;
    wornGlasses_ = equipedGlasses_;
}

void CharacterSkinInventory::EquipHat(Economy::IHatItem* hat, bool isPreview)
{
    equipedHat_ = hat;
    if (isPreview) return;
    wornHat_ = hat;
    SaveAndAnnounce();
}

void CharacterSkinInventory::EquipGlasses(Economy::IGlassesItem* glasses, bool isPreview)
{
    equipedGlasses_ = glasses;
    if (isPreview) return;
    wornGlasses_ = glasses;
    SaveAndAnnounce();
}

void CharacterSkinInventory::SaveAndAnnounce()
{
    // Listeners run before the save and can already read the new item through the getters.
    OnEquipmentUpdated(*this);
    // Both slots are stored together from the worn pointers, so equipping a hat while glasses are
    // on trial stores the earlier glasses.
    if (PlayerAccount* account = playerAccount.Get())
        account->SaveCharacterInventory(tokisLabel, IdOf(wornHat_), IdOf(wornGlasses_));
}

} // namespace MetaGame

// Before the character models, which draw what their inventory wears when they start.
TOKIS_COMPONENT(MetaGame::CharacterSkinInventory, "MetaGame.CharacterSkinInventory", -10);
