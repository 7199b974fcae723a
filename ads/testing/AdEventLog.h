#pragma once
// For tests: what per-request callbacks, the manager's persistent events and a service's events
// received, one line each, "<who> <event> <kind> <text>", in the order they came.

#include "ads/core/AdCallbackEvents.h"
#include "ads/manager/AdManager.h"

#include <string>
#include <vector>

namespace Norvale::Ads::Testing
{

class AdEventLog
{
public:
    // A service's seven events, by their names ("OnAdError"), as `who`.
    void Listen(IAdService& service, const std::string& who)
    {
        service.OnAdError().Add(Writer(who, "OnAdError"));
        service.OnAdOpened().Add(Writer(who, "OnAdOpened"));
        service.OnAdStarted().Add(Writer(who, "OnAdStarted"));
        service.OnAdClicked().Add(Writer(who, "OnAdClicked"));
        service.OnAdClosed().Add(Writer(who, "OnAdClosed"));
        service.OnAdEnded().Add(Writer(who, "OnAdEnded"));
        service.OnAdReward().Add(Writer(who, "OnAdReward"));
    }
    // A record with all seven callbacks writing lines as `who`; held by `requester` when given.
    AdCallbackEvents Callbacks(const std::string& who, Engine::HandleTarget* requester = nullptr)
    {
        AdCallbackEvents callbacks = requester ? AdCallbackEvents::HeldBy(requester) : AdCallbackEvents{};
        callbacks.onAdError = Writer(who, "onAdError");
        callbacks.onAdOpened = Writer(who, "onAdOpened");
        callbacks.onAdStarted = Writer(who, "onAdStarted");
        callbacks.onAdClicked = Writer(who, "onAdClicked");
        callbacks.onAdClosed = Writer(who, "onAdClosed");
        callbacks.onAdEnded = Writer(who, "onAdEnded");
        callbacks.onAdReward = Writer(who, "onAdReward");
        return callbacks;
    }
    // The seven persistent events, as `who`.
    void Listen(AdManager& manager, const std::string& who = "event")
    {
        manager.OnAdError().AddListener(Writer(who, "onAdError"));
        manager.OnAdOpened().AddListener(Writer(who, "onAdOpened"));
        manager.OnAdStarted().AddListener(Writer(who, "onAdStarted"));
        manager.OnAdClicked().AddListener(Writer(who, "onAdClicked"));
        manager.OnAdClosed().AddListener(Writer(who, "onAdClosed"));
        manager.OnAdEnded().AddListener(Writer(who, "onAdEnded"));
        manager.OnAdReward().AddListener(Writer(who, "onAdReward"));
    }
    // The lines so far, emptied.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;

private:
    AdEventDel Writer(const std::string& who, const std::string& event)
    {
        return [this, who, event](AdType adType, const std::string& additional)
        { lines.push_back(who + " " + event + " " + ToString(adType) + " " + additional); };
    }
};

} // namespace Norvale::Ads::Testing
