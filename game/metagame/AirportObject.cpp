/*
 * Shows or hides one placed prop to match the manager. Start launches a coroutine that waits for
 * the manager to finish loading, sets the first visibility and then subscribes to equip and
 * preview events, which drive it from there on.
 */
#include "game/metagame/AirportObject.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/metagame/AirportManager.h"

namespace MetaGame
{

void AirportObject::Start()
{
    // Returning here skips the routine, so the object subscribes to nothing and its visuals are
    // not touched.
    if (!referenceProduct)
    {
        Engine::Log::Error("AirportObject on '{0}' has no prop product; it stays as authored",
                           gameObject().name());
        return;
    }
    StartRoutine(Show_CR());
}

Engine::Routine AirportObject::Show_CR()
{
    co_await Engine::WaitUntil(
        [this]
        {
            AirportManager* manager = airportManager.Get();
            return manager && manager->Initialized();
        });
    // No wait lies between this read and the subscriptions, so no equip change can slip in between
    // them.
    SetVisible(airportManager->IsItemEquiped(referenceProduct.Get()));
    // Never taken off: the props and the manager live and die with the scene.
    airportManager->OnItemEquipStateChanged.Add(this, &AirportObject::HandleItemEquipedStateChanged);
    airportManager->OnItemPreviewed.Add(this, &AirportObject::HandleItemPreviewed);
}

bool AirportObject::IsMine(const std::string& itemId) const
{
    const Economy::CatalogueProductAirportProp* product = referenceProduct.Get();
    return product && itemId == product->productId;
}

void AirportObject::HandleItemEquipedStateChanged(const std::string& itemId, bool equipedOn)
{
    if (IsMine(itemId)) SetVisible(equipedOn);
}

void AirportObject::HandleItemPreviewed(const std::string& itemId)
{
    AirportManager* manager = airportManager.Get();
    // Decided afresh on each preview, so a prop whose trial was replaced by another hides again
    // unless it is equipped.
    SetVisible((manager && manager->IsItemEquiped(referenceProduct.Get())) || IsMine(itemId));
}

void AirportObject::SetVisible(bool visible)
{
    if (Engine::GameObject* object = visuals.Get()) object->SetActive(visible);
}

} // namespace MetaGame

TOKIS_COMPONENT(MetaGame::AirportObject, "MetaGame.AirportObject", 0);
