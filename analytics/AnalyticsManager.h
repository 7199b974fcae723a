#pragma once
// The analytics library's scene singleton and its static sends.
//
// Start-up (InitialiseSDKs, started by the first Initialise): the advertising id, then the
// player's tracking consent, then Facebook app events and DeltaDNA (not waited for), then the
// Firebase dependency check (waited for); InitialisationComplete turns true at its end. Each of the
// three outside answers is waited for at most the settings' startupTimeoutSeconds of real time;
// a missing answer counts as a refused id, no consent or a failed check, with a warning.
//
// Sends go to DeltaDNA, Firebase and Facebook in that order, each as the mask and the settings
// allow. Firebase events that come before the start-up has finished with Firebase wait in a queue
// and go out in order afterwards, each once, whatever its own outcome; a newer event never
// overtakes a queued one. The caller's parameters are shared, never copied.
//
// While it lives the manager counts scaled play time, writes the focus, pause and quit state into
// the crash metadata and sends the session events on focus loss and at quit. Main thread only,
// save the Firebase dependency continuation, which touches none of this state.

#include "analytics/AnalyticsOverrides.h"
#include "analytics/AnalyticsParameters.h"
#include "analytics/AnalyticsServices.h"
#include "engine/core/Routine.h"
#include "utility/singleton/SceneSingleton.h"

#include <optional>
#include <string>

namespace Engine
{
class Clock;
}
namespace Firebase
{
class FirebaseApp;
}

namespace Norvale::Analytics
{

namespace Detail
{
struct AnalyticsManagerState;
AnalyticsManagerState& ManagerState();
} // namespace Detail

class AnalyticsManager : public Singleton::SceneSingleton<AnalyticsManager>
{
public:
    static constexpr const char* DEFAULT_ADVERTISING_ID = "00000000-0000-0000-0000-000000000000";

    // ---- configuration (each read goes through the settings singleton) ----
    static Norvale::Analytics::AnalyticsOverrides* AnalyticsOverrides();
    static const Norvale::Analytics::AnalyticsEventNames& AnalyticsEventNames();
    static const Norvale::Analytics::AnalyticsParamsNames& AnalyticsParamsNames();

    // ---- state shared by the whole library ----
    // Null when the platform refused the request (or never answered).
    static const std::optional<std::string>& AdvertisingID();
    static float TimeOfSessionOpened();
    static float TotalGamePlayTime();
    static bool HasTrackingConsent();
    static bool InitialisationComplete();
    // Real seconds since start minus TimeOfSessionOpened.
    static float SessionLengthSinceLastSuspension();
    // DeltaDNA's current user id, asked of the SDK on every call.
    static std::string UserId();
    // Set once the Firebase dependencies have resolved; null before or otherwise.
    static Firebase::FirebaseApp* FirebaseAppInstance();

    // Only the first call does anything; answers true whenever the manager is (now) initialised.
    bool Initialise() override;
    bool AutoInitialise() const override { return autoInitialise; }
    void Shutdown() override { SceneSingleton::Shutdown(); }

    void AppIsInFocus(bool focused);
    void AppIsPaused(bool paused);
    void AppIsQuitting(bool quitting);

    // ---- sends; true when every chosen service sent the event or skipped it ----
    static bool SendAnalyticEvent(const std::string& name, AnalyticsServices services);
    // One parameter, which is also the event's important parameter (Facebook's value to sum).
    static bool SendAnalyticEvent(const std::string& name, const std::string& parameterName,
                                  Sdk::Value parameterValue, AnalyticsServices services);
    static bool SendAnalyticEvent(const std::string& name, const ParametersPtr& parameters,
                                  AnalyticsServices services);
    static bool SendAnalyticEventWithTotalGamePlayTime(const std::string& name);
    // Sets (replacing) the two play-time entries in the caller's dictionary (a new one when null).
    static bool SendAnalyticEventWithTotalGamePlayTime(const std::string& name,
                                                       const ParametersPtr& parameters);
    // Adds the two play-time entries after the given one; a name clash throws DuplicateKeyError.
    static bool SendAnalyticEventWithTotalGamePlayTime(const std::string& name,
                                                       const std::string& parameterName,
                                                       Sdk::Value parameterValue);
    static bool TrySendAnalyticEvent(const std::string& name, const ParametersPtr& parameters,
                                     const std::string& importantParameter, AnalyticsServices services);

    // "<No Parameters>", or one "name: value" line per entry.
    static std::string ParametersToString(const AnalyticsParameters* parameters);
    // A name check that no send applies: false for an empty name or one starting upper-case.
    static bool PerformAnalyticsEventNameErrorChecking(const std::string& name, std::string& correctedName);

    bool initilised = false;
    bool autoInitialise = true;

    template <class V> void Fields(V& v)
    {
        SceneSingleton::Fields(v);
        v("autoInitialise", autoInitialise);
    }

    void Update() override;
    void OnApplicationFocus(bool focused) override { AppIsInFocus(focused); }
    void OnApplicationPause(bool paused) override { AppIsPaused(paused); }
    void OnApplicationQuit() override;

private:
    Engine::Routine InitialiseSDKs();
    Engine::Routine RetrieveAdvertisingID();
    Engine::Routine InitialiseFirebaseAnalytics();
    void InitialiseFacebookSDK();
    void InitialiseDeltaDNA();
    double StartupTimeout() const;

    static bool TrySendDDNAAnalyticEvent(const std::string& name, const AnalyticsParameters* parameters);
    static bool TrySendFirebaseAnalyticEvent(const std::string& name, const ParametersPtr& parameters);
    static bool SendFirebaseNow(const std::string& name, const AnalyticsParameters* parameters);
    static bool TrySendFacebookAnalyticEvent(const std::string& name, const AnalyticsParameters* parameters,
                                             const std::string& importantParameter);
    // Sends every queued Firebase event in order; false when one of them failed.
    static bool CheckPendingFirebaseEvents();

    // The library's state (AnalyticsManagerState.h) and the world's clock, kept at hand for the
    // per-frame count; the clock is found at the first update.
    Detail::AnalyticsManagerState* state_ = &Detail::ManagerState();
    const Engine::Clock* clock_ = nullptr;
};

} // namespace Norvale::Analytics
