#pragma once
// The ad service over the MAX mediation SDK: starts the SDK with the keys of AdsOverrides, serves
// rewarded ads, interstitials and a bottom banner under the settings' ad unit names, and turns the
// SDK's callbacks into the seven ad events. Availability is asked of the SDK each time; the
// settings are read anew on every use, and with no settings asset every operation refuses (with
// one error each) rather than reading what is not there.
//
// A load is in flight from its request until the ad is seen ready, its load fails, or an ad of the
// kind is displayed (or fails to) or hidden; while one is in flight LoadAd answers true without
// asking the SDK again, so a screen polling readiness every frame starts one load, not one a frame.
//
// Callback mapping, (kind, additional) of the events raised, in order:
//   rewarded / interstitial / banner load failed (unit, error)  OnAdError "Error with [unit]\n<error>"
//   rewarded / interstitial display failed (unit, error, info)  OnAdError "Error with
//   [unit]\n<error>\n<info>" rewarded / interstitial displayed, banner expanded          OnAdOpened,
//   OnAdStarted (info unit) rewarded clicked                                            OnAdClicked (the
//   whole ad info's text) interstitial / banner clicked                               OnAdClicked (info unit)
//   rewarded / interstitial hidden, banner collapsed            OnAdClosed, OnAdEnded (info unit)
//   rewarded reward received (unit, reward, info)               OnAdReward (the reward's text)

#include "ads/core/AdServiceEvents.h"
#include "ads/settings/MaxSDKSettings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Norvale::Ads
{

class MaxAdsService final : public AdServiceEvents
{
public:
    MaxAdsService() = default;
    // Whatever is still hooked into the SDK goes with the service.
    ~MaxAdsService() override;
    MaxAdsService(const MaxAdsService&) = delete;
    MaxAdsService& operator=(const MaxAdsService&) = delete;

    // The settings asset's MAX settings; null, with an error logged, when there is no asset.
    static const MaxSDKSettings* SDKSettings();

    // Hooks the SDK's callbacks, then verbose logging, test devices, the SDK key, InitializeSdk and,
    // for a user id that is not blank, SetUserId. Does not wait for the SDK. False only without
    // settings.
    bool Initialise(const AdServiceSettings& settings) override;
    // Destroys the banner if one was made and unhooks every SDK callback.
    void Shutdown() override;

    bool IsAdSupported(AdType adType) override;
    bool IsAdAvailable(AdType adType, const std::string& placement) override;
    bool LoadAd(AdType adType, const std::string& placement) override;
    bool ShowAd(AdType adType, const std::string& placement) override;
    void HideBanner() override;
    std::shared_ptr<Utility::AsyncResult<AdReward>> GetAdRewardAsync(AdType adType) override;

    // Creates the banner under `unit` at the bottom centre on an opaque black background.
    void LoadBanner(const std::string& unit);

    bool IsBannerLoaded() const { return isBannerLoaded; }
    // A load of this kind (rewarded or interstitial) is on its way.
    bool LoadInFlight(AdType adType) const;

private:
    template <class E, class F> void Hook(E& event, F handler);
    void Unhook();
    bool* InFlight(AdType adType);
    void LoadFailed(AdType adType, const std::string& unit, const std::string& error);
    void DisplayFailed(AdType adType, const std::string& unit, const std::string& error,
                       const std::string& info);
    void Displayed(AdType adType, const std::string& additional);
    void Hidden(AdType adType, const std::string& additional);
    // The banner's unit: the one it was made under, else the settings' one.
    const std::string* BannerUnit();

    bool isBannerLoaded = false;
    std::optional<std::string> bannerPlacement;
    bool rewardedLoadInFlight_ = false;
    bool interstitialLoadInFlight_ = false;
    std::vector<std::function<void()>> unhooks_;
};

} // namespace Norvale::Ads
