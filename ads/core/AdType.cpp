/*
 * Writes a kind or a mask as text in one pass over the known kinds.
 */
#include "ads/core/AdType.h"

namespace Norvale::Ads
{

std::string ToString(AdType type)
{
    const auto bits = static_cast<std::int32_t>(type);
    constexpr std::int32_t known = 1 | 2 | 4 | 8;
    if (bits == 0 || (bits & ~known) != 0) return std::to_string(bits);
    // Same order as kAdValues, since the loop uses one index for both: 5 gives "RewardedVideo,
    // Banner".
    static constexpr const char* names[] = {"RewardedVideo", "Interstitial", "Banner", "Offerwall"};
    std::string text;
    for (std::size_t i = 0; i < kAdValues.size(); ++i)
    {
        if (!SharesKind(type, kAdValues[i])) continue;
        if (!text.empty()) text += ", ";
        text += names[i];
    }
    return text;
}

} // namespace Norvale::Ads
