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
    std::vector<std::string> events;
    auto listen = [&](AdEvent& event, const char* name)
    {
        event.Add([&events, name](AdType kind, const std::string& text)
                  { events.push_back(std::string(name) + " " + ToString(kind) + " '" + text + "'"); });
    };
    listen(service.OnAdError(), "error");
    listen(service.OnAdOpened(), "opened");
    listen(service.OnAdStarted(), "started");
    listen(service.OnAdClicked(), "clicked");
    listen(service.OnAdClosed(), "closed");
    listen(service.OnAdEnded(), "ended");
    listen(service.OnAdReward(), "reward");
    struct Case
    {
        AdType kind;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {AdType::RewardedVideo,
         {"opened RewardedVideo 'Revive'", "started RewardedVideo 'Revive'", "closed RewardedVideo 'Revive'",
          "ended RewardedVideo 'Revive'", "reward RewardedVideo 'Revive'"}},
        {AdType::Interstitial,
         {"opened Interstitial 'Revive'", "started Interstitial 'Revive'", "closed Interstitial 'Revive'",
          "ended Interstitial 'Revive'"}},
        {AdType::Offerwall,
         {"opened Offerwall 'Revive'", "started Offerwall 'Revive'", "closed Offerwall 'Revive'",
          "ended Offerwall 'Revive'", "reward Offerwall 'Revive'"}},
        {AdType::Banner, {"opened Banner 'Revive'", "started Banner 'Revive'"}},
    };
    Engine::LogCapture log;
    for (const Case& c : cases)
    {
        events.clear();
        EXPECT_TRUE(service.ShowAd(c.kind, "Revive"));
        EXPECT_EQ(events, c.events) << ToString(c.kind);
    }
    events.clear();
    service.HideBanner();
    EXPECT_EQ(events, (std::vector<std::string>{"closed Banner ''", "ended Banner ''"}));
    EXPECT_EQ(
        log.Texts(Engine::LogKind::Info),
        (std::vector<std::string>{"NoAdsService is showing a RewardedVideo ad, with placement 'Revive'...",
                                  "NoAdsService is showing a Interstitial ad, with placement 'Revive'...",
                                  "NoAdsService is showing a Offerwall ad, with placement 'Revive'...",
                                  "NoAdsService is showing a Banner ad, with placement 'Revive'...",
                                  "NoAdsService is hiding the banner ad..."}));

    for (AdType kind : {AdType::RewardedVideo, AdType::Offerwall, AdType::RewardedVideo | AdType::Banner})
    {
        EXPECT_TRUE(service.IsAdSupported(kind));
        EXPECT_TRUE(service.IsAdAvailable(kind, ""));
        EXPECT_TRUE(service.LoadAd(kind, ""));
    }
    auto reward = service.GetAdRewardAsync(AdType::RewardedVideo);
    EXPECT_TRUE(reward->HadError());
    EXPECT_EQ(reward->Error(), "NoAdsService doesn't support ad reward async");
}

// First in the manager's list it serves every kind, offerwalls included; the manager's buffer
// periods and sympathy waits still apply.
TEST(NoAdsService, FirstInTheManagersListServesEveryKindUnderItsRules)
{
    AdsRig rig({}, R"({"specificAdEnabledStates": [],
                      "specificAdBufferPeriod": [{"key": 8, "value": 30}],
                      "sympathyAdBufferPeriods": [{"primary": 1, "benefactors": [{"key": 8, "value": 40}]}]})");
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
    EXPECT_FALSE(manager.IsAdPlaying(AdType::Offerwall));
    EXPECT_FALSE(manager.CanPlayAd(AdType::Offerwall, "", true)) << "its 30 s buffer period";

    EXPECT_TRUE(manager.ShowAd(AdType::RewardedVideo, std::nullopt, ""));
    rig.RunUntil(9.5);
    EXPECT_TRUE(manager.CanPlayAd(AdType::RewardedVideo, "", true));
    rig.RunUntil(30);
    EXPECT_FALSE(manager.CanPlayAd(AdType::Offerwall, "", true)) << "the rewarded close gave it 40 s";
    rig.RunUntil(40);
    EXPECT_TRUE(manager.CanPlayAd(AdType::Offerwall, "", true));
    EXPECT_EQ(manager.GetAdService<NoAdsService>(), service.get());
    EXPECT_NE(manager.GetAdService<MaxAdsService>(), nullptr);
}

} // namespace
} // namespace Norvale::Ads
