#pragma once

#include "game/metagame/TokisLabel.h"
#include "game/progression/CharacterSkinInventorySaveData.h"

#include <vector>

namespace Progression
{

struct GameSkinsSaveData
{
    std::vector<CharacterSkinInventorySaveData> charactersInventories; // at most one entry per character
    friend bool operator==(const GameSkinsSaveData&, const GameSkinsSaveData&) = default;

    // The character's entry, appended when it has none. The reference stays valid until the
    // next entry is appended.
    CharacterSkinInventorySaveData& GetCharacterInventorySaveData(TokisLabel label)
    {
        for (auto& entry : charactersInventories)
            if (entry.tokisLabel == static_cast<int>(label)) return entry;
        CharacterSkinInventorySaveData entry;
        entry.tokisLabel = static_cast<int>(label);
        charactersInventories.push_back(entry);
        return charactersInventories.back();
    }

    template <class V> void Fields(V& v) { v("charactersInventories", charactersInventories); }
};

} // namespace Progression
