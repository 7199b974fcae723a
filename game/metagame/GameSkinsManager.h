#pragma once
// Finds a character's inventory among the scene's.

#include "engine/core/Component.h"
#include "game/metagame/TokisLabel.h"

#include <vector>

namespace MetaGame
{

class CharacterSkinInventory;

class GameSkinsManager : public Engine::Component
{
public:
    std::vector<Engine::Handle<CharacterSkinInventory>> charactersInventories;

    template <class V> void Fields(V& v) { v("charactersInventories", charactersInventories); }

    // The first live inventory of the character, or null.
    CharacterSkinInventory* GetCharacterInventory(TokisLabel label) const;
};

} // namespace MetaGame
