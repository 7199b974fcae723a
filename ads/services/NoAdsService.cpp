/*
 * Plays out an ad's whole life as direct event calls, so listeners have heard everything by the
 * time ShowAd returns, except that a banner stays open until HideBanner. No state is kept, so
 * HideBanner raises its two events whether or not a banner was shown.
 */
#include "ads/services/NoAdsService.h"

#include "engine/core/Log.h"

namespace Norvale::Ads
{

bool NoAdsService::ShowAd(AdType adType, const std::string& placement)
{
    Engine::Log::Info("{0} is showing a {1} ad, with placement '{2}'...", "NoAdsService", ToString(adType),
                      placement);
    onAdOpened(adType, placement);
    onAdStarted(adType, placement);
    if (adType == AdType::Banner) return true; // shown until HideBanner
    onAdClosed(adType, placement);
    onAdEnded(adType, placement);
    // The reward comes last, after closed and ended, so a listener may already treat the ad as
    // over when it arrives.
    if (adType == AdType::RewardedVideo || adType == AdType::Offerwall) onAdReward(adType, placement);
    return true;
}

void NoAdsService::HideBanner()
{
    Engine::Log::Info("NoAdsService is hiding the banner ad...");
    onAdClosed(AdType::Banner, std::string());
    onAdEnded(AdType::Banner, std::string());
}

std::shared_ptr<Utility::AsyncResult<AdReward>> NoAdsService::GetAdRewardAsync(AdType)
{
    return Utility::AsyncResult<AdReward>::CreateAlreadyFailed(
        "NoAdsService doesn't support ad reward async");
}

} // namespace Norvale::Ads
