#pragma once
// The MAX mediation SDK's keys and ad unit names in the ads settings. The properties answer the
// Android field of each pair (this build's platform); the iOS fields are carried, never read.
// The SDK key is a secret of the app: it goes to the SDK and nowhere else (no log line shows it).

#include <string>
#include <vector>

namespace Norvale::Ads
{

struct MaxSDKSettings
{
    bool useVerboseLogging = true;
    std::string iosSdkKey;
    std::string androidSdkKey;
    std::string iosRewardedAdUnitID = "rewardedAd";
    std::string androidRewardedAdUnitID = "rewardedAd";
    std::string iosInterstitialAdUnitID = "interstitialAd";
    std::string androidInterstitialAdUnitID = "interstitialAd";
    std::string iosBannerAdUnitID = "bannerAd";
    std::string androidBannerAdUnitID = "bannerAd";
    std::vector<std::string> iosTestDeviceAdvertisingIdentifiers;
    std::vector<std::string> androidTestDeviceAdvertisingIdentifiers;

    const std::string& SdkKey() const { return androidSdkKey; }
    const std::string& RewardedAdUnitID() const { return androidRewardedAdUnitID; }
    const std::string& InterstitialAdUnitID() const { return androidInterstitialAdUnitID; }
    const std::string& BannerAdUnitID() const { return androidBannerAdUnitID; }
    const std::vector<std::string>& TestDeviceAdvertisingIdentifiers() const
    {
        return androidTestDeviceAdvertisingIdentifiers;
    }

    template <class V> void Fields(V& v)
    {
        v("useVerboseLogging", useVerboseLogging);
        v("iosSdkKey", iosSdkKey);
        v("androidSdkKey", androidSdkKey);
        v("iosRewardedAdUnitID", iosRewardedAdUnitID);
        v("androidRewardedAdUnitID", androidRewardedAdUnitID);
        v("iosInterstitialAdUnitID", iosInterstitialAdUnitID);
        v("androidInterstitialAdUnitID", androidInterstitialAdUnitID);
        v("iosBannerAdUnitID", iosBannerAdUnitID);
        v("androidBannerAdUnitID", androidBannerAdUnitID);
        v("iosTestDeviceAdvertisingIdentifiers", iosTestDeviceAdvertisingIdentifiers);
        v("androidTestDeviceAdvertisingIdentifiers", androidTestDeviceAdvertisingIdentifiers);
    }
};

} // namespace Norvale::Ads
