#pragma once
// Binds the game's analytics facade (and its ads facade, once there is one).

#include "engine/di/MonoInstaller.h"

namespace Backend
{
class AnalyticsManager;
}

namespace Installers
{

class BackendInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<Backend::AnalyticsManager> analytics;

    template <class V> void Fields(V& v) { v("analytics", analytics); }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
