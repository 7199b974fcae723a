/*
 * Registers the airport button's class with the component registry as "GameUI.AirportButton".
 */
#include "game/screens/AirportButton.h"

#include "engine/data/ComponentRegistry.h"

TOKIS_COMPONENT(GameUI::AirportButton, "GameUI.AirportButton", 0);
