/*
 * Puts the airport manager held in the handle into the container, so that components asking for
 * its type are given that object.
 */
#include "game/core/installers/AirportInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/metagame/AirportManager.h"

namespace Installers
{

void AirportInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<MetaGame::AirportManager>(airportManager);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::AirportInstaller, "Installers.AirportInstaller", 0);
