#pragma once
// For tests: an ad service whose answers a test sets, recording every call as text ("LoadAd
// RewardedVideo"); its events are raised by hand with Raise. ScriptedAdServiceComponent is the
// same as a scene component, for the manager's scene-supplied service.

#include "ads/core/AdEventType.h"
#include "ads/core/AdServiceEvents.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace Norvale::Ads::Testing
{

class ScriptedAdService : public AdServiceEvents
{
public:
    bool initialises = true;
    AdType supported = AdType::RewardedVideo | AdType::Interstitial | AdType::Banner | AdType::Offerwall;
    bool available = true;
    bool loads = true;
    bool shows = true;
    std::vector<std::string> calls;

    bool Initialise(const AdServiceSettings& settings) override
    {
        calls.push_back("Initialise " + settings.managerSettings.userId.value_or("<none>"));
        return initialises;
    }
    void Shutdown() override { calls.push_back("Shutdown"); }
    bool IsAdSupported(AdType adType) override
    {
        return IsSingleAdType(adType) && SharesKind(supported, adType);
    }
    bool IsAdAvailable(AdType adType, const std::string&) override
    {
        calls.push_back("IsAdAvailable " + ToString(adType));
        return available;
    }
    bool LoadAd(AdType adType, const std::string&) override
    {
        calls.push_back("LoadAd " + ToString(adType));
        return loads;
    }
    bool ShowAd(AdType adType, const std::string& placement) override
    {
        calls.push_back("ShowAd " + ToString(adType) + " '" + placement + "'");
        return shows;
    }
    void HideBanner() override { calls.push_back("HideBanner"); }
    std::shared_ptr<Utility::AsyncResult<AdReward>> GetAdRewardAsync(AdType) override
    {
        return Utility::AsyncResult<AdReward>::CreateAlreadyCompleted(AdReward{"scripted", 5, "coins"});
    }

    void Raise(AdEventType type, AdType adType, const std::string& additional)
    {
        AdEvent* events[] = {&onAdError,  &onAdOpened, &onAdStarted, &onAdClicked,
                             &onAdClosed, &onAdEnded,  &onAdReward};
        events[static_cast<int>(type)]->Raise(adType, additional);
    }
    // The handlers subscribed to each of the seven events.
    std::size_t Subscribers() const
    {
        return onAdError.Count() + onAdOpened.Count() + onAdStarted.Count() + onAdClicked.Count() +
               onAdClosed.Count() + onAdEnded.Count() + onAdReward.Count();
    }
};

class ScriptedAdServiceComponent : public Engine::Component, public ScriptedAdService
{
};

} // namespace Norvale::Ads::Testing
