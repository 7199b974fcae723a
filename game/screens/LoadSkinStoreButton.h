#pragma once
// Opens the skins store.

#include "game/screens/SceneLoadButton.h"

namespace GameUI
{

class LoadSkinStoreButton final : public SceneLoadButton<&GameSceneManager::LoadSkinStore>
{
};

} // namespace GameUI
