/*
 * Passes the scene manager set on this component to the container, under its own type, for others
 * to have injected.
 */
#include "game/core/installers/SceneManagerInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/core/GameSceneManager.h"

namespace Installers
{

void SceneManagerInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<GameUI::GameSceneManager>(gameSceneManager);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::SceneManagerInstaller, "Installers.SceneManagerInstaller", 0);
