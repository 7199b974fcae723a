#pragma once
// The rewarded request of the game's ads facade, as the screens that offer a reward for an ad see
// it: the answer is true when the reward was earned, false when the ad was refused, failed or
// closed early; it may never come. The placement is a label for the log only.

#include <functional>
#include <string>

namespace Backend
{

class IRewardedAds
{
public:
    virtual ~IRewardedAds() = default;
    virtual void PlayRewardedAd(std::function<void(bool)> OnRewardedAdFinished, std::string placement) = 0;
};

} // namespace Backend
