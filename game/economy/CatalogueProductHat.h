/*
 * A wearable product that adds the template of the hat to the per-character placements of its
 * base.
 */
#pragma once

#include "engine/data/AssetRef.h"
#include "engine/data/TemplateAsset.h"
#include "game/economy/CatalogueProductSpawnableSkin.h"
#include "game/economy/IHatItem.h"

namespace Economy
{

class CatalogueProductHat : public CatalogueProductSpawnableSkin, public virtual IHatItem
{
public:
    Engine::AssetRef<Engine::TemplateAsset> hatTemplate;

    template <class V> void Fields(V& v)
    {
        // Keeps the placements and the common product fields in the visit; hatTemplate alone would
        // drop them.
        CatalogueProductSpawnableSkin::Fields(v);
        v("hatTemplate", hatTemplate);
    }

    CatalogueProductType ProductType() const override { return CatalogueProductType::hat; }
    // Null when no template is set.
    const Engine::TemplateAsset* HatTemplate() const override { return hatTemplate.Get(); }
};

} // namespace Economy
