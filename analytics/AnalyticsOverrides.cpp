/*
 * Describes the settings asset and decides whether the running build counts as a debug one, which
 * keeps engine analytics off.
 */
#include "analytics/AnalyticsOverrides.h"

#include "engine/data/AssetTypeRegistry.h"
#include "engine/platform/Application.h"

namespace Norvale::Analytics
{

TOKIS_ASSET(AnalyticsOverrides, "Norvale.Analytics.AnalyticsOverrides");

Singleton::AssetSingletonAttribute AnalyticsOverrides::Descriptor()
{
    Singleton::AssetSingletonAttribute d("Norvale/Analytics/AnalyticsOverrides");
    d.DuplicateAsset = true;
    d.CreateDefaultAsset = true;
    return d;
}

bool AnalyticsOverrides::IsDebugBuild() const
{
    if (forceDebugBuild) return true;
    Engine::World* world = Engine::World::Current();
    // Without a current world there is no platform to ask, so only the forced flag can make the
    // answer true.
    if (!world) return false;
    const Engine::Application& app = world->Service<Engine::Application>();
    return app.IsDebugBuild() || app.InstallMode() != Engine::ApplicationInstallMode::Store;
}

bool AnalyticsOverrides::CanSendEngineAnalyticsEvents() const
{
    // The default of -1 sets every system bit, leaving the build kind to decide.
    return !IsDebugBuild() && Can(AnalyticsSystems::EngineAnalytics);
}

} // namespace Norvale::Analytics
