/*
 * Looks up a character's skin inventory by label, scanning the manager's handles in order.
 */
#include "game/metagame/GameSkinsManager.h"

#include "engine/data/ComponentRegistry.h"
#include "game/metagame/CharacterSkinInventory.h"

namespace MetaGame
{

CharacterSkinInventory* GameSkinsManager::GetCharacterInventory(TokisLabel label) const
{
    // A handle whose inventory is gone yields null and is skipped; with duplicates, the earlier
    // entry wins.
    for (const auto& handle : charactersInventories)
        if (CharacterSkinInventory* inventory = handle.Get(); inventory && inventory->tokisLabel == label)
            return inventory;
    return nullptr;
}

} // namespace MetaGame

TOKIS_COMPONENT(MetaGame::GameSkinsManager, "MetaGame.GameSkinsManager", 0);
