#pragma once
// The callbacks a caller hands over with one show request, one per event kind. The ad manager
// keeps the record for its ad kind until the next request of that kind replaces or removes it,
// so it also hears later events of the kind (the close of the ad, the error of the reload after
// it, a reward that comes late).
//
// Because the record can outlive whoever asked, a requester that may go away (a screen, whose
// scene is unloaded) names itself: from the moment that object is dead the record's callbacks are
// no longer called, so what they capture is never reached dead.
//
//     auto callbacks = AdCallbackEvents::HeldBy(this);
//     callbacks.onAdReward = [this](AdType, const std::string&) { GiveReward(); };

#include "ads/core/AdEventType.h"
#include "ads/core/AdType.h"
#include "engine/core/Handle.h"

#include <functional>
#include <string>

namespace Norvale::Ads
{

// The callback of every ad event: the kind and a text of the service's choosing (an ad unit, an
// error description, a reward description or a placement).
using AdEventDel = std::function<void(AdType adType, const std::string& additional)>;

struct AdCallbackEvents
{
    AdEventDel onAdError;
    AdEventDel onAdOpened;
    AdEventDel onAdStarted;
    AdEventDel onAdClicked;
    AdEventDel onAdClosed;
    AdEventDel onAdEnded;
    AdEventDel onAdReward;

    // Set: the callbacks run only while this object lives.
    Engine::Handle<Engine::HandleTarget> requester;

    // None set.
    static const AdCallbackEvents Empty;

    // An empty record whose callbacks run only while `requester` lives.
    static AdCallbackEvents HeldBy(Engine::HandleTarget* requester);

    // The callback for one event kind (possibly empty).
    const AdEventDel& For(AdEventType type) const;
    // Its requester was named and is gone.
    bool RequesterGone() const { return requester && !requester.Alive(); }
};

} // namespace Norvale::Ads
