/*
 * Fields fills the handle from content under the name it gives; InstallBindings then passes it on,
 * so it must be set before that call.
 */
#pragma once
// Binds the game's scene manager.

#include "engine/di/MonoInstaller.h"

namespace GameUI
{
class GameSceneManager;
}

namespace Installers
{

class SceneManagerInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<GameUI::GameSceneManager> gameSceneManager;

    template <class V> void Fields(V& v) { v("gameSceneManager", gameSceneManager); }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
