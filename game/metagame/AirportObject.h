/*
 * Declares the component that ties one prop product to the object that displays it. The manager
 * arrives by injection, and its two events call the public handlers once Start's routine has
 * subscribed them.
 */
#pragma once
// One prop placed in the airport: its visuals show while the prop is equipped or on trial.

#include "engine/core/Component.h"
#include "engine/data/AssetRef.h"
#include "game/economy/CatalogueProductAirportProp.h"

#include <string>

namespace MetaGame
{

class AirportManager;

class AirportObject : public Engine::Component
{
public:
    Engine::AssetRef<Economy::CatalogueProductAirportProp> referenceProduct;
    // The object switched on and off; when it is gone, SetVisible does nothing.
    Engine::Handle<Engine::GameObject> visuals;
    Engine::Handle<AirportManager> airportManager;

    template <class V> void Fields(V& v)
    {
        v("referenceProduct", referenceProduct);
        v("visuals", visuals);
    }
    template <class I> void InjectFields(I& in) { in.Required("airportManager", airportManager); }

    void HandleItemEquipedStateChanged(const std::string& itemId, bool equipedOn);
    // Reacts to other props' ids too, since those end this one's trial.
    void HandleItemPreviewed(const std::string& itemId);

    void Start() override;

private:
    Engine::Routine Show_CR();
    void SetVisible(bool visible);
    bool IsMine(const std::string& itemId) const;
};

} // namespace MetaGame
