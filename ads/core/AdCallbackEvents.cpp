#include "ads/core/AdCallbackEvents.h"

namespace Norvale::Ads
{

const AdCallbackEvents AdCallbackEvents::Empty{};

AdCallbackEvents AdCallbackEvents::HeldBy(Engine::HandleTarget* requester)
{
    AdCallbackEvents callbacks;
    callbacks.requester = Engine::Handle<Engine::HandleTarget>(requester);
    return callbacks;
}

const AdEventDel& AdCallbackEvents::For(AdEventType type) const
{
    switch (type)
    {
    case AdEventType::AdError:
        return onAdError;
    case AdEventType::AdOpened:
        return onAdOpened;
    case AdEventType::AdStarted:
        return onAdStarted;
    case AdEventType::AdClicked:
        return onAdClicked;
    case AdEventType::AdClosed:
        return onAdClosed;
    case AdEventType::AdEnded:
        return onAdEnded;
    case AdEventType::AdReward:
        return onAdReward;
    }
    return Empty.onAdError;
}

} // namespace Norvale::Ads
