#include "game/core/installers/BackendInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/services/AnalyticsManager.h"

namespace Installers
{

void BackendInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<Backend::AnalyticsManager>(analytics);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::BackendInstaller, "Installers.BackendInstaller", 0);
