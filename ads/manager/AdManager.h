#pragma once
// The ads library's scene singleton ("Norvale.Ads.AdManager"): owns the list of ad services, sets
// them up when it initialises, and routes every ad request to the first service that supports the
// kind. Before an ad may play the kind must be enabled (AdsOverrides), an ad must be available (a
// load is asked for when it is not), every external usability test must agree, and the kind's
// buffer period since its last ad must have passed (timed on TimeUtils::Now, the engine clock).
// It tracks which kinds are playing, hands each ad event to the callbacks given with the kind's
// latest request and to seven persistent events, reloads ads after they close and starts the
// sympathy waits of other kinds.
//
// Set-up runs to its end inside Initialise (nothing in it waits), so whoever sees the manager
// Initialised finds the services started and the initial loads asked for, or the set-up failed.
// Without a settings asset the set-up fails at once with one error ("AdsOverrides.Instance is
// null before attempting to use it") and every later request reports "Ad Service hasn't been
// setup".
//
// Refusals answer false and log; none throws. Log lines name the manager "AdManager", kinds by
// their names and services by their full type names. Main thread only.
//
// Build feature set (symbols for build tooling; nothing here reads them):
//   MaxAds NR_ADS_USE_MAX, IronSourceAds NR_ADS_USE_IRNSRC, FyberAds NR_ADS_USE_FYBER,
//   RemoveAds NR_ADS_REMOVE, SyncMaxUserIdWithFirebase NR_ADS_MAX_SYNC_FIRE,
//   AskForTrackingConsent NR_ADS_TRACK_CONSENT, SetFANConsent NR_ADS_SET_FAN_CONSENT ("Set FAN
//   Consent"), InitMaxSDK NR_ADS_MAX_INIT_SDK.

#include "ads/core/AdCallbackEvents.h"
#include "ads/core/AdEventType.h"
#include "ads/core/AdManagerSettings.h"
#include "ads/core/AdReward.h"
#include "ads/core/IAdService.h"
#include "engine/core/Event.h"
#include "engine/data/EventBinding.h"
#include "utility/async/AsyncResult.h"
#include "utility/objects/SerialisableInterface.h"
#include "utility/singleton/SceneSingleton.h"
#include "utility/time/TimeUtils.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvale::Ads
{

class AdManager : public Singleton::SceneSingleton<AdManager>
{
public:
    // The features a build can switch on (see the symbols above).
    enum class AdsFeatures
    {
        MaxAds,
        IronSourceAds,
        FyberAds,
        RemoveAds,
        SyncMaxUserIdWithFirebase,
        AskForTrackingConsent,
        SetFANConsent,
        InitMaxSDK
    };

    // A service supplied in the scene, used before the built-in one.
    class AdServiceInterface final : public Objects::SerialisableInterface<IAdService>
    {
    };

    // A persistent ad event: rows bound in the scene (run first, with their own constant
    // arguments) and listeners added at run time.
    class AdEvt
    {
    public:
        using Listener = std::function<void(AdType, const std::string&)>;

        Engine::EventToken AddListener(Listener listener) { return event_.Add(std::move(listener)); }
        // Skipped once `owner` is dead.
        Engine::EventToken AddListener(Engine::HandleTarget* owner, Listener listener)
        {
            return event_.Add(owner, std::move(listener));
        }
        void RemoveListener(Engine::EventToken token) { event_.Remove(token); }
        void Invoke(AdType adType, const std::string& additional) { event_.Raise(adType, additional); }
        std::size_t ListenerCount() const { return event_.Count(); }

        // The scene's rows; attached once the component's fields are read.
        Engine::EventBinding& Bindings() { return bindings_; }
        void AttachBindings(Engine::HandleTarget* owner);

    private:
        AdEvent event_;
        Engine::EventBinding bindings_;
    };

    struct PersistentAdEvents
    {
        AdEvt onAdError;
        AdEvt onAdOpened;
        AdEvt onAdStarted;
        AdEvt onAdClicked;
        AdEvt onAdClosed;
        AdEvt onAdEnded;
        AdEvt onAdReward;

        AdEvt& For(AdEventType type);

        // Authored as {"onAdError": [binding rows], ...}.
        template <class V> void Fields(V& v)
        {
            v("onAdError", onAdError.Bindings());
            v("onAdOpened", onAdOpened.Bindings());
            v("onAdStarted", onAdStarted.Bindings());
            v("onAdClicked", onAdClicked.Bindings());
            v("onAdClosed", onAdClosed.Bindings());
            v("onAdEnded", onAdEnded.Bindings());
            v("onAdReward", onAdReward.Bindings());
        }
    };

    // False forbids the ad.
    using TestAdUsabilityFunc = std::function<bool(AdType adType, const std::string& placement)>;

    AdManager();
    ~AdManager() override;

    // ---- life cycle ----
    // The base's first; then, with setupAdsOnInit, the set-up (no user id, no extra services).
    bool Initialise() override;
    // The base's, then CloseAdServices when set up.
    void Shutdown() override;

    // Refused (an already-failed result carrying false) while set up. The list is `services` in
    // order, then the scene's service, then a new MAX service; the result is complete on return.
    // Given services are shared with the caller; the scene's is reached only while it lives.
    std::shared_ptr<Utility::AsyncResult<bool>> SetupAdServicesAsync();
    std::shared_ptr<Utility::AsyncResult<bool>>
    SetupAdServicesAsync(std::optional<AdManagerSettings> settings,
                         std::vector<std::shared_ptr<IAdService>> services);
    // Unsubscribes from and shuts down every service; the list goes. The active mask, the stored
    // callbacks and the timestamps stay.
    void CloseAdServices();

    // ---- requests (the game passes empty placements) ----
    bool IsAdAvailable(AdType adType, const std::string& placement, bool loadAd);
    bool LoadAd(AdType adType, const std::string& placement);
    // Available and allowed to play now; with loadAd an unavailable ad is asked to load.
    bool CanPlayAd(AdType adType, const std::string& placement, bool loadAd);
    // The callbacks (none: the kind's stored ones are dropped) are kept for the kind until its
    // next request; a refused request drops them too.
    bool ShowAd(AdType adType, std::optional<AdCallbackEvents> callbacks = std::nullopt,
                const std::string& placement = {});
    bool SetBannerState(bool state, std::optional<AdCallbackEvents> callbacks = std::nullopt,
                        const std::string& placement = {});
    // For interface bindings: no callbacks, empty placement.
    void SetBannerStateUI(bool state);
    // Each kind of the mask is blocked for `seconds` from now; with checkLongerBuffer only when
    // that ends later than the wait already running.
    void SetBufferPeriod(AdType mask, float seconds, bool checkLongerBuffer);
    // The supporting service's answer; null when no service supports the kind.
    std::shared_ptr<Utility::AsyncResult<AdReward>> GetAdRewardAsync(AdType adType);
    template <class T> T* GetAdService() const;

    // ---- queries ----
    bool IsSetup() const { return adServices.has_value(); }
    bool AreAdsReady() const { return areAdsReady; }
    bool AreAdsPlaying() const { return activeAdsMask != kNoAdType; }
    bool IsAdPlaying(AdType adType) const { return SharesKind(activeAdsMask, adType); }
    AdType ActiveAdsMask() const { return activeAdsMask; }
    // The record stored for a kind, or null.
    const AdCallbackEvents* StoredCallbacks(AdType adType) const;
    // The moment a kind's buffer period counts from, if it has one.
    std::optional<Utility::DateTime> PreviousAdTimestamp(AdType adType) const;

    // ---- events: run-time listeners on the persistent events ----
    AdEvt& OnAdError() { return adEvents.onAdError; }
    AdEvt& OnAdOpened() { return adEvents.onAdOpened; }
    AdEvt& OnAdStarted() { return adEvents.onAdStarted; }
    AdEvt& OnAdClicked() { return adEvents.onAdClicked; }
    AdEvt& OnAdClosed() { return adEvents.onAdClosed; }
    AdEvt& OnAdEnded() { return adEvents.onAdEnded; }
    AdEvt& OnAdReward() { return adEvents.onAdReward; }
    // External usability tests, asked in the order added; the first false forbids the ad.
    Engine::EventToken AddExternalTestAdUsability(TestAdUsabilityFunc test);
    void RemoveExternalTestAdUsability(Engine::EventToken token);

    // ---- scene settings ----
    bool setupAdsOnInit = true;
    AdServiceInterface externalAdService;
    PersistentAdEvents adEvents;

    template <class V> void Fields(V& v)
    {
        SceneSingleton::Fields(v);
        v("setupAdsOnInit", setupAdsOnInit);
        v("externalAdService", externalAdService);
        v("adEvents", adEvents);
    }
    void OnFieldsApplied();

private:
    // One entry of the service list. An engine object (the scene's service) is reached only while
    // it lives; given and built-in services are held here.
    struct ServiceSlot
    {
        std::shared_ptr<IAdService> held;
        IAdService* service = nullptr;
        Engine::Handle<Engine::HandleTarget> object;

        IAdService* Get() const { return object && !object.Alive() ? nullptr : service; }
    };
    struct UsabilityTest
    {
        Engine::EventToken token;
        TestAdUsabilityFunc test;
        bool removed = false;
    };
    enum class Availability
    {
        Refused,     // not set up, a mask, disabled, or no service supports it
        Unavailable, // the service has no ad and no load was asked for
        Available,
        LoadRequested,
        LoadRefused
    };

    void RunSetup(const std::optional<std::string>& userId, Utility::AsyncResult<bool>& result);
    IAdService* GetSupportedAdService(AdType adType) const;
    // `supporting` receives the service once one is found.
    Availability TestAvailability(AdType adType, const std::string& placement, bool loadAd,
                                  IAdService** supporting = nullptr);
    bool ShouldPlayAd(AdType adType, const std::string& placement);
    void StoreCallbacks(AdType adType, std::optional<AdCallbackEvents> callbacks);
    void Subscribe(IAdService& service);
    void Unsubscribe(IAdService& service);

    // The seven handlers of the services' events.
    void HandleAdError(AdType adType, const std::string& additional);
    void HandleAdOpened(AdType adType, const std::string& additional);
    void HandleAdStarted(AdType adType, const std::string& additional);
    void HandleAdClicked(AdType adType, const std::string& additional);
    void HandleAdClosed(AdType adType, const std::string& additional);
    void HandleAdEnded(AdType adType, const std::string& additional);
    void HandleAdReward(AdType adType, const std::string& additional);
    // An error the manager finds itself; `clearActive` false leaves the active mask alone.
    void ReportAdError(AdType adType, const std::string& additional, bool clearActive);
    void RaiseEvent(AdEventType eventType, AdType adType, const std::string& additional);

    std::optional<std::vector<ServiceSlot>> adServices;
    AdType activeAdsMask = kNoAdType;
    const std::array<AdType, 4> AD_VALUES;
    std::map<AdType, AdCallbackEvents> temporaryCallbacks;
    std::vector<UsabilityTest> onTestAd;
    int testingUsability_ = 0;
    std::map<AdType, Utility::DateTime> previousAdTimestamp;
    bool areAdsReady = false;
};

template <class T> T* AdManager::GetAdService() const
{
    if (!adServices) return nullptr;
    for (const ServiceSlot& slot : *adServices)
        if (T* service = dynamic_cast<T*>(slot.Get())) return service;
    return nullptr;
}

} // namespace Norvale::Ads
