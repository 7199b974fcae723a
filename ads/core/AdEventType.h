#pragma once
// The seven things an ad service reports about an ad.

#include <cstdint>

namespace Norvale::Ads
{

enum class AdEventType : std::int32_t
{
    AdError = 0,   // the ad failed to load or to play
    AdOpened = 1,  // opened, before it starts playing
    AdStarted = 2, // starts playing
    AdClicked = 3, // the player clicked it
    AdClosed = 4,  // the player closed it
    AdEnded = 5,   // finished completely
    AdReward = 6   // the reward can be given
};

// The member for `type` of a record holding one per event kind (onAdError ... onAdReward).
template <class Record> auto& MemberFor(Record& record, AdEventType type)
{
    switch (type)
    {
    case AdEventType::AdError:
        return record.onAdError;
    case AdEventType::AdOpened:
        return record.onAdOpened;
    case AdEventType::AdStarted:
        return record.onAdStarted;
    case AdEventType::AdClicked:
        return record.onAdClicked;
    case AdEventType::AdClosed:
        return record.onAdClosed;
    case AdEventType::AdEnded:
        return record.onAdEnded;
    case AdEventType::AdReward:
        break;
    }
    return record.onAdReward;
}

} // namespace Norvale::Ads
