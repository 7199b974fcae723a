/*
 * Binds the haptic manager from its handle, so consumers receive it by type and need no reference
 * of their own.
 */
#include "game/core/installers/HapticInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/core/HapticManager.h"

namespace Installers
{

void HapticInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<Utility::HapticManager>(hapticManager);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::HapticInstaller, "Installers.HapticInstaller", 0);
