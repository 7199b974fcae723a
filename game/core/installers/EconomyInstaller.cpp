/*
 * Binds the wallet, the store manager and the settings separately, each under its own type.
 */
#include "game/core/installers/EconomyInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/GameStoreManager.h"
#include "game/economy/PlayerWallet.h"

namespace Installers
{

void EconomyInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    // The three calls do not use one another's results, so a consumer can depend on one alone.
    container.BindInstance<Economy::PlayerWallet>(playerWallet);
    container.BindInstance<Economy::GameStoreManager>(gameStoreManager);
    container.BindInstance<Economy::EconomySettings>(economySettings);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::EconomyInstaller, "Installers.EconomyInstaller", 0);
