/*
 * Registers the marker components under the type names by which template data refers to them, such
 * as "MetaGame.CharacterSkinObjectHat".
 */
#include "game/metagame/CharacterSkinObject.h"

#include "engine/data/ComponentRegistry.h"

TOKIS_COMPONENT(MetaGame::CharacterSkinObject, "MetaGame.CharacterSkinObject", 0);
TOKIS_COMPONENT(MetaGame::CharacterSkinObjectHat, "MetaGame.CharacterSkinObjectHat", 0);
TOKIS_COMPONENT(MetaGame::CharacterSkinObjectGlasses, "MetaGame.CharacterSkinObjectGlasses", 0);
