/*
 * Brings Adjust up on the first Init() of a run and looks after the device id. Start-up sets the
 * delegates, announces an id stored earlier and then starts the SDK. Session results, successes
 * and failures alike, are posted to the main thread, where a first non-empty id is stored and
 * announced. Attribution changes skip that path and are recorded as an event directly.
 */
#include "game/startup/AdIntegration.h"

#include "analytics/AnalyticsDebugMenu.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/LocalStore.h"
#include "sdk/adjust/Adjust.h"
#include "sdk/deltadna/DDNA.h"
#include "sdk/deltadna/GameEvent.h"

#include <exception>
#include <memory>

#ifndef TOKIS_ADJUST_APP_TOKEN
#error "TOKIS_ADJUST_APP_TOKEN is set by the build"
#endif

namespace Norvale::Ads
{

const std::string AdIntegration::adjustAppToken = TOKIS_ADJUST_APP_TOKEN;

namespace
{
std::unique_ptr<AdIntegration>& Slot()
{
    // Built on first use and kept in a pointer, so a reset can drop the instance and the next
    // Instance() call makes a fresh one.
    static std::unique_ptr<AdIntegration> instance;
    return instance;
}

// The session callbacks go on on the main thread; with no frame loop running there is none to go to.
void OnMainThread(std::function<void()> work)
{
    if (Engine::MainThreadQueue* queue = Engine::MainThreadQueue::Current())
        queue->Post(std::move(work));
    else
        Engine::Log::Error("[Adjust] no main thread to go on with the session callback");
}
} // namespace

AdIntegration& AdIntegration::Instance()
{
    std::unique_ptr<AdIntegration>& slot = Slot();
    if (!slot) slot = std::make_unique<AdIntegration>();
    return *slot;
}

void AdIntegration::ResetForTests()
{
    // The new instance starts with initStarted false and no listeners, but an id in the local
    // store stays.
    Slot().reset();
}

Engine::Routine AdIntegration::Init(BannerEventCallbacks, InterstitialEventCallbacks, RewardEventCallbacks)
{
    // No suspension point lies between the test and the flag, so a second Init() routine on the
    // same thread cannot start Adjust again.
    if (!initStarted) StartAdjust();
    initStarted = true;
    co_return;
}

std::optional<std::string> AdIntegration::GetAdjustAdid() const
{
    Engine::ILocalStore& store = Engine::LocalStore::Get();
    // Tells a missing key from a stored value, which GetString alone would not make plain to the
    // caller.
    if (!store.HasKey(adjustAdidKey)) return std::nullopt;
    return store.GetString(adjustAdidKey);
}

void AdIntegration::StartAdjust()
{
    Engine::Log::Info("[Adjust] starting adjust");
    AnalyticsDebugMenu::AdjustSandbox = false;
    AnalyticsDebugMenu::AdjustAppToken = adjustAppToken;
    // Added before the stored id is raised below; otherwise the overlay would miss it.
    onAdjustIdReceived.Add(
        [](const std::string& id)
        {
            if (!id.empty()) AnalyticsDebugMenu::AdjustAdID = id;
        });

    AdjustSdk::AdjustConfig config(adjustAppToken, AdjustSdk::AdjustEnvironment::Production);
    config.setLogLevel(AdjustSdk::AdjustLogLevel::Verbose);
    // The callbacks reach this instance through Instance(): it lives for the run.
    config.setSessionSuccessDelegate(
        [](const AdjustSdk::AdjustSessionSuccess& success)
        {
            Engine::Log::Info("[Adjust] Adjust successfully created session.");
            // The id is copied into the posted work, since the success reference need not outlive
            // this callback.
            OnMainThread([adid = success.Adid] { Instance().StoreSessionAdid(adid); });
        });
    config.setSessionFailureDelegate(
        [](const AdjustSdk::AdjustSessionFailure& failure)
        {
            Engine::Log::Info("[Adjust] Adjust failed to create session.");
            // A failed session may still carry an id, so it takes the same route as a successful
            // one.
            OnMainThread([adid = failure.Adid] { Instance().StoreSessionAdid(adid); });
        });
    config.setAttributionChangedDelegate(&AdIntegration::SendAttribution);

    const std::optional<std::string> stored = GetAdjustAdid();
    if (stored) onAdjustIdReceived.Raise(*stored);
    AdjustSdk::Adjust::start(config);

    const std::string adid = AdjustSdk::Adjust::getAdid();
    if (!adid.empty())
        Engine::Log::Info("[Adjust] SDK Adid is: {0}, stored Adid is: {1}", adid, stored.value_or(""));
}

void AdIntegration::StoreSessionAdid(const std::string& adid)
{
    // The first stored id wins: with "a" stored, a session bringing "b" returns here, neither
    // storing nor announcing it.
    if (GetAdjustAdid()) return;
    // An empty id stored once would stay for good and keep the real one out.
    if (adid.empty())
    {
        Engine::Log::Warning("[Adjust] the session carries no device id; nothing is stored");
        return;
    }
    Engine::LocalStore::Get().SetString(adjustAdidKey, adid);
    onAdjustIdReceived.Raise(adid);
}

void AdIntegration::SendAttribution(const AdjustSdk::AdjustAttribution& attribution)
{
    DeltaDNA::GameEvent event("adjustAttribution");
    // A missing amount is sent as an explicit null, so the event has the same parameters with or
    // without a cost.
    event.AddParam("adjAttrCostAmount",
                   attribution.costAmount ? Sdk::Value(*attribution.costAmount) : Sdk::Value(Sdk::Null{}));
    event.AddParam("adjAttrCostCurrency", attribution.costCurrency);
    event.AddParam("adjAttrCostType", attribution.costType);
    DeltaDNA::DDNA::Instance().RecordEvent(event);
}

} // namespace Norvale::Ads
