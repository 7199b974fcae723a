/*
 * Hands the skins manager that the scene has set on this component to the container as an existing
 * instance; nothing is created here.
 */
#include "game/core/installers/MetaGameInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/metagame/GameSkinsManager.h"

namespace Installers
{

void MetaGameInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<MetaGame::GameSkinsManager>(gameSkinsManager);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::MetaGameInstaller, "Installers.MetaGameInstaller", 0);
