#pragma once
// Test double of the rewarded request: keeps every request with its callback so a test answers it
// when and how it likes (or never).

#include "game/services/IRewardedAds.h"

#include <vector>

namespace Backend::Testing
{

class FakeRewardedAds : public IRewardedAds
{
public:
    struct Request
    {
        std::function<void(bool)> callback;
        std::string placement;
    };
    void PlayRewardedAd(std::function<void(bool)> OnRewardedAdFinished, std::string placement) override
    {
        requests.push_back({std::move(OnRewardedAdFinished), std::move(placement)});
    }
    // Answers the request at `index` (the last by default).
    void Answer(bool rewarded, std::size_t index = static_cast<std::size_t>(-1))
    {
        Request& r = index == static_cast<std::size_t>(-1) ? requests.back() : requests.at(index);
        r.callback(rewarded);
    }
    std::vector<Request> requests;
};

} // namespace Backend::Testing
