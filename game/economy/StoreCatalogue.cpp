/*
 * Answers lookups by walking the authored list and skipping references that give no product, so
 * the returned lists keep its order and hold no null.
 */
#include "game/economy/StoreCatalogue.h"

#include "engine/data/AssetTypeRegistry.h"

namespace Economy
{

std::vector<CatalogueProduct*> StoreCatalogue::Products() const
{
    std::vector<CatalogueProduct*> out;
    out.reserve(products.size());
    for (const auto& product : products)
        if (CatalogueProduct* p = product.Get()) out.push_back(p);
    return out;
}

std::vector<CatalogueProduct*> StoreCatalogue::GetProductsOfType(CatalogueProductType type) const
{
    std::vector<CatalogueProduct*> out;
    // `p` is tested first, because an entry without a product has no type to ask for.
    for (const auto& product : products)
        if (CatalogueProduct* p = product.Get(); p && p->ProductType() == type) out.push_back(p);
    return out;
}

CatalogueProduct* StoreCatalogue::GetProductWithId(const std::string& itemId) const
{
    // With duplicate ids the earlier entry wins and the later one cannot be reached by id.
    for (const auto& product : products)
        if (CatalogueProduct* p = product.Get(); p && p->productId == itemId) return p;
    return nullptr;
}

} // namespace Economy

TOKIS_ASSET(Economy::StoreCatalogue, "Economy.StoreCatalogue");
