/*
 * Makes the content manager available for injection by binding the handle's object under its type
 * when the container runs its installers.
 */
#include "game/core/installers/ContentInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/content/ContentManager.h"

namespace Installers
{

void ContentInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<Backend::ContentManager>(contentManager);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::ContentInstaller, "Installers.ContentInstaller", 0);
