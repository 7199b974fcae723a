/*
 * Passes ad requests on to the static MaxSdk calls and turns the SDK's static callback events back
 * into the events of the base class. Initialise has to come first, since it subscribes the
 * handlers and starts the SDK; Shutdown or the destructor takes the handlers off again through the
 * list in unhooks_. The load, display and hide handlers share two in-flight flags with LoadAd and
 * IsAdAvailable, which is how a finished request lets the next one through. The banner keeps
 * separate state: a flag that it was made and the unit name it was made under.
 */
#include "ads/services/MaxAdsService.h"

#include "ads/settings/AdsOverrides.h"
#include "engine/core/Log.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"

#include <algorithm>
#include <cctype>

namespace Norvale::Ads
{

namespace
{

// True for an empty string too, as all_of over no characters holds. The lambda takes unsigned char
// because isspace is undefined for negative char values, which UTF-8 bytes can be.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

MaxAdsService::~MaxAdsService()
{
    Unhook();
}

const MaxSDKSettings* MaxAdsService::SDKSettings()
{
    AdsOverrides* overrides = AdsOverrides::Instance();
    if (!overrides)
    {
        Engine::Log::Error("AdsOverrides.Instance is null before attempting to use it");
        return nullptr;
    }
    return &overrides->maxSdkSettings;
}

// Pairs each subscription with the closure that undoes it, so Unhook needs no list of event types.
// The closure keeps a reference to the event, so the event must outlive the service; the SDK's
// static events do.
template <class E, class F> void MaxAdsService::Hook(E& event, F handler)
{
    const Engine::EventToken token = event.Add(std::move(handler));
    unhooks_.push_back([&event, token] { event.Remove(token); });
}

void MaxAdsService::Unhook()
{
    // The list is moved to a local before any closure runs, so unhooks_ is already empty during
    // the removals and a second call finds nothing to do.
    std::vector<std::function<void()>> unhooks = std::move(unhooks_);
    unhooks_.clear();
    for (const auto& unhook : unhooks)
        unhook();
}

bool MaxAdsService::Initialise(const AdServiceSettings& settings)
{
    const MaxSDKSettings* sdk = SDKSettings();
    if (!sdk) return false;
    // Comes after the settings check, so a refused call leaves earlier hooks in place. Without it
    // a second Initialise would subscribe every handler twice and each ad event would be raised
    // twice.
    Unhook();

    using C = MaxSdkCallbacks;
    using Info = MaxSdkBase::AdInfo;
    using Error = MaxSdkBase::ErrorInfo;
    // Removes itself when the SDK reports in; Shutdown takes it out too if the SDK never does.
    auto initialisedToken = std::make_shared<Engine::EventToken>();
    *initialisedToken = C::OnSdkInitializedEvent.Add([initialisedToken](const MaxSdkBase::SdkConfiguration&)
                                                     { C::OnSdkInitializedEvent.Remove(*initialisedToken); });
    // Runs even after the handler has removed itself, so Remove then gets a token that is no
    // longer subscribed. The shared pointer lets both closures read the token, which is known only
    // once Add has returned.
    unhooks_.push_back([initialisedToken] { C::OnSdkInitializedEvent.Remove(*initialisedToken); });

    // Being constexpr, these three can be used inside the lambdas without being captured.
    constexpr AdType rewarded = AdType::RewardedVideo;
    constexpr AdType interstitial = AdType::Interstitial;
    constexpr AdType banner = AdType::Banner;
    Hook(C::Rewarded::OnAdLoadFailedEvent, [this](const std::string& unit, const Error& error)
         { LoadFailed(rewarded, unit, error.ToString()); });
    Hook(C::Rewarded::OnAdDisplayFailedEvent,
         [this](const std::string& unit, const Error& error, const Info& info)
         { DisplayFailed(rewarded, unit, error.ToString(), info.ToString()); });
    Hook(C::Rewarded::OnAdDisplayedEvent,
         [this](const std::string&, const Info& info) { Displayed(rewarded, info.AdUnitIdentifier); });
    Hook(C::Rewarded::OnAdClickedEvent,
         [this](const std::string&, const Info& info) { onAdClicked(rewarded, info.ToString()); });
    Hook(C::Rewarded::OnAdHiddenEvent,
         [this](const std::string&, const Info& info) { Hidden(rewarded, info.AdUnitIdentifier); });
    Hook(C::Rewarded::OnAdReceivedRewardEvent,
         [this](const std::string&, const MaxSdk::Reward& reward, const Info&)
         { onAdReward(rewarded, reward.ToString()); });
    Hook(C::Interstitial::OnAdLoadFailedEvent, [this](const std::string& unit, const Error& error)
         { LoadFailed(interstitial, unit, error.ToString()); });
    Hook(C::Interstitial::OnAdDisplayFailedEvent,
         [this](const std::string& unit, const Error& error, const Info& info)
         { DisplayFailed(interstitial, unit, error.ToString(), info.ToString()); });
    Hook(C::Interstitial::OnAdDisplayedEvent,
         [this](const std::string&, const Info& info) { Displayed(interstitial, info.AdUnitIdentifier); });
    Hook(C::Interstitial::OnAdClickedEvent,
         [this](const std::string&, const Info& info) { onAdClicked(interstitial, info.AdUnitIdentifier); });
    Hook(C::Interstitial::OnAdHiddenEvent,
         [this](const std::string&, const Info& info) { Hidden(interstitial, info.AdUnitIdentifier); });
    Hook(C::Banner::OnAdLoadFailedEvent,
         [this](const std::string& unit, const Error& error) { LoadFailed(banner, unit, error.ToString()); });
    Hook(C::Banner::OnAdExpandedEvent,
         [this](const std::string&, const Info& info) { Displayed(banner, info.AdUnitIdentifier); });
    Hook(C::Banner::OnAdClickedEvent,
         [this](const std::string&, const Info& info) { onAdClicked(banner, info.AdUnitIdentifier); });
    Hook(C::Banner::OnAdCollapsedEvent,
         [this](const std::string&, const Info& info) { Hidden(banner, info.AdUnitIdentifier); });

    // The hooks are in place before these calls, so a callback raised as early as InitializeSdk
    // already finds its handler.
    MaxSdk::SetVerboseLogging(sdk->useVerboseLogging);
    MaxSdk::SetTestDeviceAdvertisingIdentifiers(sdk->TestDeviceAdvertisingIdentifiers());
    MaxSdk::SetSdkKey(sdk->SdkKey());
    MaxSdk::InitializeSdk();
    const std::optional<std::string>& userId = settings.managerSettings.userId;
    if (userId && !IsBlank(*userId)) MaxSdk::SetUserId(*userId);
    return true;
}

void MaxAdsService::Shutdown()
{
    // A set isBannerLoaded implies a set bannerPlacement, so the name comes from there and no
    // settings are needed. The banner is destroyed while the hooks are still on, so whatever
    // callback that raises is still passed on.
    if (isBannerLoaded)
        if (const std::string* unit = BannerUnit()) MaxSdk::DestroyBanner(*unit);
    Unhook();
}

bool MaxAdsService::IsAdSupported(AdType adType)
{
    return adType == AdType::RewardedVideo || adType == AdType::Interstitial || adType == AdType::Banner;
}

// Null means the kind has no tracked load, which callers must check. Kinds are compared whole, so
// a combined value such as RewardedVideo | Interstitial matches neither flag.
bool* MaxAdsService::InFlight(AdType adType)
{
    if (adType == AdType::RewardedVideo) return &rewardedLoadInFlight_;
    if (adType == AdType::Interstitial) return &interstitialLoadInFlight_;
    return nullptr;
}

bool MaxAdsService::LoadInFlight(AdType adType) const
{
    if (adType == AdType::RewardedVideo) return rewardedLoadInFlight_;
    if (adType == AdType::Interstitial) return interstitialLoadInFlight_;
    return false;
}

bool MaxAdsService::IsAdAvailable(AdType adType, const std::string&)
{
    // Answered without the settings or the SDK, because ShowAd creates the banner on demand.
    if (adType == AdType::Banner) return true;
    if (adType != AdType::RewardedVideo && adType != AdType::Interstitial) return false;
    const MaxSDKSettings* sdk = SDKSettings();
    if (!sdk) return false;
    const bool ready = adType == AdType::RewardedVideo
                           ? MaxSdk::IsRewardedAdReady(sdk->RewardedAdUnitID())
                           : MaxSdk::IsInterstitialReady(sdk->InterstitialAdUnitID());
    // Asking is what ends a successful load: no loaded callback is hooked, so the flag stays set
    // until someone calls this. The pointer cannot be null here, as other kinds have already
    // returned.
    if (ready) *InFlight(adType) = false;
    return ready;
}

bool MaxAdsService::LoadAd(AdType adType, const std::string&)
{
    bool* inFlight = InFlight(adType);
    if (!inFlight) return false;
    // True means a load is under way, whether this call or an earlier one started it. The settings
    // are not read on this path.
    if (*inFlight) return true;
    const MaxSDKSettings* sdk = SDKSettings();
    if (!sdk) return false;
    if (adType == AdType::RewardedVideo)
        MaxSdk::LoadRewardedAd(sdk->RewardedAdUnitID());
    else
        MaxSdk::LoadInterstitial(sdk->InterstitialAdUnitID());
    *inFlight = true;
    return true;
}

// True says the request was handed to the SDK, not that an ad appeared; readiness is not checked
// here, and a display failure arrives later as onAdError.
bool MaxAdsService::ShowAd(AdType adType, const std::string& placement)
{
    if (!IsAdSupported(adType)) return false;
    const MaxSDKSettings* sdk = SDKSettings();
    if (!sdk) return false;
    switch (adType)
    {
    case AdType::Banner:
        if (!isBannerLoaded)
        {
            // The name is fixed when the banner is made. After a first show with "menuBanner", a
            // show with another placement still shows "menuBanner".
            bannerPlacement = IsBlank(placement) ? sdk->BannerAdUnitID() : placement;
            LoadBanner(*bannerPlacement);
        }
        MaxSdk::ShowBanner(*bannerPlacement);
        return true;
    case AdType::Interstitial:
        MaxSdk::ShowInterstitial(sdk->InterstitialAdUnitID(), placement, {});
        return true;
    // Can only be RewardedVideo, since IsAdSupported has turned away everything else.
    default:
        MaxSdk::ShowRewardedAd(sdk->RewardedAdUnitID(), placement, {});
        return true;
    }
}

void MaxAdsService::LoadBanner(const std::string& unit)
{
    isBannerLoaded = true;
    // Covers a direct call that did not go through ShowAd, so later show, hide and destroy calls
    // use the same name.
    if (!bannerPlacement) bannerPlacement = unit;
    MaxSdk::CreateBanner(unit, MaxSdkBase::BannerPosition::BottomCenter);
    MaxSdk::SetBannerBackgroundColor(unit, MaxSdkBase::Color{0, 0, 0, 1});
}

// The pointer refers to the service's or the settings' own string, not a copy, so callers use it
// at once. Null only when no banner name is set and there are no settings.
const std::string* MaxAdsService::BannerUnit()
{
    if (bannerPlacement) return &*bannerPlacement;
    const MaxSDKSettings* sdk = SDKSettings();
    return sdk ? &sdk->BannerAdUnitID() : nullptr;
}

void MaxAdsService::HideBanner()
{
    if (const std::string* unit = BannerUnit()) MaxSdk::HideBanner(*unit);
}

std::shared_ptr<Utility::AsyncResult<AdReward>> MaxAdsService::GetAdRewardAsync(AdType)
{
    // The result has failed before it is returned, so nobody waits on it; rewards arrive through
    // onAdReward instead.
    return Utility::AsyncResult<AdReward>::CreateAlreadyFailed(
        "MaxAdsService doesn't support ad reward async");
}

void MaxAdsService::LoadFailed(AdType adType, const std::string& unit, const std::string& error)
{
    // Banner failures get a null pointer here and just report the error. For the other kinds the
    // flag drops before the event, so a listener that calls LoadAd from it starts a real retry.
    if (bool* inFlight = InFlight(adType)) *inFlight = false;
    onAdError(adType, Engine::Log::Format("Error with [{0}]\n{1}", unit, error));
}

void MaxAdsService::DisplayFailed(AdType adType, const std::string& unit, const std::string& error,
                                  const std::string& info)
{
    if (bool* inFlight = InFlight(adType)) *inFlight = false;
    onAdError(adType, Engine::Log::Format("Error with [{0}]\n{1}\n{2}", unit, error, info));
}

void MaxAdsService::Displayed(AdType adType, const std::string& additional)
{
    // A load asked for while an ad of the kind is on screen may not be the SDK's to keep.
    if (bool* inFlight = InFlight(adType)) *inFlight = false;
    // Raised after the flag is cleared, so a LoadAd made from either listener reaches the SDK.
    onAdOpened(adType, additional);
    onAdStarted(adType, additional);
}

void MaxAdsService::Hidden(AdType adType, const std::string& additional)
{
    // The ad is gone: the reload after the close goes to the SDK.
    if (bool* inFlight = InFlight(adType)) *inFlight = false;
    onAdClosed(adType, additional);
    onAdEnded(adType, additional);
}

} // namespace Norvale::Ads
