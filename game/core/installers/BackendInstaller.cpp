#include "game/core/installers/BackendInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"

namespace Installers
{

void BackendInstaller::InstallBindings(Engine::DI::DiContainer&) {}

} // namespace Installers

TOKIS_COMPONENT(Installers::BackendInstaller, "Installers.BackendInstaller", 0);
