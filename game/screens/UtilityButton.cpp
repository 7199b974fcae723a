/*
 * Registers the button as a component under the name "GameUI.UtilityButton".
 */
#include "game/screens/UtilityButton.h"

#include "engine/data/ComponentRegistry.h"

TOKIS_COMPONENT(GameUI::UtilityButton, "GameUI.UtilityButton", 0);
