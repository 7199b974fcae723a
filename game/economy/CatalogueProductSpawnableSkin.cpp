/*
 * Finds a worn item's placement by a linear search over its entries.
 */
#include "game/economy/CatalogueProductSpawnableSkin.h"

namespace Economy
{

SkinDisplacements CatalogueProductSpawnableSkin::GetDisplacementsFor(::TokisLabel label) const
{
    for (const SkinDisplacements& entry : skinDisplacements)
        if (entry.tokisLabel == label) return entry;
    // The fallback still carries the label that was asked for.
    SkinDisplacements none;
    none.tokisLabel = label;
    return none;
}

} // namespace Economy
