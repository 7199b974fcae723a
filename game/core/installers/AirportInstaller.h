#pragma once
// Binds the airport scene's manager. The touch input manager is bound here too once it exists.

#include "engine/di/MonoInstaller.h"

namespace MetaGame
{
class AirportManager;
}

namespace Installers
{

class AirportInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<MetaGame::AirportManager> airportManager;

    template <class V> void Fields(V& v) { v("airportManager", airportManager); }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
