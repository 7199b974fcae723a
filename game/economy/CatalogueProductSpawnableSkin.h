#pragma once
// The items a character wears: per-character placement under the character's anchor.

#include "game/economy/CatalogueProduct.h"
#include "game/economy/ISpawnableSkinStoreItem.h"

#include <vector>

namespace Economy
{

class CatalogueProductSpawnableSkin : public CatalogueProduct, public virtual ISpawnableSkinStoreItem
{
public:
    std::vector<SkinDisplacements> skinDisplacements;

    template <class V> void Fields(V& v)
    {
        CatalogueProduct::Fields(v);
        v("skinDisplacements", skinDisplacements);
    }

    // The first entry for the character; without one, no offset, no rotation and unit scale.
    SkinDisplacements GetDisplacementsFor(::TokisLabel label) const override;

protected:
    CatalogueProductSpawnableSkin() = default;
};

} // namespace Economy
