/*
 * Runs load and show requests through one chain of checks and sends service events back out
 * through one method. A set-up fills adServices, initialises the entries, subscribes the handlers,
 * asks for the initial loads and only then sets areAdsReady. Requests pass TestAvailability and,
 * before a show, ShouldPlayAd; then the callbacks are stored and the kind is marked in
 * activeAdsMask before the service is called. Events enter through the Handle methods, which
 * adjust the mask where needed and then call RaiseEvent. The end of an ad stamps
 * previousAdTimestamp, from which ShouldPlayAd counts the buffer period.
 */
#include "ads/manager/AdManager.h"

#include "ads/services/MaxAdsService.h"
#include "ads/settings/AdsOverrides.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "utility/singleton/TypeNames.h"

#include <chrono>
#include <cmath>

namespace Norvale::Ads
{

TOKIS_COMPONENT(Norvale::Ads::AdManager, "Norvale.Ads.AdManager", 0);

namespace
{

constexpr const char* kName = "AdManager";
constexpr const char* kNotSetUp = "Ad Service hasn't been setup";
constexpr const char* kMaskRefused = "Can't test this functionality with a mask of Ad Type values";
constexpr const char* kNoSettings = "AdsOverrides.Instance is null before attempting to use it";

std::string ServiceName(const IAdService* service)
{
    // Dereferencing inside typeid gives the concrete service class, not IAdService. A null service
    // gives an empty name, so log lines can be written when no service was found.
    return service ? Singleton::FullTypeName(typeid(*service)) : std::string();
}

// The settings asset, or null with the error logged.
AdsOverrides* Settings()
{
    AdsOverrides* overrides = AdsOverrides::Instance();
    if (!overrides) Engine::Log::Error(kNoSettings);
    return overrides;
}

// Moves a time by fractional seconds, rounded to whole milliseconds: 2.5 becomes 2500 ms. Negative
// seconds move it back, which SetBufferPeriod relies on.
Utility::DateTime Later(Utility::DateTime from, double seconds)
{
    return from + std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

} // namespace

void AdManager::AdEvt::AttachBindings(Engine::HandleTarget* owner)
{
    if (!bindings_.empty()) bindings_.AttachTo(event_, owner);
}

AdManager::AdEvt& AdManager::PersistentAdEvents::For(AdEventType type)
{
    return MemberFor(*this, type);
}

AdManager::AdManager() : AD_VALUES(kAdValues) {}

AdManager::~AdManager() = default;

void AdManager::OnFieldsApplied()
{
    // Walks the event kinds by number, so it needs AdEventType to stay contiguous from 0 with
    // AdReward last.
    for (int type = 0; type <= static_cast<int>(AdEventType::AdReward); ++type)
        adEvents.For(static_cast<AdEventType>(type)).AttachBindings(this);
}

// ---- life cycle ----

bool AdManager::Initialise()
{
    if (!SceneSingleton::Initialise()) return false;
    // The result is dropped: a failed set-up does not fail the initialisation, and AreAdsReady
    // tells whether it worked.
    if (setupAdsOnInit) SetupAdServicesAsync(AdManagerSettings{}, {});
    return true;
}

void AdManager::Shutdown()
{
    SceneSingleton::Shutdown();
    if (IsSetup()) CloseAdServices();
}

std::shared_ptr<Utility::AsyncResult<bool>> AdManager::SetupAdServicesAsync()
{
    return SetupAdServicesAsync(std::nullopt, {});
}

std::shared_ptr<Utility::AsyncResult<bool>>
AdManager::SetupAdServicesAsync(std::optional<AdManagerSettings> settings,
                                std::vector<std::shared_ptr<IAdService>> services)
{
    // A set-up that fails leaves adServices empty, so it can be tried again; after a successful
    // one CloseAdServices has to run first.
    if (IsSetup())
    {
        const char* text = "AdManager is unable to setup Ad Service, service is already active";
        Engine::Log::Error(text);
        return Utility::AsyncResult<bool>::CreateAlreadyFailed(text, false);
    }
    std::vector<ServiceSlot> list;
    for (std::shared_ptr<IAdService>& service : services)
        if (service)
        {
            // Read before the move: braced initialisers are evaluated left to right, and get() on
            // the moved pointer would give null.
            IAdService* raw = service.get();
            list.push_back({std::move(service), raw, {}});
        }
    // Nothing is held for the scene's service because the scene owns it; the handle lets Get()
    // notice that the object has died.
    if (IAdService* external = externalAdService.Interface())
        list.push_back({nullptr, external,
                        Engine::Handle<Engine::HandleTarget>(dynamic_cast<Engine::HandleTarget*>(external))});
    auto max = std::make_shared<MaxAdsService>();
    IAdService* maxRaw = max.get();
    list.push_back({std::move(max), maxRaw, {}});
    // From here IsSetup() is true although no service has started yet; areAdsReady keeps requests
    // refused until RunSetup has finished.
    adServices = std::move(list);

    auto result = Utility::AsyncResult<bool>::Create();
    RunSetup(settings ? settings->userId : std::nullopt, *result);
    return result;
}

void AdManager::RunSetup(const std::optional<std::string>& userId, Utility::AsyncResult<bool>& result)
{
    // The MAX service starts its SDK from the settings: without them nothing can be set up.
    if (!AdsOverrides::Instance())
    {
        Engine::Log::Error(kNoSettings);
        adServices.reset();
        areAdsReady = false;
        result.Complete(false);
        return;
    }

    AdServiceSettings serviceSettings;
    serviceSettings.managerSettings.userId = userId;
    serviceSettings.hasTrackingConsent = false;

    bool failed = false;
    // The loop goes on after a failure so that each service that cannot start is logged, then the
    // whole set-up is undone. A scene service that has died gives null here and counts as a
    // failure too.
    for (const ServiceSlot& slot : *adServices)
    {
        IAdService* service = slot.Get();
        if (service && service->Initialise(serviceSettings)) continue;
        Engine::Log::Error("Unable to initialise the identified ad service [{0}]", ServiceName(service));
        failed = true;
    }
    if (failed)
    {
        CloseAdServices();
        result.Complete(false);
        return;
    }

    // Subscribing comes before the initial loads, so an event raised from inside LoadAd already
    // reaches the handlers.
    for (const ServiceSlot& slot : *adServices)
        if (IAdService* service = slot.Get()) Subscribe(*service);

    if (AdsOverrides* overrides = Settings())
        for (AdType kind : AD_VALUES)
        {
            // initialLoadAds is a mask: with 5, RewardedVideo and Banner are loaded, each by the
            // first service that supports it. An unsupported kind only logs a warning and does not
            // fail the set-up.
            if (!SharesKind(overrides->initialLoadAds, kind)) continue;
            if (IAdService* service = GetSupportedAdService(kind))
                service->LoadAd(kind, std::string());
            else
                Engine::Log::Warning(
                    "Defined initial load ad type {0} is not supported by any loaded service",
                    ToString(kind));
        }

    // The buffer period therefore counts from the end of an ad, not from its opening or close.
    // RaiseEvent calls the stored callback before these listeners, so a callback for AdEnded still
    // sees the older stamp.
    adEvents.onAdEnded.AddListener(this, [this](AdType kind, const std::string&)
                                   { previousAdTimestamp[kind] = Utility::TimeUtils::Now(); });

    areAdsReady = true;
    result.Complete(true);
}

// Each pair of object and method added here must be removed in Unsubscribe with the same pair; a
// handler added to one list only would stay attached after the services close.
void AdManager::Subscribe(IAdService& service)
{
    service.OnAdError().Add(this, &AdManager::HandleAdError);
    service.OnAdOpened().Add(this, &AdManager::HandleAdOpened);
    service.OnAdStarted().Add(this, &AdManager::HandleAdStarted);
    service.OnAdClicked().Add(this, &AdManager::HandleAdClicked);
    service.OnAdClosed().Add(this, &AdManager::HandleAdClosed);
    service.OnAdEnded().Add(this, &AdManager::HandleAdEnded);
    service.OnAdReward().Add(this, &AdManager::HandleAdReward);
}

void AdManager::Unsubscribe(IAdService& service)
{
    service.OnAdError().Remove(this, &AdManager::HandleAdError);
    service.OnAdOpened().Remove(this, &AdManager::HandleAdOpened);
    service.OnAdStarted().Remove(this, &AdManager::HandleAdStarted);
    service.OnAdClicked().Remove(this, &AdManager::HandleAdClicked);
    service.OnAdEnded().Remove(this, &AdManager::HandleAdEnded);
    service.OnAdClosed().Remove(this, &AdManager::HandleAdClosed);
    service.OnAdReward().Remove(this, &AdManager::HandleAdReward);
}

void AdManager::CloseAdServices()
{
    if (!adServices) return;
    // The list goes first: a service's shutdown may raise events, and they find no set-up manager.
    std::vector<ServiceSlot> services = std::move(*adServices);
    // The move leaves the optional engaged with a moved-from vector, so without the reset
    // IsSetup() would still answer true. The local list keeps the held services alive until their
    // Shutdown calls are done.
    adServices.reset();
    areAdsReady = false;
    for (const ServiceSlot& slot : services)
        if (IAdService* service = slot.Get())
        {
            Unsubscribe(*service);
            service->Shutdown();
        }
}

// ---- requests ----

IAdService* AdManager::GetSupportedAdService(AdType adType) const
{
    if (!adServices) return nullptr;
    // The first match wins, so list order is priority: a service given by the caller comes before
    // the scene's, and both come before MAX. A dead scene service is skipped.
    for (const ServiceSlot& slot : *adServices)
        if (IAdService* service = slot.Get(); service && service->IsAdSupported(adType)) return service;
    return nullptr;
}

// The shared gate for requests. Its checks run from general to specific, and the service is asked
// only once the kind is known to be single, enabled and supported. The first two refusals also
// raise AdError; the later ones return quietly.
AdManager::Availability AdManager::TestAvailability(AdType adType, const std::string& placement, bool loadAd,
                                                    IAdService** supporting)
{
    if (!IsSetup() || !areAdsReady)
    {
        ReportAdError(adType, kNotSetUp, true);
        return Availability::Refused;
    }
    if (!IsSingleAdType(adType))
    {
        // A refused request says nothing about the ads of the mask's kinds that are playing.
        ReportAdError(adType, kMaskRefused, false);
        return Availability::Refused;
    }
    AdsOverrides* overrides = Settings();
    if (!overrides || !overrides->IsAdTypeEnabled(adType)) return Availability::Refused;
    IAdService* service = GetSupportedAdService(adType);
    if (!service) return Availability::Refused;
    // Set before the service is asked, so the results other than Refused come with a usable
    // service pointer.
    if (supporting) *supporting = service;
    if (service->IsAdAvailable(adType, placement)) return Availability::Available;
    if (!loadAd) return Availability::Unavailable;
    // A load that was accepted does not make the ad available now; IsAdAvailable still answers
    // false and the caller has to ask again later.
    if (service->LoadAd(adType, placement)) return Availability::LoadRequested;
    Engine::Log::Error("{0} via the service [{1}] was unable to load a [{2}]", kName, ServiceName(service),
                       ToString(adType));
    return Availability::LoadRefused;
}

bool AdManager::IsAdAvailable(AdType adType, const std::string& placement, bool loadAd)
{
    return TestAvailability(adType, placement, loadAd) == Availability::Available;
}

bool AdManager::LoadAd(AdType adType, const std::string& placement)
{
    IAdService* service = nullptr;
    // An available ad needs no load.
    if (TestAvailability(adType, placement, false, &service) != Availability::Unavailable) return false;
    return service->LoadAd(adType, placement);
}

bool AdManager::CanPlayAd(AdType adType, const std::string& placement, bool loadAd)
{
    return IsAdAvailable(adType, placement, loadAd) && ShouldPlayAd(adType, placement);
}

bool AdManager::ShouldPlayAd(AdType adType, const std::string& placement)
{
    // Tests may add or remove tests while being asked: removals wait until no one is asking.
    bool allowed = true;
    // A counter, not a flag, because a test may call CanPlayAd and so enter this method again.
    // Only the outermost pass, where the count returns to 0, erases entries; erasing in an inner
    // pass would shift the indexes of the outer loop.
    ++testingUsability_;
    for (std::size_t i = 0; i < onTestAd.size(); ++i)
    {
        if (onTestAd[i].removed) continue;
        TestAdUsabilityFunc& test = onTestAd[i].test;
        if (test(adType, placement)) continue;
        Engine::Log::Info("{0} is not playing a [{1}] ad due to the external usability test", kName,
                          ToString(adType));
        allowed = false;
        break;
    }
    if (--testingUsability_ == 0)
        std::erase_if(onTestAd, [](const UsabilityTest& entry) { return entry.removed; });
    if (!allowed) return false;

    auto stamp = previousAdTimestamp.find(adType);
    // A kind without a stamp has no wait. Missing settings count as a period of 0, so only a stamp
    // that lies in the future still blocks.
    if (stamp != previousAdTimestamp.end())
    {
        AdsOverrides* overrides = Settings();
        const double period = overrides ? overrides->GetAdTypeBufferPeriod(adType) : 0.0;
        // With a stamp at 12:00:00 and a period of 30 seconds, 12:00:29 is refused and 12:00:30 is
        // allowed.
        if (Later(stamp->second, period) > Utility::TimeUtils::Now())
        {
            Engine::Log::Info("{0} is not playing a [{1}] ad due to being in the buffer period", kName,
                              ToString(adType));
            return false;
        }
    }
    return true;
}

void AdManager::StoreCallbacks(AdType adType, std::optional<AdCallbackEvents> callbacks)
{
    // No value and an empty record differ: no value removes the entry, while an empty record is
    // stored and StoredCallbacks returns it, though it calls nothing.
    if (callbacks)
        temporaryCallbacks[adType] = std::move(*callbacks);
    else
        temporaryCallbacks.erase(adType);
}

bool AdManager::ShowAd(AdType adType, std::optional<AdCallbackEvents> callbacks, const std::string& placement)
{
    // Banners are switched on and off instead of played once, so they take the path that also
    // checks the current state.
    if (adType == AdType::Banner) return SetBannerState(true, std::move(callbacks), placement);
    if (!CanPlayAd(adType, placement, true))
    {
        temporaryCallbacks.erase(adType);
        Engine::Log::Error("Unable to play ad: {0} - {1}", ToString(adType), placement);
        return false;
    }
    StoreCallbacks(adType, std::move(callbacks));
    // Marked before the service is called, so events raised inside ShowAd find the kind playing
    // and an error or close among them can clear it again.
    activeAdsMask |= adType;
    // Looked up afresh because CanPlayAd runs external usability tests, which may have closed the
    // services.
    IAdService* service = GetSupportedAdService(adType);
    if (service && service->ShowAd(adType, placement)) return true;
    activeAdsMask &= ~adType;
    Engine::Log::Error("{0} was unable to show a [{1}] ad", kName, ToString(adType));
    return false;
}

bool AdManager::SetBannerState(bool state, std::optional<AdCallbackEvents> callbacks,
                               const std::string& placement)
{
    IAdService* service = GetSupportedAdService(AdType::Banner);
    if (!service)
    {
        Engine::Log::Error("{0} had no services that support [{1}] ad", kName, ToString(AdType::Banner));
        return false;
    }
    // Showing a banner that is already up, or hiding one that is not, is refused here, and the
    // record stored by the earlier request stays in place.
    if (IsAdPlaying(AdType::Banner) == state)
    {
        Engine::Log::Warning("{0} can't set the banner state to {1} as it is already in that state", kName,
                             state ? "True" : "False");
        return false;
    }
    if (!state)
    {
        // Hidden before the record is erased, so events the service raises during the call still
        // reach the banner's callbacks. The manager raises no AdClosed of its own here.
        service->HideBanner();
        temporaryCallbacks.erase(AdType::Banner);
        // Clears only the banner's bit: an active mask of 5 becomes 1, so a rewarded video stays
        // marked as playing.
        activeAdsMask &= ~AdType::Banner;
        return true;
    }
    if (!CanPlayAd(AdType::Banner, placement, true))
    {
        temporaryCallbacks.erase(AdType::Banner);
        return false;
    }
    StoreCallbacks(AdType::Banner, std::move(callbacks));
    activeAdsMask |= AdType::Banner;
    service = GetSupportedAdService(AdType::Banner);
    if (service && service->ShowAd(AdType::Banner, placement)) return true;
    activeAdsMask &= ~AdType::Banner;
    Engine::Log::Error("{0} was unable to show a [{1}] ad", kName, ToString(AdType::Banner));
    return false;
}

void AdManager::SetBannerStateUI(bool state)
{
    SetBannerState(state, std::nullopt, std::string());
}

// Sets a wait by moving the stamp that ShouldPlayAd reads, not by storing an end time. With a
// configured period of 30 and seconds of 10 the stamp lies 20 seconds in the past; adding 30
// blocks the kind for 10 seconds from now.
void AdManager::SetBufferPeriod(AdType mask, float seconds, bool checkLongerBuffer)
{
    AdsOverrides* overrides = Settings();
    if (!overrides) return;
    const Utility::DateTime now = Utility::TimeUtils::Now();
    for (AdType kind : AD_VALUES)
    {
        if (!SharesKind(mask, kind)) continue;
        // ShouldPlayAd adds the configured period back: the kind waits `seconds` from now.
        const Utility::DateTime stamp = Later(
            now, static_cast<double>(seconds) - static_cast<double>(overrides->GetAdTypeBufferPeriod(kind)));
        auto current = previousAdTimestamp.find(kind);
        if (current == previousAdTimestamp.end())
            previousAdTimestamp.emplace(kind, stamp);
        else if (!checkLongerBuffer || stamp > current->second)
            current->second = stamp;
    }
}

std::shared_ptr<Utility::AsyncResult<AdReward>> AdManager::GetAdRewardAsync(AdType adType)
{
    // The reward is asked for without the enabled, availability or buffer checks, since it does
    // not start an ad.
    IAdService* service = GetSupportedAdService(adType);
    return service ? service->GetAdRewardAsync(adType) : nullptr;
}

const AdCallbackEvents* AdManager::StoredCallbacks(AdType adType) const
{
    auto it = temporaryCallbacks.find(adType);
    // Points into the map: a later request of the kind can overwrite the record or erase it, so
    // the pointer should not be kept.
    return it == temporaryCallbacks.end() ? nullptr : &it->second;
}

std::optional<Utility::DateTime> AdManager::PreviousAdTimestamp(AdType adType) const
{
    auto it = previousAdTimestamp.find(adType);
    if (it == previousAdTimestamp.end()) return std::nullopt;
    return it->second;
}

Engine::EventToken AdManager::AddExternalTestAdUsability(TestAdUsabilityFunc test)
{
    // An empty function is not added, because calling it in ShouldPlayAd would throw; the caller
    // gets a default token.
    if (!test) return {};
    const Engine::EventToken token{Engine::Detail::NextEventEntryId()};
    onTestAd.push_back({token, std::move(test), false});
    return token;
}

void AdManager::RemoveExternalTestAdUsability(Engine::EventToken token)
{
    for (auto it = onTestAd.rbegin(); it != onTestAd.rend(); ++it)
        if (it->token == token && !it->removed)
        {
            // While tests are being asked the entry is only marked: ShouldPlayAd skips it from
            // then on and erases it when the outermost pass ends.
            if (testingUsability_ > 0)
                it->removed = true;
            else
                onTestAd.erase(std::next(it).base());
            return;
        }
}

// ---- service events ----

void AdManager::ReportAdError(AdType adType, const std::string& additional, bool clearActive)
{
    Engine::Log::Error("Ad service [{0}] encountered an error while playing a {1} ad. ERROR: {2}",
                       ServiceName(GetSupportedAdService(adType)), ToString(adType), additional);
    // Cleared before the event goes out, so a callback that asks IsAdPlaying already sees the kind
    // as stopped.
    if (clearActive) activeAdsMask &= ~adType;
    RaiseEvent(AdEventType::AdError, adType, additional);
}

void AdManager::HandleAdError(AdType adType, const std::string& additional)
{
    ReportAdError(adType, additional, true);
}

void AdManager::HandleAdOpened(AdType adType, const std::string& additional)
{
    // ShowAd has normally set this bit already; setting it again also covers an ad that opens
    // without a request through the manager.
    activeAdsMask |= adType;
    RaiseEvent(AdEventType::AdOpened, adType, additional);
}

void AdManager::HandleAdStarted(AdType adType, const std::string& additional)
{
    RaiseEvent(AdEventType::AdStarted, adType, additional);
}

void AdManager::HandleAdClicked(AdType adType, const std::string& additional)
{
    RaiseEvent(AdEventType::AdClicked, adType, additional);
}

void AdManager::HandleAdEnded(AdType adType, const std::string& additional)
{
    // The active bit stays set, since a finished ad still counts as playing until it closes or
    // fails.
    RaiseEvent(AdEventType::AdEnded, adType, additional);
}

void AdManager::HandleAdReward(AdType adType, const std::string& additional)
{
    RaiseEvent(AdEventType::AdReward, adType, additional);
}

void AdManager::HandleAdClosed(AdType adType, const std::string& additional)
{
    // Cleared first, so a callback for AdClosed can start the next ad without this method removing
    // the new mark afterwards.
    activeAdsMask &= ~adType;
    RaiseEvent(AdEventType::AdClosed, adType, additional);

    AdsOverrides* overrides = Settings();
    if (!overrides) return;
    if (SharesKind(adType, overrides->reloadOnCloseAds))
    {
        // The text of the close event serves as the placement of the reload. An ad that is already
        // available is as good as a requested load.
        const Availability reload = TestAvailability(adType, additional, true);
        if (reload != Availability::Available && reload != Availability::LoadRequested)
            Engine::Log::Error(
                "{0} via the service [{1}] was unable to reload a [{2}] after the previous finished", kName,
                ServiceName(GetSupportedAdService(adType)), ToString(adType));
    }
    // The settings may have gone while the reload was asked for.
    overrides = AdsOverrides::Instance();
    if (!overrides) return;
    if (const auto* sympathy = overrides->GetSympatheticBufferPeriods(adType))
    {
        // Copied: SetBufferPeriod reads the settings, which a listener could change.
        const std::vector<AdsOverrides::AdTimeMapping> periods = *sympathy;
        for (const auto& entry : periods)
            SetBufferPeriod(entry.key, entry.value, true);
    }
}

void AdManager::RaiseEvent(AdEventType eventType, AdType adType, const std::string& additional)
{
    // The lookup is by exact value, so an error raised for the mask 3 does not reach the records
    // stored for 1 and 2.
    auto stored = temporaryCallbacks.find(adType);
    if (stored != temporaryCallbacks.end())
    {
        if (stored->second.RequesterGone())
            temporaryCallbacks.erase(stored); // its requester went: nothing it captured is reached
        else if (const AdEventDel& callback = stored->second.For(eventType))
        {
            // A copy: the callback may make a new request of the kind, which replaces the record.
            const AdEventDel call = callback;
            call(adType, additional);
        }
    }
    // The persistent listeners run after the stored callback, and also when there was none or its
    // requester has gone.
    adEvents.For(eventType).Invoke(adType, additional);
}

} // namespace Norvale::Ads
