/*
 * Registers the button as a component; its behaviour comes from the SceneLoadButton template.
 */
#include "game/screens/LoadMainMenuButton.h"

#include "engine/data/ComponentRegistry.h"

TOKIS_COMPONENT(GameUI::LoadMainMenuButton, "GameUI.LoadMainMenuButton", 0);
