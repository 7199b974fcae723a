#pragma once
// An ad service: talks to one ad network's SDK for the ad manager, which decides whether and when
// an ad may play. The manager subscribes to the seven events after every service has initialised
// and unsubscribes when it closes the services. Main thread only, events included.

#include "ads/core/AdReward.h"
#include "ads/core/AdServiceSettings.h"
#include "ads/core/AdType.h"
#include "engine/core/Event.h"
#include "utility/async/AsyncResult.h"

#include <memory>
#include <string>

namespace Norvale::Ads
{

// An ad event of a service: (kind, additional text); its handlers are AdEventDel's.
using AdEvent = Engine::Event<AdType, const std::string&>;

class IAdService
{
public:
    virtual ~IAdService() = default;

    // Prepares the service and its SDK; false: it cannot be used (the manager then closes every
    // service).
    virtual bool Initialise(const AdServiceSettings& settings) = 0;
    // Releases the SDK hooks; called once when the manager closes its services.
    virtual void Shutdown() = 0;

    // The events; add and remove handlers on them.
    virtual AdEvent& OnAdError() = 0;
    virtual AdEvent& OnAdOpened() = 0;
    virtual AdEvent& OnAdStarted() = 0;
    virtual AdEvent& OnAdClicked() = 0;
    virtual AdEvent& OnAdClosed() = 0;
    virtual AdEvent& OnAdEnded() = 0;
    virtual AdEvent& OnAdReward() = 0;

    // The service can serve this kind; the manager uses the first of its list that can.
    virtual bool IsAdSupported(AdType adType) = 0;
    // An ad of this kind can be shown now.
    virtual bool IsAdAvailable(AdType adType, const std::string& placement) = 0;
    // True when a load was requested (or is already on its way); false when refused.
    virtual bool LoadAd(AdType adType, const std::string& placement) = 0;
    // True when the show was requested; the outcome arrives as events.
    virtual bool ShowAd(AdType adType, const std::string& placement) = 0;
    virtual void HideBanner() = 0;
    virtual std::shared_ptr<Utility::AsyncResult<AdReward>> GetAdRewardAsync(AdType adType) = 0;
};

} // namespace Norvale::Ads
