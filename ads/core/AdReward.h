#pragma once

#include <string>

namespace Norvale::Ads
{

// The reward record of an ad.
struct AdReward
{
    std::string id;
    double currencyAmount = 0;
    std::string currencyName;
};

} // namespace Norvale::Ads
