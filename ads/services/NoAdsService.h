#pragma once
// An ad service that shows nothing and completes every ad at once, raising inside ShowAd the events
// a real ad would raise: opened, started, then (not for banners) closed, ended and, for rewarded ads
// and offerwalls, the reward; all with (kind, placement). It serves every kind, masks included, and
// lets the ad manager and its callers run without an ad network: hand one to
// AdManager::SetupAdServicesAsync.

#include "ads/core/AdServiceEvents.h"

namespace Norvale::Ads
{

class NoAdsService final : public AdServiceEvents
{
public:
    bool Initialise(const AdServiceSettings&) override { return true; }
    void Shutdown() override {}
    bool IsAdSupported(AdType) override { return true; }
    bool IsAdAvailable(AdType, const std::string&) override { return true; }
    bool LoadAd(AdType, const std::string&) override { return true; }
    bool ShowAd(AdType adType, const std::string& placement) override;
    // The banner closes and ends (with an empty text).
    void HideBanner() override;
    std::shared_ptr<Utility::AsyncResult<AdReward>> GetAdRewardAsync(AdType adType) override;
};

} // namespace Norvale::Ads
