/*
 * Implements the seven event accessors of the service interface by returning references to
 * protected members. A derived service can raise those members directly, while the manager adds
 * and removes its handlers on the same objects through the accessors.
 */
#pragma once
// The base of a service that holds its seven events itself.

#include "ads/core/IAdService.h"

namespace Norvale::Ads
{

class AdServiceEvents : public IAdService
{
public:
    AdEvent& OnAdError() override { return onAdError; }
    AdEvent& OnAdOpened() override { return onAdOpened; }
    AdEvent& OnAdStarted() override { return onAdStarted; }
    AdEvent& OnAdClicked() override { return onAdClicked; }
    AdEvent& OnAdClosed() override { return onAdClosed; }
    AdEvent& OnAdEnded() override { return onAdEnded; }
    AdEvent& OnAdReward() override { return onAdReward; }

protected:
    AdEvent onAdError;
    AdEvent onAdOpened;
    AdEvent onAdStarted;
    AdEvent onAdClicked;
    AdEvent onAdClosed;
    AdEvent onAdEnded;
    AdEvent onAdReward;
};

} // namespace Norvale::Ads
