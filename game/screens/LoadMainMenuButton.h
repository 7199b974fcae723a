#pragma once
// Opens the main menu.

#include "game/screens/SceneLoadButton.h"

namespace GameUI
{

class LoadMainMenuButton final : public SceneLoadButton<&GameSceneManager::LoadMainMenu>
{
};

} // namespace GameUI
