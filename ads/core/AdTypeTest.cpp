/*
 * Checks the naming and the single-kind test of ad kinds against a table of values, and that a
 * callback record answers each event kind with its own member. Both tests cast plain integers to
 * the enums, so masks and numbers outside the named kinds are covered too.
 */
#include "ads/core/AdType.h"

#include "ads/core/AdCallbackEvents.h"

#include <gtest/gtest.h>

namespace Norvale::Ads
{
namespace
{

TEST(AdType, NamesAndSingleKinds)
{
    struct Row
    {
        int value;
        const char* text;
        bool single;
    };
    for (const Row& row :
         {Row{1, "RewardedVideo", true}, Row{2, "Interstitial", true}, Row{4, "Banner", true},
          Row{8, "Offerwall", true}, Row{3, "RewardedVideo, Interstitial", false},
          Row{15, "RewardedVideo, Interstitial, Banner, Offerwall", false}, Row{0, "0", false},
          Row{16, "16", false}, Row{-1, "-1", false}})
    {
        const auto type = static_cast<AdType>(row.value);
        EXPECT_EQ(ToString(type), row.text) << row.value;
        EXPECT_EQ(IsSingleAdType(type), row.single) << row.value;
    }
}

TEST(AdCallbackEvents, ARecordWithOnlyTheRewardLeavesTheOtherSixEmpty)
{
    AdCallbackEvents callbacks;
    callbacks.onAdReward = [](AdType, const std::string&) {};
    // Only AdReward, 6, was set, so the lookup must be true for 6 and false for 0 to 5.
    for (int type = 0; type <= 6; ++type)
        EXPECT_EQ(static_cast<bool>(callbacks.For(static_cast<AdEventType>(type))), type == 6) << type;
    EXPECT_FALSE(callbacks.RequesterGone());
    for (int type = 0; type <= 6; ++type)
        EXPECT_FALSE(AdCallbackEvents::Empty.For(static_cast<AdEventType>(type)));
}

} // namespace
} // namespace Norvale::Ads
