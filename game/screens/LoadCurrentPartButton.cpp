/*
 * On a click, asks the progression manager for the current part's index, looks up that part's data
 * and passes it to the scene manager with 0 as the starting puzzle. If either manager is gone, the
 * click does nothing.
 */
#include "game/screens/LoadCurrentPartButton.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/GameSceneManager.h"
#include "game/progression/ProgressionManager.h"

namespace GameUI
{

void LoadCurrentPartButton::ButtonClickedActions()
{
    GameSceneManager* scenes = gameSceneManager.Get();
    Progression::ProgressionManager* progression = progressionManager.Get();
    if (!scenes || !progression) return;
    scenes->LoadPart(progression->GetPartData(progression->CurrentPartIndex()), 0);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::LoadCurrentPartButton, "GameUI.LoadCurrentPartButton", 0);
