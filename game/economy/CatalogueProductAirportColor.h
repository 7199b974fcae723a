/*
 * A catalogue product that adds a post-process profile to the common fields.
 */
#pragma once

#include "engine/data/AssetRef.h"
#include "engine/render/PostProcessProfile.h"
#include "game/economy/CatalogueProduct.h"
#include "game/economy/IAirportColorItem.h"

namespace Economy
{

class CatalogueProductAirportColor : public CatalogueProduct, public virtual IAirportColorItem
{
public:
    Engine::AssetRef<Engine::PostProcessProfile> volumeProfile;

    template <class V> void Fields(V& v)
    {
        // Without this call the id, price and start flags of a colour item would not be visited.
        CatalogueProduct::Fields(v);
        v("volumeProfile", volumeProfile);
    }

    CatalogueProductType ProductType() const override { return CatalogueProductType::airportColor; }
    // The caller shares ownership, so the profile lives as long as the result is held.
    std::shared_ptr<Engine::PostProcessProfile> VolumeProfile() const override
    {
        return volumeProfile.Shared();
    }
};

} // namespace Economy
