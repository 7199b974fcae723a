/*
 * Keeps the airport's equipped props and colour in step with the player account, the scene volume
 * and the placed props. Start only launches a coroutine, which waits for the account, equips the
 * saved or default colour and copies the saved prop ids. After that, toggles and colour equips
 * write to the account as they happen, while previews change only what is shown.
 */
#include "game/metagame/AirportManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/PostProcessVolume.h"
#include "game/economy/GameStoreManager.h"
#include "game/progression/PlayerAccount.h"

#include <algorithm>

namespace MetaGame
{

void AirportManager::Start()
{
    StartRoutine(Initialize_CR());
}

Engine::Routine AirportManager::Initialize_CR()
{
    co_await Engine::WaitUntil([this] { return PlayerAccount::IfLoaded(playerAccount) != nullptr; });
    const std::string savedId = playerAccount->GetAirportEquipedColor();
    Economy::GameStoreManager* store = storeManager.Get();
    // A dynamic_cast of null gives null, so a lost store, an unknown id and a product of another
    // kind all reach the default colour the same way.
    auto* color = dynamic_cast<Economy::IAirportColorItem*>(store ? store->GetStoreItem(savedId) : nullptr);
    if (!color) color = defaultColorItem.Get();
    if (color)
        EquipColor(color);
    else
        Engine::Log::Error("AirportManager on '{0}': the saved colour '{1}' names no colour item and no "
                           "default colour is set; no colour is shown",
                           gameObject().name(), savedId);
    equipedItemsIds = playerAccount->GetAirportEquipedItems();
    // Set last, because the placed props wait for this flag before they read the equipped list.
    initialized_ = true;
}

bool AirportManager::IsItemEquiped(const Economy::IStoreItem* item) const
{
    if (!item) return false;
    if (item->ProductType() == Economy::CatalogueProductType::airportProp)
        return std::find(equipedItemsIds.begin(), equipedItemsIds.end(), item->ItemID()) !=
               equipedItemsIds.end();
    // The cast to the shared base comes first, so both sides of the comparison point at the same
    // part of the object.
    return equipedColor_ && static_cast<const Economy::IStoreItem*>(equipedColor_) == item;
}

void AirportManager::ToggleEquipItem(const Economy::IStoreItem* item)
{
    if (!item) return;
    const std::string id = item->ItemID();
    const bool equip = !IsItemEquiped(item);
    playerAccount->EquipAirportProp(id, equip);
    auto it = std::find(equipedItemsIds.begin(), equipedItemsIds.end(), id);
    if (equip && it == equipedItemsIds.end())
        equipedItemsIds.push_back(id);
    else if (!equip && it != equipedItemsIds.end())
        equipedItemsIds.erase(it);
    // Raised after the list has changed, so a listener that calls IsItemEquiped gets the new
    // state.
    OnItemEquipStateChanged(id, equip);
    PreviewColor(nullptr);
}

void AirportManager::PreviewProp(const std::string& itemId)
{
    OnItemPreviewed(itemId);
    PreviewColor(nullptr);
}

void AirportManager::PreviewColor(Economy::IAirportColorItem* item)
{
    // Only a real preview presses; null puts the equipped colour back without moving the camera
    // animator.
    if (item)
    {
        ShowProfile(item);
        Press();
    }
    else
        ShowProfile(equipedColor_);
    previewedColor_ = item;
}

void AirportManager::EquipColor(Economy::IAirportColorItem* item)
{
    if (!item)
    {
        Engine::Log::Error("AirportManager.EquipColor: no colour to equip");
        return;
    }
    Press();
    equipedColor_ = item;
    ShowProfile(item);
    playerAccount->EquipAirportColor(item->ItemID());
    // Clears previewedColor_, so equipping also ends a running trial.
    PreviewColor(nullptr);
}

void AirportManager::ShowProfile(const Economy::IAirportColorItem* item)
{
    if (!item) return;
    if (Engine::PostProcessVolume* volume = postProcessingVolume.Get())
        volume->profile = item->VolumeProfile();
}

void AirportManager::Press()
{
    if (Engine::Animator* animator = airportCamAnimator.Get()) animator->SetTrigger(kPressTrigger);
}

} // namespace MetaGame

TOKIS_COMPONENT(MetaGame::AirportManager, "MetaGame.AirportManager", 0);
