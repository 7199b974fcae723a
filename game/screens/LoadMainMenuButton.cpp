#include "game/screens/LoadMainMenuButton.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/GameSceneManager.h"

namespace GameUI
{

void LoadMainMenuButton::ButtonClickedActions()
{
    if (GameSceneManager* scenes = gameSceneManager.Get()) scenes->LoadMainMenu();
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::LoadMainMenuButton, "GameUI.LoadMainMenuButton", 0);
