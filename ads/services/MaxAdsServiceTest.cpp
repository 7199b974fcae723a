/*
 * Drives the service against a scripted SDK in AdsRig and checks both directions: the calls the
 * SDK records, with their order and arguments, and the ad events raised from its callbacks. The
 * callback events are static and outlive each service, so SdkHooks counts their subscribers to
 * show that nothing is left behind. Time moves only when a test asks the rig for frames or runs it
 * to a given second, which lets a test look at the state between a request and its outcome.
 * Several tests index into the recorded calls and rely on Initialise making exactly four of them
 * when no user id is given.
 */
#include "ads/services/MaxAdsService.h"

#include "ads/testing/AdEventLog.h"
#include "ads/testing/AdsRig.h"
#include "engine/core/Log.h"
#include "sdk/max/MaxSdkCallbacks.h"

#include <functional>
#include <gtest/gtest.h>

namespace Norvale::Ads
{
namespace
{

using Testing::AdEventLog;
using Testing::AdsRig;

// Sums the subscribers of the sixteen events the service hooks: one for initialisation, six
// rewarded, five interstitial and four banner. An event newly hooked in Initialise has to be added
// here as well, or a leak on it would go unseen.
std::size_t SdkHooks()
{
    using C = MaxSdkCallbacks;
    return C::OnSdkInitializedEvent.Count() + C::Rewarded::OnAdLoadFailedEvent.Count() +
           C::Rewarded::OnAdDisplayFailedEvent.Count() + C::Rewarded::OnAdDisplayedEvent.Count() +
           C::Rewarded::OnAdClickedEvent.Count() + C::Rewarded::OnAdHiddenEvent.Count() +
           C::Rewarded::OnAdReceivedRewardEvent.Count() + C::Interstitial::OnAdLoadFailedEvent.Count() +
           C::Interstitial::OnAdDisplayFailedEvent.Count() + C::Interstitial::OnAdDisplayedEvent.Count() +
           C::Interstitial::OnAdClickedEvent.Count() + C::Interstitial::OnAdHiddenEvent.Count() +
           C::Banner::OnAdLoadFailedEvent.Count() + C::Banner::OnAdExpandedEvent.Count() +
           C::Banner::OnAdClickedEvent.Count() + C::Banner::OnAdCollapsedEvent.Count();
}

AdServiceSettings WithUser(std::optional<std::string> userId)
{
    AdServiceSettings settings;
    settings.managerSettings.userId = std::move(userId);
    return settings;
}

// Covers the user id cases as well: no id and blank ids must skip SetUserId, and only "player-1"
// adds the fifth call.
TEST(MaxAdsService, InitialiseStartsTheSdkInOrderAndNeverLogsTheKey)
{
    const std::vector<std::string> start = {"SetVerboseLogging", "SetTestDeviceAdvertisingIdentifiers",
                                            "SetSdkKey", "InitializeSdk"};
    struct Case
    {
        std::optional<std::string> userId;
        bool setsUser;
    };
    for (const Case& c :
         {Case{std::nullopt, false}, Case{"", false}, Case{" \t", false}, Case{"player-1", true}})
    {
        // Each case gets a new rig, so the recorded calls start from nothing. Both an Android and
        // an iOS key are given, and the Android one is expected below.
        AdsRig rig({},
                   R"({"maxSdkSettings": {"androidSdkKey": "rig-sdk-key-7f3a9c", "useVerboseLogging": false,
                          "androidTestDeviceAdvertisingIdentifiers": ["device-a"], "iosSdkKey": "ios-key"}})");
        Engine::LogCapture log;
        MaxAdsService service;
        EXPECT_TRUE(service.Initialise(WithUser(c.userId)));
        std::vector<std::string> expected = start;
        if (c.setsUser) expected.push_back("SetUserId");
        EXPECT_EQ(rig.Calls(), expected) << c.userId.value_or("<none>");
        // Indices follow the start order: 0 is verbose logging, 1 the test devices, 2 the key, and
        // 4 exists only when a user id was set.
        const auto lines = rig.sdk.Lines("max");
        EXPECT_EQ(lines[0]["args"].dump(), "[false]");
        EXPECT_EQ(lines[1]["args"].dump(), R"([["device-a"]])");
        EXPECT_EQ(lines[2]["args"].dump(), R"(["rig-sdk-key-7f3a9c"])") << "the key goes to the SDK";
        if (c.setsUser)
        {
            EXPECT_EQ(lines[4]["args"].dump(), R"(["player-1"])");
        }
        // Runs past the SDK's initialised report, so anything logged in that handler is searched
        // for the key too.
        rig.Frames(20); // the SDK initialises at 0.1 s
        // Searches for the start of the key rather than all of it, so a shortened key in a log
        // line is caught as well.
        for (const Engine::LogLine& line : log.Lines())
            EXPECT_EQ(line.text.find("rig-sdk-key"), std::string::npos) << line.text;
        // Checked before Shutdown, which would remove the hook anyway and hide a handler that
        // failed to remove itself.
        EXPECT_EQ(MaxSdkCallbacks::OnSdkInitializedEvent.Count(), 0u)
            << "the initialised hook removes itself";
        service.Shutdown();
    }
}

// Raises each callback by hand and compares the exact event lines, including their order where one
// callback gives two events.
TEST(MaxAdsService, SixteenCallbacksBecomeAdEvents)
{
    AdsRig rig;
    MaxAdsService service;
    ASSERT_TRUE(service.Initialise({}));
    AdEventLog events;
    events.Listen(service, "MAX");

    using C = MaxSdkCallbacks;
    // The callbacks are raised with "unit" while the info carries "info-unit", so each expected
    // line shows which of the two names the service passed on.
    const MaxSdkBase::ErrorInfo error{204, "No Fill"};
    const MaxSdkBase::AdInfo info{"info-unit", "Revive"};
    const MaxSdk::Reward reward{"coins", 2};
    const std::string errorText = "[ErrorInfo code: 204, message: No Fill]";
    const std::string infoText = "[AdInfo adUnitIdentifier: info-unit, placement: Revive]";
    // One callback: its name for failure messages, how to raise it, and the lines it must produce.
    struct Row
    {
        const char* callback;
        std::function<void()> raise;
        std::vector<std::string> events;
    };
    // The initialised row expects no events, as that handler does nothing but unsubscribe.
    // Rewarded and interstitial clicks differ on purpose in the expectations: the first carries
    // the whole info text, the second just the unit.
    const std::vector<Row> table = {
        {"sdk initialised", [] { C::OnSdkInitializedEvent({true}); }, {}},
        {"rewarded load failed",
         [&] { C::Rewarded::OnAdLoadFailedEvent("unit", error); },
         {"MAX OnAdError RewardedVideo Error with [unit]\n" + errorText}},
        {"rewarded display failed",
         [&] { C::Rewarded::OnAdDisplayFailedEvent("unit", error, info); },
         {"MAX OnAdError RewardedVideo Error with [unit]\n" + errorText + "\n" + infoText}},
        {"rewarded displayed",
         [&] { C::Rewarded::OnAdDisplayedEvent("unit", info); },
         {"MAX OnAdOpened RewardedVideo info-unit", "MAX OnAdStarted RewardedVideo info-unit"}},
        {"rewarded clicked",
         [&] { C::Rewarded::OnAdClickedEvent("unit", info); },
         {"MAX OnAdClicked RewardedVideo " + infoText}},
        {"rewarded hidden",
         [&] { C::Rewarded::OnAdHiddenEvent("unit", info); },
         {"MAX OnAdClosed RewardedVideo info-unit", "MAX OnAdEnded RewardedVideo info-unit"}},
        {"rewarded reward received",
         [&] { C::Rewarded::OnAdReceivedRewardEvent("unit", reward, info); },
         {"MAX OnAdReward RewardedVideo Reward: 2 coins"}},
        {"interstitial load failed",
         [&] { C::Interstitial::OnAdLoadFailedEvent("unit", error); },
         {"MAX OnAdError Interstitial Error with [unit]\n" + errorText}},
        {"interstitial display failed",
         [&] { C::Interstitial::OnAdDisplayFailedEvent("unit", error, info); },
         {"MAX OnAdError Interstitial Error with [unit]\n" + errorText + "\n" + infoText}},
        {"interstitial displayed",
         [&] { C::Interstitial::OnAdDisplayedEvent("unit", info); },
         {"MAX OnAdOpened Interstitial info-unit", "MAX OnAdStarted Interstitial info-unit"}},
        {"interstitial clicked",
         [&] { C::Interstitial::OnAdClickedEvent("unit", info); },
         {"MAX OnAdClicked Interstitial info-unit"}},
        {"interstitial hidden",
         [&] { C::Interstitial::OnAdHiddenEvent("unit", info); },
         {"MAX OnAdClosed Interstitial info-unit", "MAX OnAdEnded Interstitial info-unit"}},
        {"banner load failed",
         [&] { C::Banner::OnAdLoadFailedEvent("unit", error); },
         {"MAX OnAdError Banner Error with [unit]\n" + errorText}},
        {"banner expanded",
         [&] { C::Banner::OnAdExpandedEvent("unit", info); },
         {"MAX OnAdOpened Banner info-unit", "MAX OnAdStarted Banner info-unit"}},
        {"banner clicked",
         [&] { C::Banner::OnAdClickedEvent("unit", info); },
         {"MAX OnAdClicked Banner info-unit"}},
        {"banner collapsed",
         [&] { C::Banner::OnAdCollapsedEvent("unit", info); },
         {"MAX OnAdClosed Banner info-unit", "MAX OnAdEnded Banner info-unit"}},
    };
    // Ties the table to the hooks: with sixteen rows and sixteen subscribers, a callback hooked
    // without a row makes this fail, provided SdkHooks counts it. It must run before any row,
    // because the first one removes a hook.
    ASSERT_EQ(SdkHooks(), table.size());
    for (const Row& row : table)
    {
        // Cleared for every row, so a row is judged by its own events alone.
        events.lines.clear();
        row.raise();
        EXPECT_EQ(events.lines, row.events) << row.callback;
    }
    // Fifteen remain: raising the events leaves the others subscribed, so they can fire again.
    EXPECT_EQ(SdkHooks(), table.size() - 1) << "the initialised hook removed itself";

    service.Shutdown();
    EXPECT_EQ(SdkHooks(), 0u);
    // Drops the lines of the last row, so the check below sees only what the callback after
    // Shutdown might add.
    events.lines.clear();
    C::Rewarded::OnAdHiddenEvent("unit", info);
    EXPECT_TRUE(events.lines.empty());
}

TEST(MaxAdsService, AServiceGoneWithoutShutdownLeavesNoHookBehind)
{
    // An empty settings object is enough for Initialise to succeed. No frames are run, so the SDK
    // never reports in and its hook is still there when the service is destroyed.
    AdsRig rig({}, R"({})");
    {
        // The inner scope ends the service without Shutdown while the rig still lives, leaving the
        // destructor alone to unhook.
        MaxAdsService service;
        ASSERT_TRUE(service.Initialise({}));
        EXPECT_EQ(SdkHooks(), 16u);
    }
    EXPECT_EQ(SdkHooks(), 0u) << "an SDK that never reports in calls nothing dead";
}

// Asks every question of each kind, including Offerwall and a combination of two served kinds,
// which counts as unsupported because kinds are compared whole.
TEST(MaxAdsService, KindsItServes)
{
    AdsRig rig;
    MaxAdsService service;
    ASSERT_TRUE(service.Initialise({}));
    struct Row
    {
        AdType kind;
        bool supported;
        bool availableUnloaded;
        bool loads;
    };
    for (const Row& row :
         {Row{AdType::RewardedVideo, true, false, true}, Row{AdType::Interstitial, true, false, true},
          Row{AdType::Banner, true, true, false}, Row{AdType::Offerwall, false, false, false},
          Row{AdType::RewardedVideo | AdType::Interstitial, false, false, false}})
    {
        EXPECT_EQ(service.IsAdSupported(row.kind), row.supported) << ToString(row.kind);
        // Asked before LoadAd, so the full-screen kinds are not ready yet, while the banner says
        // yes without any load.
        EXPECT_EQ(service.IsAdAvailable(row.kind, ""), row.availableUnloaded) << ToString(row.kind);
        EXPECT_EQ(service.LoadAd(row.kind, ""), row.loads) << ToString(row.kind);
        // Succeeds for full-screen kinds although no frame has passed since the load was
        // requested: the answer reports that the SDK was asked, not that an ad is showing.
        EXPECT_EQ(service.ShowAd(row.kind, ""), row.supported) << ToString(row.kind);
    }
    auto reward = service.GetAdRewardAsync(AdType::RewardedVideo);
    EXPECT_TRUE(reward->HadError());
    EXPECT_EQ(reward->Error(), "MaxAdsService doesn't support ad reward async");
    service.Shutdown();
}

TEST(MaxAdsService, TheBannerIsCreatedOnceAtTheBottomCentreOnBlack)
{
    AdsRig rig;
    MaxAdsService service;
    ASSERT_TRUE(service.Initialise({}));
    // A blank placement falls back to the settings' banner unit, which is "bannerAd" in this rig.
    EXPECT_TRUE(service.ShowAd(AdType::Banner, " "));
    EXPECT_TRUE(service.ShowAd(AdType::Banner, ""));
    service.HideBanner();
    service.Shutdown();
    auto lines = rig.sdk.Lines("max");
    // Drops the four start calls, leaving only what was done to the banner.
    lines.erase(lines.begin(), lines.begin() + 4);
    std::vector<std::string> texts;
    for (auto& line : lines)
        texts.push_back(line["call"].get<std::string>() + " " + line["args"].dump());
    // Two shows give one CreateBanner and two ShowBanner calls, and the final DestroyBanner comes
    // from Shutdown.
    EXPECT_EQ(texts,
              (std::vector<std::string>{R"(CreateBanner ["bannerAd","BottomCenter"])",
                                        R"(SetBannerBackgroundColor ["bannerAd",[0,0,0,1]])",
                                        R"(ShowBanner ["bannerAd"])", R"(ShowBanner ["bannerAd"])",
                                        R"(HideBanner ["bannerAd"])", R"(DestroyBanner ["bannerAd"])"}));

    // Made under a placement that is not blank, the banner is hidden and destroyed under it too.
    AdsRig other;
    MaxAdsService placed;
    ASSERT_TRUE(placed.Initialise({}));
    placed.ShowAd(AdType::Banner, "menuBanner");
    placed.HideBanner();
    placed.Shutdown();
    // Shutdown's destroy is the last recorded call and the hide stands just before it, hence the
    // size minus 2 below.
    EXPECT_EQ(other.sdk.Lines("max").back().dump(),
              R"({"call":"DestroyBanner","t":0,"args":["menuBanner"]})");
    EXPECT_EQ(other.sdk.Lines("max")[other.sdk.Lines("max").size() - 2].dump(),
              R"({"call":"HideBanner","t":0,"args":["menuBanner"]})");
}

// The unit always comes from the settings and the placement travels beside it, unlike the banner,
// where a placement takes the unit's place.
TEST(MaxAdsService, FullscreenShowsGoToTheSettingsUnitsWithThePlacement)
{
    AdsRig rig({}, R"({"maxSdkSettings": {"androidRewardedAdUnitID": "rv-unit",
                      "androidInterstitialAdUnitID": "int-unit", "iosRewardedAdUnitID": "ios-rv"}})");
    MaxAdsService service;
    ASSERT_TRUE(service.Initialise({}));
    service.ShowAd(AdType::RewardedVideo, "Revive");
    service.ShowAd(AdType::Interstitial, "Level Completed");
    service.LoadAd(AdType::RewardedVideo, "");
    service.LoadAd(AdType::Interstitial, "");
    // Entries 0 to 3 are the start calls, so the two shows sit at 4 and 5 and the two loads at 6
    // and 7.
    auto lines = rig.sdk.Lines("max");
    EXPECT_EQ(lines[4].dump(), R"({"call":"ShowRewardedAd","t":0,"args":["rv-unit","Revive",""]})");
    EXPECT_EQ(lines[5].dump(),
              R"({"call":"ShowInterstitial","t":0,"args":["int-unit","Level Completed",""]})");
    EXPECT_EQ(lines[6].dump(), R"({"call":"LoadRewardedAd","t":0,"args":["rv-unit"]})");
    EXPECT_EQ(lines[7].dump(), R"({"call":"LoadInterstitial","t":0,"args":["int-unit"]})");
    service.Shutdown();
}

// A load is in flight from its request until the ad is seen ready, its load fails, or an ad of the
// kind is displayed or hidden: meanwhile a load request reaches the SDK once.
TEST(MaxAdsService, ALoadInFlightIsAskedOfTheSdkOnce)
{
    // The script gives rewarded loads no fill at first and fills them from second 2, so one test
    // sees both a failed and a successful load.
    Sdk::StandInScript script;
    Sdk::MaxRewardedPhase noFill;
    noFill.fill = false;
    Sdk::MaxRewardedPhase fills;
    fills.from = 2;
    script.max.rewarded = {noFill, fills};
    AdsRig rig(script);
    MaxAdsService service;
    ASSERT_TRUE(service.Initialise({}));
    // Counts rewarded load requests since the rig was made, so the expected numbers below are
    // running totals.
    auto loads = [&]
    {
        int n = 0;
        for (const std::string& call : rig.Calls())
            n += call == "LoadRewardedAd";
        return n;
    };
    // Imitates a screen that polls every frame. LoadAd answers true all thirty times, yet the
    // first call alone reaches the SDK.
    for (int i = 0; i < 30; ++i)
    {
        EXPECT_FALSE(service.IsAdAvailable(AdType::RewardedVideo, ""));
        EXPECT_TRUE(service.LoadAd(AdType::RewardedVideo, ""));
        rig.Frames(1);
    }
    EXPECT_EQ(loads(), 1);
    // Still set, so the polling ended before the load's outcome came in.
    EXPECT_TRUE(service.LoadInFlight(AdType::RewardedVideo));
    rig.RunUntil(1); // no fill at 0.6 s
    // Cleared by the load failed callback, with no call to the service in between.
    EXPECT_FALSE(service.LoadInFlight(AdType::RewardedVideo));
    rig.RunUntil(2);
    EXPECT_TRUE(service.LoadAd(AdType::RewardedVideo, ""));
    EXPECT_EQ(loads(), 2);
    rig.RunUntil(3);
    // This call has to come before the flag is checked: a filled load clears it only when the
    // service sees the ad ready.
    EXPECT_TRUE(service.IsAdAvailable(AdType::RewardedVideo, ""));
    EXPECT_FALSE(service.LoadInFlight(AdType::RewardedVideo));
    service.ShowAd(AdType::RewardedVideo, "");
    // The flag is clear after the ready answer, so this is a third request to the SDK.
    service.LoadAd(AdType::RewardedVideo, ""); // while it shows: the SDK keeps no such load
    EXPECT_TRUE(service.LoadInFlight(AdType::RewardedVideo));
    rig.RunUntil(9);
    EXPECT_FALSE(service.LoadInFlight(AdType::RewardedVideo)) << "displayed and hidden since";
    EXPECT_TRUE(service.LoadAd(AdType::RewardedVideo, ""));
    // Four requests in all: one from the polling, one at second 2, one during the show and one
    // after the ad was hidden.
    EXPECT_EQ(loads(), 4);
    service.Shutdown();
}

// Walks through the operations in a rig that has no settings asset, where the service must neither
// call the SDK nor hook into it.
TEST(MaxAdsService, WithoutSettingsEveryOperationRefusesAndTheSdkHearsNothing)
{
    AdsRig rig({}, "");
    Engine::LogCapture log;
    MaxAdsService service;
    EXPECT_FALSE(service.Initialise({}));
    EXPECT_FALSE(service.IsAdAvailable(AdType::RewardedVideo, ""));
    EXPECT_FALSE(service.LoadAd(AdType::Interstitial, ""));
    EXPECT_FALSE(service.ShowAd(AdType::Banner, ""));
    service.HideBanner();
    service.Shutdown();
    EXPECT_TRUE(rig.Calls().empty());
    EXPECT_EQ(SdkHooks(), 0u);
    // Five errors for six calls: Initialise, IsAdAvailable, LoadAd, ShowAd and HideBanner each
    // look up the settings once. Shutdown adds none, because without a banner it does not ask for
    // the unit.
    EXPECT_EQ(log.Texts(Engine::LogKind::Error),
              std::vector<std::string>(5, "AdsOverrides.Instance is null before attempting to use it"));
}

} // namespace
} // namespace Norvale::Ads
