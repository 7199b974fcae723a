#pragma once
// The ad kinds. A single value names one kind; an OR of values is a mask (settings keys, load
// lists, the manager's active mask). Operations that need one kind accept exactly the four named
// values: 0 and every combination are masks. Masks are enumerated in value order.

#include <array>
#include <cstdint>
#include <string>

namespace Norvale::Ads
{

enum class AdType : std::int32_t
{
    RewardedVideo = 1,
    Interstitial = 2,
    Banner = 4,
    Offerwall = 8
};

constexpr AdType operator|(AdType a, AdType b)
{
    return static_cast<AdType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr AdType operator&(AdType a, AdType b)
{
    return static_cast<AdType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr AdType operator~(AdType a)
{
    return static_cast<AdType>(~static_cast<std::int32_t>(a));
}
constexpr AdType& operator|=(AdType& a, AdType b)
{
    return a = a | b;
}
constexpr AdType& operator&=(AdType& a, AdType b)
{
    return a = a & b;
}

constexpr AdType kNoAdType = static_cast<AdType>(0);

// Every kind in value order.
constexpr std::array<AdType, 4> kAdValues = {AdType::RewardedVideo, AdType::Interstitial, AdType::Banner,
                                             AdType::Offerwall};

// The two share at least one kind.
constexpr bool SharesKind(AdType a, AdType b)
{
    return (a & b) != kNoAdType;
}

// Exactly one of the four kinds.
constexpr bool IsSingleAdType(AdType type)
{
    for (AdType kind : kAdValues)
        if (type == kind) return true;
    return false;
}

// "RewardedVideo"; a mask gives its names in value order separated by ", "; 0 gives "0", and a
// value with bits outside the four kinds its number.
std::string ToString(AdType type);

} // namespace Norvale::Ads
