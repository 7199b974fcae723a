#pragma once
// Content rules of part scenes (scenes holding an Installers.LevelInstaller or a
// Gameplay.ChoicePartManager); other scenes are left alone.
// - The intro of every puzzle and the outcome of every correct option end by themselves: a
//   director is set, it has a timeline asset and its wrap mode is none (hold and loop never raise
//   the stopped event the puzzle waits for). Idle timelines and wrong outcomes may do as they like.
// - Every option's sprite name has at least 8 characters: the lost-puzzle event names the option
//   by the sprite name less its first 8.
// - The part whose sceneName is the scene's name, in the installed progression asset, counts as
//   many puzzles as the manager's currentActPuzzles holds.
// - The scene's name has exactly one "_"-separated piece containing "Part", followed after its
//   first 4 characters by a decimal number: the level installer's fallback reads the part from it.

#include "engine/data/ContentChecker.h"

namespace Gameplay
{

// The progression asset the application-wide context installs, relative to the content folder.
inline constexpr const char* kInstalledProgressionAsset = "Resources/Progression/ProgressionData.asset";

void AddPartSceneChecks(Engine::ContentChecker& checker);

} // namespace Gameplay
