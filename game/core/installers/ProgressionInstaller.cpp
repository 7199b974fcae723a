/*
 * Registers two objects that already exist, the progression manager and the player account, and
 * one type without an object.
 */
#include "game/core/installers/ProgressionInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/core/SceneBindPersistence.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/ProgressionManager.h"

namespace Installers
{

void ProgressionInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<Progression::ProgressionManager>(progressionManager);
    container.BindInstance<PlayerAccount>(playerAccount);
    // No instance is passed here, so the container supplies the one shared record itself.
    container.BindSingle<Progression::SceneBindPersistence>();
}

} // namespace Installers

TOKIS_COMPONENT(Installers::ProgressionInstaller, "Installers.ProgressionInstaller", 0);
