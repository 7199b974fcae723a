#pragma once
// Binds the scene's skins manager, which finds each character's inventory.

#include "engine/di/MonoInstaller.h"

namespace MetaGame
{
class GameSkinsManager;
}

namespace Installers
{

class MetaGameInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<MetaGame::GameSkinsManager> gameSkinsManager;

    template <class V> void Fields(V& v) { v("gameSkinsManager", gameSkinsManager); }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
