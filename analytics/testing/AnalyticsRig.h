#pragma once
// For tests: a world with the SDK stand-ins (sdk/testing/SdkRig.h), an in-memory local store, the
// analytics library's static state put back to its process-start values, and helpers to place the
// tracking consent and the analytics manager.

#include "analytics/AnalyticsDebugMenu.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsManagerState.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "sdk/testing/SdkRig.h"
#include "utility/privacy/TrackingConsent.h"

namespace Norvale::Analytics::Testing
{

// The library's statics as at process start.
inline void ResetAnalyticsState()
{
    Detail::AnalyticsManagerState& s = Detail::ManagerState();
    s.advertisingID = std::string(AnalyticsManager::DEFAULT_ADVERTISING_ID);
    s.timeOfSessionOpened = 0;
    s.totalGamePlayTime = 0;
    s.hasTrackingConsent = false;
    s.initialisationComplete = false;
    s.firebaseApp.store(nullptr);
    s.firebaseInitialised = false;
    s.firebaseCheckDependencies = false;
    s.pendingFirebaseEvents.clear();
    s.drainingFirebaseEvents = false;
    AnalyticsDebugMenu::showMenu = false;
    AnalyticsDebugMenu::AdvertisingID.reset();
    AnalyticsDebugMenu::AdjustAppToken.reset();
    AnalyticsDebugMenu::AdjustSandbox = false;
    AnalyticsDebugMenu::AdjustAdID.reset();
    AnalyticsDebugMenu::DdnaLive = false;
}

struct StateReset
{
    StateReset() { ResetAnalyticsState(); }
    ~StateReset() { ResetAnalyticsState(); }
};

class AnalyticsRig
{
public:
    explicit AnalyticsRig(Sdk::StandInScript script = {}) : sdk(std::move(script)) {}
    ~AnalyticsRig() { sdk.world.Quit(); }

    // The settings in force (the defaults: the test world has no content folder).
    AnalyticsOverrides& Overrides() { return *AnalyticsOverrides::Instance(); }

    // A consent component on its own object; `stored` is written first unless Unknown.
    Utility::TrackingConsent* AddConsent(Utility::ConsentState stored = Utility::ConsentState::Unknown)
    {
        if (stored != Utility::ConsentState::Unknown)
            store.SetInt(Utility::TrackingConsent::RESULT_PREF_KEY, static_cast<int>(stored));
        return sdk.world.CreateObject("Consent")->AddComponent<Utility::TrackingConsent>();
    }
    // The manager; it initialises itself as it is created.
    AnalyticsManager* AddManager()
    {
        return sdk.world.CreateObject("Analytics")->AddComponent<AnalyticsManager>();
    }

    // Frames until the start-up has ended (at most `limit`); answers whether it did.
    bool RunStartup(int limit = 2000)
    {
        sdk.FrameWhen([] { return AnalyticsManager::InitialisationComplete(); }, limit);
        return AnalyticsManager::InitialisationComplete();
    }

    // The outbox lines of `service` that carry event `name` (DeltaDNA's action runs left out).
    std::vector<nlohmann::ordered_json> Sent(const std::string& service, const std::string& name)
    {
        std::vector<nlohmann::ordered_json> sent;
        for (const auto& line : sdk.Lines(service))
            if (line.contains("event") && line["event"] == name && line["call"] != "EventAction.Run")
                sent.push_back(line);
        return sent;
    }
    // The names of the events `service` received, in order.
    std::vector<std::string> EventOrder(const std::string& service)
    {
        std::vector<std::string> names;
        for (const auto& line : sdk.Lines(service))
            if (line.contains("event") && line["call"] != "EventAction.Run") names.push_back(line["event"]);
        return names;
    }

    StateReset reset;
    Engine::MemoryLocalStore store;
    Engine::LocalStore::Scope scope{store};
    Engine::LogCapture log;
    Sdk::Testing::SdkRig sdk;
};

} // namespace Norvale::Analytics::Testing
