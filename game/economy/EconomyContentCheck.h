#pragma once
// Content rules of the catalogue and of the scenes that use it:
// - in a catalogue: every product present, ids unique, prices not negative; a hat or glasses item
//   has a template whose root carries its kind's marker (MetaGame.CharacterSkinObjectHat or
//   ...Glasses) and turns only about the view axis; a colour item has a volume profile;
// - in a scene: an airport manager's default colour and every airport prop's product are items of
//   the catalogue of a store manager of the same scene.

#include "engine/data/ContentChecker.h"

namespace Economy
{

void AddEconomyChecks(Engine::ContentChecker& checker);

} // namespace Economy
