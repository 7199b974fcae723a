/*
 * A wearable product that adds the template of the glasses to the per-character placements of its
 * base.
 */
#pragma once

#include "engine/data/AssetRef.h"
#include "engine/data/TemplateAsset.h"
#include "game/economy/CatalogueProductSpawnableSkin.h"
#include "game/economy/IGlassesItem.h"

namespace Economy
{

class CatalogueProductGlasses : public CatalogueProductSpawnableSkin, public virtual IGlassesItem
{
public:
    Engine::AssetRef<Engine::TemplateAsset> glassesTemplate;

    template <class V> void Fields(V& v)
    {
        // The base visits the placements and, through its own base, the common product fields.
        CatalogueProductSpawnableSkin::Fields(v);
        v("glassesTemplate", glassesTemplate);
    }

    CatalogueProductType ProductType() const override { return CatalogueProductType::glasses; }
    // Null when no template is set.
    const Engine::TemplateAsset* GlassesTemplate() const override { return glassesTemplate.Get(); }
};

} // namespace Economy
