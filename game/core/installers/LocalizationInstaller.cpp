/*
 * Binds the localisation manager held in the handle under its own type, so text consumers can have
 * it injected instead of searching.
 */
#include "game/core/installers/LocalizationInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/localisation/LocalizationManager.h"

namespace Installers
{

void LocalizationInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<LocalizationManager>(localizationManager);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::LocalizationInstaller, "Installers.LocalizationInstaller", 0);
