#include "game/core/installers/BackendInstaller.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GameAdsManager.h"
#include "game/services/IRewardedAds.h"

namespace Installers
{

void BackendInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<Backend::AnalyticsManager>(analytics);
    container.BindInstance<Backend::GameAdsManager>(adsManager);
    // The facade lives in the application-wide context, so it outlives every screen bound to it.
    if (Backend::GameAdsManager* ads = adsManager.Get()) container.BindInstance<Backend::IRewardedAds>(*ads);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::BackendInstaller, "Installers.BackendInstaller", 0);
