#include "game/screens/AirportButton.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/GameSceneManager.h"

namespace GameUI
{

void AirportButton::ButtonClickedActions()
{
    if (GameSceneManager* scenes = gameSceneManager.Get()) scenes->LoadAirport();
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::AirportButton, "GameUI.AirportButton", 0);
