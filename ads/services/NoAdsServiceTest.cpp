#include "ads/services/NoAdsService.h"

#include "ads/testing/AdEventLog.h"
#include "ads/testing/AdsRig.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace Norvale::Ads
{
namespace
{

using Testing::AdEventLog;
using Testing::AdsRig;

TEST(NoAdsService, CompletesEveryAdInsideTheShowCall)
{
    NoAdsService service;
    AdEventLog events;
    // The name given here starts each recorded line, followed by the event, the kind and the
    // placement.
    events.Listen(service, "service");
    struct Case
    {
        AdType kind;
        std::vector<std::string> events;
    };
    // The lists are compared in order, so they fix the event sequence as well as its content. The
    // banner's list stops after started, as nothing closes it inside ShowAd.
    const std::vector<Case> cases = {
        {AdType::RewardedVideo,
         {"service OnAdOpened RewardedVideo Revive", "service OnAdStarted RewardedVideo Revive",
          "service OnAdClosed RewardedVideo Revive", "service OnAdEnded RewardedVideo Revive",
          "service OnAdReward RewardedVideo Revive"}},
        {AdType::Interstitial,
         {"service OnAdOpened Interstitial Revive", "service OnAdStarted Interstitial Revive",
          "service OnAdClosed Interstitial Revive", "service OnAdEnded Interstitial Revive"}},
        {AdType::Offerwall,
         {"service OnAdOpened Offerwall Revive", "service OnAdStarted Offerwall Revive",
          "service OnAdClosed Offerwall Revive", "service OnAdEnded Offerwall Revive",
          "service OnAdReward Offerwall Revive"}},
        {AdType::Banner, {"service OnAdOpened Banner Revive", "service OnAdStarted Banner Revive"}},
    };
    // The capture must exist before the first show, because its texts are compared with the
    // complete list further down.
    Engine::LogCapture log;
    for (const Case& c : cases)
    {
        EXPECT_TRUE(service.ShowAd(c.kind, "Revive"));
        EXPECT_EQ(events.Take(), c.events) << ToString(c.kind);
    }
    service.HideBanner();
    // The trailing space in each text is the separator before HideBanner's empty placement.
    EXPECT_EQ(events.Take(),
              (std::vector<std::string>{"service OnAdClosed Banner ", "service OnAdEnded Banner "}));
    EXPECT_EQ(
        log.Texts(Engine::LogKind::Info),
        (std::vector<std::string>{"NoAdsService is showing a RewardedVideo ad, with placement 'Revive'...",
                                  "NoAdsService is showing a Interstitial ad, with placement 'Revive'...",
                                  "NoAdsService is showing a Offerwall ad, with placement 'Revive'...",
                                  "NoAdsService is showing a Banner ad, with placement 'Revive'...",
                                  "NoAdsService is hiding the banner ad..."}));

    // The last value is a mask of two kinds, and the empty placement must be accepted as well.
    for (AdType kind : {AdType::RewardedVideo, AdType::Offerwall, AdType::RewardedVideo | AdType::Banner})
    {
        EXPECT_TRUE(service.IsAdSupported(kind));
        EXPECT_TRUE(service.IsAdAvailable(kind, ""));
        EXPECT_TRUE(service.LoadAd(kind, ""));
    }
    // The result has already failed when it is returned, so it can be read without running the
    // clock.
    auto reward = service.GetAdRewardAsync(AdType::RewardedVideo);
    EXPECT_TRUE(reward->HadError());
    EXPECT_EQ(reward->Error(), "NoAdsService doesn't support ad reward async");
}

// First in the manager's list it serves every kind, offerwalls included; the manager's buffer
// periods and sympathy waits still apply.
TEST(NoAdsService, FirstInTheManagersListServesEveryKindUnderItsRules)
{
    // Key 8 is Offerwall and primary 1 is RewardedVideo: an offerwall waits 30 s after its own ad
    // and 40 s after a rewarded ad closes. The empty enabled list leaves out the default entry
    // that switches offerwalls off.
    AdsRig rig({}, R"({"specificAdEnabledStates": [],
                      "specificAdBufferPeriod": [{"key": 8, "value": 30}],
                      "sympathyAdBufferPeriods": [{"primary": 1, "benefactors": [{"key": 8, "value": 40}]}]})");
    // Set-up on init is turned off so that the explicit call below is the one that passes in the
    // service.
    AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
    auto service = std::make_shared<NoAdsService>();
    ASSERT_TRUE(manager.SetupAdServicesAsync(AdManagerSettings{}, {service})->Result());
    EXPECT_EQ(rig.Calls(),
              (std::vector<std::string>{"SetVerboseLogging", "SetTestDeviceAdvertisingIdentifiers",
                                        "SetSdkKey", "InitializeSdk"}))
        << "the initial loads went to the no-ads service";
    AdEventLog log;
    EXPECT_TRUE(manager.ShowAd(AdType::Offerwall, log.Callbacks("wall"), ""));
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"wall onAdOpened Offerwall ", "wall onAdStarted Offerwall ",
                                        "wall onAdClosed Offerwall ", "wall onAdEnded Offerwall ",
                                        "wall onAdReward Offerwall "}));
    // Nothing is left playing, since the close and end events were raised before ShowAd returned.
    EXPECT_FALSE(manager.IsAdPlaying(AdType::Offerwall));
    EXPECT_FALSE(manager.CanPlayAd(AdType::Offerwall, "", true)) << "its 30 s buffer period";

    EXPECT_TRUE(manager.ShowAd(AdType::RewardedVideo, std::nullopt, ""));
    rig.RunUntil(9.5);
    EXPECT_TRUE(manager.CanPlayAd(AdType::RewardedVideo, "", true));
    rig.RunUntil(30);
    // The offerwall's own 30 s have run out by now, so only the longer wait from the rewarded
    // close still holds it back. That one ends at 40, where the next check succeeds.
    EXPECT_FALSE(manager.CanPlayAd(AdType::Offerwall, "", true)) << "the rewarded close gave it 40 s";
    rig.RunUntil(40);
    EXPECT_TRUE(manager.CanPlayAd(AdType::Offerwall, "", true));
    // Services are looked up by type. The MAX one is still in the list behind this service,
    // although it received no load calls.
    EXPECT_EQ(manager.GetAdService<NoAdsService>(), service.get());
    EXPECT_NE(manager.GetAdService<MaxAdsService>(), nullptr);
}

} // namespace
} // namespace Norvale::Ads
