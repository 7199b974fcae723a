/*
 * Plain data that is compared member by member and visited by name through Fields.
 */
#pragma once
// The cosmetics one character wears.

#include <string>

namespace Progression
{

struct CharacterSkinInventorySaveData
{
    // Kept as an int, so lookups cast the enum first; 2 stands for wendle.
    int tokisLabel = 0; // the TokisLabel value
    std::string equipedHatId;
    std::string equipedGlassesId;
    friend bool operator==(const CharacterSkinInventorySaveData&,
                           const CharacterSkinInventorySaveData&) = default;

    template <class V> void Fields(V& v)
    {
        v("tokisLabel", tokisLabel);
        v("equipedHatId", equipedHatId);
        v("equipedGlassesId", equipedGlassesId);
    }
};

} // namespace Progression
