/*
 * Implements the manager's settings access, its start-up and its session tracking. Initialise
 * starts a routine that settles the advertising ID and the tracking consent, then starts Facebook
 * and DeltaDNA, and at last waits for Firebase and releases the events held for it. The waits for
 * the ID, the consent and Firebase are bounded by the start-up time-out, so an SDK that stays
 * silent delays start-up but cannot block it. The state is a single static object outside the
 * component, which lets the static accessors work with no manager in the scene.
 */
#include "analytics/AnalyticsManager.h"

#include "analytics/AnalyticsDebugMenu.h"
#include "analytics/AnalyticsManagerState.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "sdk/adid/AdvertisingIdentifier.h"
#include "sdk/crash/CrashReportHandler.h"
#include "sdk/deltadna/DDNA.h"
#include "sdk/facebook/FB.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/firebase/FirebaseApp.h"
#include "utility/privacy/TrackingConsent.h"

#include <memory>

namespace Norvale::Analytics
{

TOKIS_COMPONENT(Norvale::Analytics::AnalyticsManager, "Norvale.Analytics.AnalyticsManager", 0);

namespace Detail
{
AnalyticsManagerState& ManagerState()
{
    // Built on first use and kept until the program ends, so the Firebase continuation can still
    // write to it after the start-up routine or the manager is gone.
    static AnalyticsManagerState state;
    return state;
}
} // namespace Detail

namespace
{
Detail::AnalyticsManagerState& S()
{
    return Detail::ManagerState();
}

double RealTime()
{
    Engine::World* world = Engine::World::Current();
    // Without a world the time is 0, so callers outside a running game get a number and no crash.
    return world ? world->clock().realtimeSinceStartup() : 0;
}

const char* TrueFalse(bool value)
{
    return value ? "TRUE" : "FALSE";
}

// One outside answer that the start-up waits for; a late one after a time-out is ignored.
template <class T> struct Answer
{
    // Set by whichever comes first: the answer, a refused request or the time-out. What comes
    // later must check it and leave the result alone.
    bool received = false;
    T value{};
};
} // namespace

// ---- configuration ----

Norvale::Analytics::AnalyticsOverrides* AnalyticsManager::AnalyticsOverrides()
{
    return Norvale::Analytics::AnalyticsOverrides::Instance();
}

const Norvale::Analytics::AnalyticsEventNames& AnalyticsManager::AnalyticsEventNames()
{
    // Static because a reference is returned, which has to stay valid after the call when there
    // are no overrides.
    static const Norvale::Analytics::AnalyticsEventNames defaults;
    auto* overrides = AnalyticsOverrides();
    return overrides ? overrides->analyticsEventNames : defaults;
}

const Norvale::Analytics::AnalyticsParamsNames& AnalyticsManager::AnalyticsParamsNames()
{
    static const Norvale::Analytics::AnalyticsParamsNames defaults;
    auto* overrides = AnalyticsOverrides();
    return overrides ? overrides->analyticsParamsNames : defaults;
}

// ---- state ----

const std::optional<std::string>& AnalyticsManager::AdvertisingID()
{
    return S().advertisingID;
}
float AnalyticsManager::TimeOfSessionOpened()
{
    return S().timeOfSessionOpened;
}
float AnalyticsManager::TotalGamePlayTime()
{
    return S().totalGamePlayTime;
}
bool AnalyticsManager::HasTrackingConsent()
{
    return S().hasTrackingConsent;
}
bool AnalyticsManager::InitialisationComplete()
{
    return S().initialisationComplete;
}
float AnalyticsManager::SessionLengthSinceLastSuspension()
{
    // With focus gained at 30 s and the clock at 42.5 s this gives 12.5.
    return static_cast<float>(RealTime()) - S().timeOfSessionOpened;
}
std::string AnalyticsManager::UserId()
{
    return DeltaDNA::DDNA::Instance().UserID();
}
Firebase::FirebaseApp* AnalyticsManager::FirebaseAppInstance()
{
    // Loaded atomically, since the pointer is stored by the continuation on a worker thread.
    return S().firebaseApp.load();
}

// ---- lifecycle ----

bool AnalyticsManager::Initialise()
{
    // A repeated call must not start a second start-up routine or reset the play time.
    if (initilised) return true;
    initilised = true;
    // With false these two calls just write the initial crash report metadata, and no session
    // event is sent.
    AppIsPaused(false);
    AppIsQuitting(false);
    // The static state outlives a manager, so values from an earlier one have to be cleared here.
    S().timeOfSessionOpened = 0;
    S().totalGamePlayTime = 0;
    StartRoutine(InitialiseSDKs());
    return SceneSingleton::Initialise();
}

double AnalyticsManager::StartupTimeout() const
{
    auto* overrides = AnalyticsOverrides();
    return overrides ? overrides->startupTimeoutSeconds : 5.0;
}

Engine::Routine AnalyticsManager::InitialiseSDKs()
{
    Engine::Log::Info("Initialising Analytics SDKs");
    // Stays false until the last step, which keeps the focus and quit handlers from sending
    // session events during start-up.
    S().initialisationComplete = false;
    // Comes first because the steps below read the consent, and DeltaDNA also needs the
    // advertising ID when it starts.
    co_await RetrieveAdvertisingID();
    InitialiseFacebookSDK();
    InitialiseDeltaDNA();
    co_await InitialiseFirebaseAnalytics();
    S().initialisationComplete = true;
}

Engine::Routine AnalyticsManager::RetrieveAdvertisingID()
{
    // The two waits below each get this full time. With 5 s, this routine can take about 10 s, and
    // the Firebase wait can add 5 more.
    const double timeout = StartupTimeout();
    // Shared with the callback, which may be called after this routine has timed out and its frame
    // is gone.
    auto id = std::make_shared<Answer<bool>>();
    const bool requested = AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(
        [id](const std::string& advertisingId, bool, const std::string& errorMsg)
        {
            // Without this check a late answer would put a real ID back over the default one that
            // is used when consent is missing.
            if (id->received) return;
            S().advertisingID = advertisingId;
            id->received = true;
            if (!errorMsg.empty())
            {
                Engine::Log::Error(
                    "Failed to get Advertising ID with the following error. Analytics may suffer.");
                Engine::Log::Error("{0}", errorMsg);
            }
        });
    if (!requested)
    {
        S().advertisingID.reset();
        // Marks a refused request as answered, so the loop below is skipped and no time is spent
        // waiting.
        id->received = true;
    }
    const double idDeadline = RealTime() + timeout;
    while (!id->received)
    {
        if (RealTime() >= idDeadline)
        {
            Engine::Log::Warning("No advertising ID answer within {0} s. Going on without one", timeout);
            S().advertisingID.reset();
            id->received = true;
            break;
        }
        co_await Engine::WaitFrame();
    }

    // No consent component in the loaded scenes counts as no consent (Instance logs the error).
    auto consent = std::make_shared<Answer<bool>>();
    if (Utility::TrackingConsent* tracking = Utility::TrackingConsent::Instance())
        tracking->PollTrackingConsent(
            [consent](Utility::ConsentState state)
            {
                if (consent->received) return;
                // Authorized alone counts as consent, and any other state is a no.
                consent->value = state == Utility::ConsentState::Authorized;
                consent->received = true;
            });
    else
        consent->received = true;
    // A new deadline, so that a slow advertising ID does not use up the time for the consent
    // answer.
    const double consentDeadline = RealTime() + timeout;
    while (!consent->received)
    {
        if (RealTime() >= consentDeadline)
        {
            Engine::Log::Warning("No tracking consent answer within {0} s. Going on without consent",
                                 timeout);
            consent->received = true;
            consent->value = false;
            break;
        }
        co_await Engine::WaitFrame();
    }

    S().hasTrackingConsent = consent->value;
    // Without consent a real ID is dropped in favour of the default one, before it is logged,
    // shown in the debug menu or handed to DeltaDNA.
    if (!S().hasTrackingConsent) S().advertisingID = std::string(DEFAULT_ADVERTISING_ID);
    Engine::Log::Info("Received Advertising ID: {0}", S().advertisingID.value_or(""));
    AnalyticsDebugMenu::AdvertisingID = S().advertisingID;
}

void AnalyticsManager::InitialiseFacebookSDK()
{
    // Captures nothing and reads the consent when it runs, so Init may call it later without
    // depending on this object.
    auto tellFacebook = []
    {
        try
        {
            const bool consent = S().hasTrackingConsent;
            // Both flags are set before ActivateApp, so that the activation already follows the
            // player's choice.
            Facebook::Unity::FB::Mobile::SetAdvertiserIDCollectionEnabled(consent);
            Facebook::Unity::FB::Mobile::SetAdvertiserTrackingEnabled(consent);
            Facebook::Unity::FB::ActivateApp();
        }
        catch (const std::exception& e)
        {
            Engine::Log::Exception(e, "AnalyticsManager");
        }
    };
    if (Facebook::Unity::FB::IsInitialized())
        tellFacebook();
    else
        Facebook::Unity::FB::Init(tellFacebook);
}

void AnalyticsManager::InitialiseDeltaDNA()
{
    auto& resources = world().Service<Engine::Resources>();
    // A copy: the loaded asset is shared and never changed at run time.
    DeltaDNA::Configuration* configuration = nullptr;
    if (auto* loaded = resources.Load<DeltaDNA::Configuration>("ddna_configuration"))
        configuration = resources.Instantiate(*loaded);
    else
    {
        Engine::Log::Error("Failed to find DDNA SDK configuration. Going with a default one, but this will "
                           "likely not be sending any valid events.");
        configuration = resources.CreateInstance<DeltaDNA::Configuration>();
    }
    auto* overrides = AnalyticsOverrides();
    // Without overrides the build counts as live.
    const bool debug = overrides && overrides->IsDebugBuild();
    const bool live = !debug;
    DeltaDNA::DDNA& ddna = DeltaDNA::DDNA::Instance();
    if (!live) ddna.SetLoggingLevel(DeltaDNA::Logger::Level::DEBUG);
    // 1 selects the live environment and 0 the development one, in step with the debug menu and
    // the log line below.
    configuration->environmentKey = live ? 1 : 0;
    AnalyticsDebugMenu::DdnaLive = live;
    const std::optional<std::string>& id = S().advertisingID;
    // The default ID stands for "no ID", so it is treated like an empty one and DeltaDNA starts
    // without it.
    if (!id || id->empty() || *id == DEFAULT_ADVERTISING_ID)
        ddna.StartSDK(*configuration);
    else
        ddna.StartSDK(*configuration, *id);
    Engine::Log::Info("Delta DNA SDK initialised for {0} environment", debug ? "Dev" : "Live");
}

Engine::Routine AnalyticsManager::InitialiseFirebaseAnalytics()
{
    // Shared with the continuation, which may outlive this routine (a time-out) on its worker.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // Copied here so that the continuation does not read the shared flag from its worker.
    const bool consent = S().hasTrackingConsent;
    Engine::Task<void> continuation;
    try
    {
        continuation = Firebase::FirebaseApp::CheckAndFixDependenciesAsync().ContinueWith(
            [ended, consent](const Engine::Task<Firebase::DependencyStatus>& task)
            {
                // Sets the flag on every way out, including the early return and an exception from
                // Result. Otherwise the loop below would run until the time-out.
                struct MarkEnded
                {
                    std::atomic<bool>& flag;
                    ~MarkEnded() { flag.store(true); }
                } mark{*ended};
                const Firebase::DependencyStatus status = task.Result();
                if (status != Firebase::DependencyStatus::Available)
                {
                    Engine::Log::Warning("Could not resolve all Firebase dependencies: {0}",
                                         Firebase::ToString(status));
                    return;
                }
                Engine::Log::Info("[AnaltyticsManager] Creating default Firebase Instance");
                S().firebaseApp.store(Firebase::FirebaseApp::DefaultInstance());
                Firebase::Analytics::FirebaseAnalytics::SetUserProperty(
                    "AnalyticsUserPropertyAllowAdPersonalizationSignals", consent ? "True" : "False");
            });
    }
    catch (const std::exception& e)
    {
        Engine::Log::Exception(e, "AnalyticsManager");
        // No continuation will set the flag if starting the check threw, so it is set here and the
        // wait is skipped.
        ended->store(true);
    }
    const double timeout = StartupTimeout();
    const double deadline = RealTime() + timeout;
    while (!ended->load())
    {
        if (RealTime() >= deadline)
        {
            Engine::Log::Warning("Could not resolve all Firebase dependencies: no answer within {0} s",
                                 timeout);
            break;
        }
        co_await Engine::WaitFrame();
    }
    // A continuation that threw has its fault in its task: say so once, here.
    if (continuation.Valid() && continuation.IsCompleted() && continuation.IsFaulted())
    {
        try
        {
            continuation.Result();
        }
        catch (const std::exception& e)
        {
            Engine::Log::Exception(e, "AnalyticsManager");
        }
    }
    // Reached after success, failure and time-out alike, so the queued events are tried in each
    // case and do not wait for the rest of the run.
    S().firebaseInitialised = true;
    CheckPendingFirebaseEvents();
    co_await Engine::WaitFrame();
}

// ---- session ----

void AnalyticsManager::Update()
{
    // The clock is looked up on the first frame and then kept, as this runs every frame.
    if (!clock_) clock_ = &world().clock();
    state_->totalGamePlayTime += static_cast<float>(clock_->deltaTime());
}

void AnalyticsManager::AppIsInFocus(bool focused)
{
    CrashReportHandler::SetUserMetadata("application_focused", TrueFalse(focused));
    if (focused)
    {
        // Regaining focus starts a new session length, while the total play time goes on.
        S().timeOfSessionOpened = static_cast<float>(RealTime());
        return;
    }
    auto* overrides = AnalyticsOverrides();
    // Sends on loss of focus, and just when start-up has finished and the overrides exist and
    // allow session events.
    if (S().initialisationComplete && overrides && overrides->sendAppSessionEvents)
        SendAnalyticEventWithTotalGamePlayTime(AnalyticsEventNames().appSessionSuspended);
}

void AnalyticsManager::AppIsPaused(bool paused)
{
    CrashReportHandler::SetUserMetadata("application_paused", TrueFalse(paused));
}

void AnalyticsManager::AppIsQuitting(bool quitting)
{
    CrashReportHandler::SetUserMetadata("application_quitting", TrueFalse(quitting));
    // Initialise also calls this with false, which should record the metadata and send nothing.
    if (!quitting) return;
    auto* overrides = AnalyticsOverrides();
    if (S().initialisationComplete && overrides && overrides->sendAppSessionEvents)
        SendAnalyticEventWithTotalGamePlayTime(AnalyticsEventNames().appSessionClosed);
}

void AnalyticsManager::OnApplicationQuit()
{
    SceneSingleton::OnApplicationQuit();
    // Records the quitting state and sends the closing event, under the same conditions as the
    // suspended one.
    AppIsQuitting(true);
}

} // namespace Norvale::Analytics
