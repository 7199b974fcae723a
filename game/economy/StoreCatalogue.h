#pragma once
// The list of catalogue products, in authored order. The products are shared asset instances, so
// a product found here is the very one every other scene and screen sees.

#include "engine/data/AssetRef.h"
#include "engine/data/SettingsAsset.h"
#include "game/economy/CatalogueProduct.h"

#include <string>
#include <vector>

namespace Economy
{

class StoreCatalogue : public Engine::SettingsAsset
{
public:
    std::vector<Engine::AssetRef<CatalogueProduct>> products;

    template <class V> void Fields(V& v) { v("products", products); }

    // The loaded products, in order (unset or destroyed entries left out).
    std::vector<CatalogueProduct*> Products() const;
    std::vector<CatalogueProduct*> GetProductsOfType(CatalogueProductType type) const;
    // The first product with exactly this id, or null.
    CatalogueProduct* GetProductWithId(const std::string& itemId) const;
};

} // namespace Economy
