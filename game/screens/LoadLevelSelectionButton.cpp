/*
 * Forwards a click to the scene manager's LoadLevelSelection; if the manager is gone, the click
 * does nothing.
 */
#include "game/screens/LoadLevelSelectionButton.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/GameSceneManager.h"

namespace GameUI
{

void LoadLevelSelectionButton::ButtonClickedActions()
{
    if (GameSceneManager* scenes = sceneManager.Get()) scenes->LoadLevelSelection();
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::LoadLevelSelectionButton, "GameUI.LoadLevelSelectionButton", 0);
