#include "game/screens/LoadSkinStoreButton.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/GameSceneManager.h"

namespace GameUI
{

void LoadSkinStoreButton::ButtonClickedActions()
{
    if (GameSceneManager* scenes = gameSceneManager.Get()) scenes->LoadSkinStore();
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::LoadSkinStoreButton, "GameUI.LoadSkinStoreButton", 0);
