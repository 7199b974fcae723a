/*
 * Registers the button as a component; its click behaviour is inherited from SceneLoadButton.
 */
#include "game/screens/LoadSkinStoreButton.h"

#include "engine/data/ComponentRegistry.h"

TOKIS_COMPONENT(GameUI::LoadSkinStoreButton, "GameUI.LoadSkinStoreButton", 0);
