#pragma once
// Binds the game's analytics facade and its ads facade (also as the screens' rewarded-ad seam).

#include "engine/di/MonoInstaller.h"

namespace Backend
{
class AnalyticsManager;
class GameAdsManager;
} // namespace Backend

namespace Installers
{

class BackendInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<Backend::AnalyticsManager> analytics;
    Engine::Handle<Backend::GameAdsManager> adsManager;

    template <class V> void Fields(V& v)
    {
        v("analytics", analytics);
        v("adsManager", adsManager);
    }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
