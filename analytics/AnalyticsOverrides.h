#pragma once
// The analytics library's settings, loaded once from "Norvale/Analytics/AnalyticsOverrides" (a
// run-time copy; the defaults below, with a warning, when the resource is missing).

#include "analytics/AnalyticsEventNames.h"
#include "analytics/AnalyticsParamsNames.h"
#include "utility/singleton/AssetSingleton.h"

#include <cstdint>

namespace Norvale::Analytics
{

class AnalyticsOverrides : public Singleton::AssetSingleton<AnalyticsOverrides>
{
public:
    // The systems switched on, with the bits of AnalyticsServices.
    enum class AnalyticsSystems : std::int32_t
    {
        EngineAnalytics = 1,
        DeltaDNA = 2,
        GameAnalytics = 4,
        FirebaseAnalytics = 8,
        Facebook = 16
    };

    static Singleton::AssetSingletonAttribute Descriptor();

    bool sendAnalyticsEvents = true;
    bool forceDebugBuild = false;
    AnalyticsSystems enabledSystems = static_cast<AnalyticsSystems>(-1);
    float diagnosticRefreshInterval = 60; // nothing reads it
    AnalyticsEventNames analyticsEventNames;
    AnalyticsParamsNames analyticsParamsNames;
    bool sendAppSessionEvents = true;
    // Real seconds the start-up waits for each outside answer (advertising id, consent, Firebase
    // dependency check) before it goes on without it.
    float startupTimeoutSeconds = 5;

    // Forced, or a debug build, or not installed from a store (the platform of the running world).
    bool IsDebugBuild() const;
    bool CanSendAnalyticsEvents() const { return sendAnalyticsEvents; }
    bool CanSendEngineAnalyticsEvents() const;
    bool CanSendDDNAAnalyticsEvents() const { return Can(AnalyticsSystems::DeltaDNA); }
    bool CanSendGameAnalyticsEvents() const { return Can(AnalyticsSystems::GameAnalytics); }
    bool CanSendFirebaseAnalyticsEvents() const { return Can(AnalyticsSystems::FirebaseAnalytics); }
    bool CanSendFacebookAnalyticsEvents() const { return Can(AnalyticsSystems::Facebook); }

    template <class V> void Fields(V& v)
    {
        v("sendAnalyticsEvents", sendAnalyticsEvents);
        v("forceDebugBuild", forceDebugBuild);
        v("enabledSystems", enabledSystems);
        v("diagnosticRefreshInterval", diagnosticRefreshInterval);
        v("analyticsEventNames", analyticsEventNames);
        v("analyticsParamsNames", analyticsParamsNames);
        v("sendAppSessionEvents", sendAppSessionEvents);
        v("startupTimeoutSeconds", startupTimeoutSeconds);
    }

private:
    bool Can(AnalyticsSystems system) const
    {
        return sendAnalyticsEvents &&
               (static_cast<std::int32_t>(enabledSystems) & static_cast<std::int32_t>(system)) != 0;
    }
};

} // namespace Norvale::Analytics
