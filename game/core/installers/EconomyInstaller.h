#pragma once
// Binds the scene's wallet, store manager and economy settings for injection.

#include "engine/di/MonoInstaller.h"

namespace Economy
{
class EconomySettings;
class GameStoreManager;
class PlayerWallet;
} // namespace Economy

namespace Installers
{

class EconomyInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<Economy::PlayerWallet> playerWallet;
    Engine::Handle<Economy::EconomySettings> economySettings;
    Engine::Handle<Economy::GameStoreManager> gameStoreManager;

    template <class V> void Fields(V& v)
    {
        v("playerWallet", playerWallet);
        v("economySettings", economySettings);
        v("gameStoreManager", gameStoreManager);
    }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
