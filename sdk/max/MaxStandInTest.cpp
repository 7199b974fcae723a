#include "sdk/max/MaxStandIn.h"

#include "engine/core/Log.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "sdk/testing/SdkRig.h"

#include <gtest/gtest.h>

namespace Sdk
{
namespace
{

using Testing::SdkRig;

// Every callback as "frame event text", in the order they came.
class CallbackLog
{
public:
    // Adds a handler to every event, so a callback that a test does not expect still appears in
    // its log. The handlers hold this, so no event may be raised after the log is gone.
    explicit CallbackLog(Engine::World& world) : world_(world)
    {
        using C = MaxSdkCallbacks;
        C::OnSdkInitializedEvent.Add([this](const MaxSdkBase::SdkConfiguration& c)
                                     { Add("initialised", c.IsSuccessfullyInitialized ? "ok" : "failed"); });
        C::Rewarded::OnAdLoadFailedEvent.Add([this](auto& u, auto& e)
                                             { Add("rewarded load failed", u + " " + e.Message); });
        C::Rewarded::OnAdDisplayFailedEvent.Add(
            [this](auto& u, auto& e, auto& i)
            { Add("rewarded display failed", u + " " + e.Message + " " + i.Placement); });
        C::Rewarded::OnAdDisplayedEvent.Add([this](auto& u, auto& i)
                                            { Add("rewarded displayed", u + " " + i.Placement); });
        C::Rewarded::OnAdClickedEvent.Add([this](auto& u, auto&) { Add("rewarded clicked", u); });
        C::Rewarded::OnAdHiddenEvent.Add([this](auto& u, auto&) { Add("rewarded hidden", u); });
        C::Rewarded::OnAdReceivedRewardEvent.Add([this](auto& u, auto& r, auto&)
                                                 { Add("rewarded reward", u + " " + r.ToString()); });
        C::Interstitial::OnAdLoadFailedEvent.Add([this](auto& u, auto& e)
                                                 { Add("interstitial load failed", u + " " + e.Message); });
        C::Interstitial::OnAdDisplayFailedEvent.Add(
            [this](auto& u, auto& e, auto&) { Add("interstitial display failed", u + " " + e.Message); });
        C::Interstitial::OnAdDisplayedEvent.Add([this](auto& u, auto&) { Add("interstitial displayed", u); });
        C::Interstitial::OnAdClickedEvent.Add([this](auto& u, auto&) { Add("interstitial clicked", u); });
        C::Interstitial::OnAdHiddenEvent.Add([this](auto& u, auto&) { Add("interstitial hidden", u); });
        C::Banner::OnAdLoadFailedEvent.Add([this](auto& u, auto& e)
                                           { Add("banner load failed", u + " " + e.Message); });
        C::Banner::OnAdExpandedEvent.Add([this](auto& u, auto&) { Add("banner expanded", u); });
        C::Banner::OnAdClickedEvent.Add([this](auto& u, auto&) { Add("banner clicked", u); });
        C::Banner::OnAdCollapsedEvent.Add([this](auto& u, auto&) { Add("banner collapsed", u); });
    }
    std::vector<std::string> lines;

private:
    void Add(const std::string& what, const std::string& text)
    {
        // Checks for each callback that it arrives in the main-thread step of the frame; a failure
        // names the event.
        EXPECT_EQ(world_.step(), Engine::FrameStep::MainThread) << what;
        lines.push_back(std::to_string(world_.frameCount()) + " " + what + " " + text);
    }
    Engine::World& world_;
};

// Initialises at 0.1 s (frame 7); the load asked for at once starts then and fills 0.5 s later
// (0.109375 + 0.5 = 39/64 s: frame 39). The show, made after frame 39, is displayed in frame 40.
std::vector<std::string> LoadAndShowRewarded(MaxScript script, bool show = true)
{
    // Each call builds its own rig and log, so cases share no SDK state and frames count from 0
    // again.
    StandInScript s;
    s.max = std::move(script);
    SdkRig rig(s);
    CallbackLog log(rig.world);
    // Called before the first frame, at time 0, so the load on the next line has to wait for
    // initialisation.
    MaxSdk::InitializeSdk();
    MaxSdk::LoadRewardedAd("rewardedAd");
    // Stops right after the frame in which the load ends, so the show is made at 39/64 s and later
    // times count from there.
    rig.Frames(39);
    if (show) MaxSdk::ShowRewardedAd("rewardedAd", "Revive");
    // Reaches frame 499, well past the latest callback expected by the cases, which is in frame
    // 423.
    rig.Frames(460);
    return log.lines;
}

TEST(MaxStandIn, RewardedAdsFollowTheirScript)
{
    // Builds a script whose only rewarded phase is the default one with the given change, so each
    // case states just what differs.
    auto phase = [](auto change)
    {
        MaxRewardedPhase p;
        change(p);
        MaxScript s;
        s.rewarded = {p};
        return s;
    };
    struct Case
    {
        const char* name;
        MaxScript script;
        std::vector<std::string> expected;
    };
    // Expected frames are 39 plus 64 for each second after the show: a reward at 4.5 s is 39 + 288
    // = 327, and a hide at 5 s is 39 + 320 = 359. Failed loads are still followed by a show, which
    // must report its own failure one frame later. In the last case the reward and the hide share
    // frame 359, which fixes their order: reward first.
    const std::vector<Case> cases = {
        {"default: displayed, reward 4.5 s in (frame 327), hidden at 5 s (frame 359)",
         {},
         {"7 initialised ok", "40 rewarded displayed rewardedAd Revive",
          "327 rewarded reward rewardedAd Reward: 1 coins", "359 rewarded hidden rewardedAd"}},
        {"no fill",
         phase([](auto& p) { p.fill = false; }),
         {"7 initialised ok", "39 rewarded load failed rewardedAd No Fill",
          "40 rewarded display failed rewardedAd The ad is not ready to show Revive"}},
        {"load failure with its text",
         phase([](auto& p) { p.fill = false, p.loadError = "Network timeout"; }),
         {"7 initialised ok", "39 rewarded load failed rewardedAd Network timeout",
          "40 rewarded display failed rewardedAd The ad is not ready to show Revive"}},
        {"display failure",
         phase([](auto& p) { p.displayError = "Renderer lost"; }),
         {"7 initialised ok", "40 rewarded display failed rewardedAd Renderer lost Revive"}},
        {"reward missing",
         phase([](auto& p) { p.reward = false; }),
         {"7 initialised ok", "40 rewarded displayed rewardedAd Revive", "359 rewarded hidden rewardedAd"}},
        {"reward after the hide (6 s in: frame 423)",
         phase([](auto& p) { p.rewardSeconds = 6; }),
         {"7 initialised ok", "40 rewarded displayed rewardedAd Revive", "359 rewarded hidden rewardedAd",
          "423 rewarded reward rewardedAd Reward: 1 coins"}},
        {"late reward and a click 1 s in (frame 103)",
         phase([](auto& p) { p.clickSeconds = 1, p.rewardSeconds = 5, p.rewardAmount = 3; }),
         {"7 initialised ok", "40 rewarded displayed rewardedAd Revive", "103 rewarded clicked rewardedAd",
          "359 rewarded reward rewardedAd Reward: 3 coins", "359 rewarded hidden rewardedAd"}},
    };
    // Uses EXPECT with the case's name, so one failing case does not stop the rest.
    for (const Case& c : cases)
        EXPECT_EQ(LoadAndShowRewarded(c.script), c.expected) << c.name;
}

TEST(MaxStandIn, InitThatFailsOrNeverCompletes)
{
    MaxScript failing;
    failing.init.outcome = "fails";
    // The waiting load is started even though initialisation failed in frame 7, and reports its
    // failure after the normal 0.5 s. Nothing is shown, so no display failure follows.
    EXPECT_EQ(LoadAndShowRewarded(failing, false),
              (std::vector<std::string>{"7 initialised failed",
                                        "39 rewarded load failed rewardedAd The SDK failed to initialise"}));
    MaxScript never;
    never.init.outcome = "never";
    // The load stays waiting through all 499 frames, so not even a load failure is logged.
    EXPECT_TRUE(LoadAndShowRewarded(never, false).empty());
}

TEST(MaxStandIn, PhasesChangeTheBehaviourFromTheirTime)
{
    StandInScript s;
    MaxFullscreenPhase later;
    // Takes over from 2 s: the load at 1 s and the show at 1.5 s use the first phase, the load at
    // 7 s this one.
    later.from = 2;
    later.fill = false;
    s.max.interstitial = {MaxFullscreenPhase{}, later};
    SdkRig rig(s);
    CallbackLog log(rig.world);
    MaxSdk::InitializeSdk();
    // Initialisation is over by now, so the load on the next line starts at once and ends at 1.5
    // s, frame 96.
    rig.RunUntil(1);
    MaxSdk::LoadInterstitial("interstitialAd");
    rig.RunUntil(1.5);
    EXPECT_TRUE(MaxSdk::IsInterstitialReady("interstitialAd"));
    // The same unit, asked about as the other kind of ad: being ready is not enough, the kind must
    // match.
    EXPECT_FALSE(MaxSdk::IsRewardedAdReady("interstitialAd"));
    MaxSdk::ShowInterstitial("interstitialAd", "Level Completed");
    // Checked with no frame in between: the ad holds input from the call itself, before its
    // displayed event in frame 97.
    EXPECT_TRUE(rig.sdks->max().FullscreenAdShowing());
    EXPECT_FALSE(rig.sdks->max().FullscreenAdRewarded());
    EXPECT_NEAR(rig.sdks->max().FullscreenAdSecondsLeft(), 5, 0.05);
    rig.RunUntil(4);
    // The ad was shown at 1.5 s and lasts 5 s, so it hides at 6.5 s and has 2.5 s left at 4 s.
    EXPECT_NEAR(rig.sdks->max().FullscreenAdSecondsLeft(), 2.5, 0.05);
    rig.RunUntil(7);
    EXPECT_FALSE(rig.sdks->max().FullscreenAdShowing());
    EXPECT_EQ(rig.sdks->max().FullscreenAdSecondsLeft(), 0);
    MaxSdk::LoadInterstitial("interstitialAd"); // from 2 s on: no fill
    rig.RunUntil(8);
    // The hide at 6.5 s is frame 416. The load made at 7 s fails 0.5 s later, in frame 480. The
    // successful first load leaves no line, since a fill raises no event.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"7 initialised ok", "97 interstitial displayed interstitialAd",
                                        "416 interstitial hidden interstitialAd",
                                        "480 interstitial load failed interstitialAd No Fill"}));
}

TEST(MaxStandIn, BannerEventsComeWhileABannerExists)
{
    StandInScript s;
    s.max.banner.loadError = "Banner no fill";
    // Times are absolute, so at 64 frames a second they fall in frames 32, 64, 96 and 192; the
    // banner is gone before the last.
    s.max.banner.events = {{0.5, "expanded"}, {1, "clicked"}, {1.5, "collapsed"}, {3, "expanded"}};
    SdkRig rig(s);
    CallbackLog log(rig.world);
    MaxSdk::InitializeSdk();
    // Made before initialisation has finished. Banners do not wait for it: the load failure comes
    // in frame 32, counted from this call and not from frame 7.
    MaxSdk::CreateBanner("bannerAd", MaxSdkBase::BannerPosition::BottomCenter);
    MaxSdk::SetBannerBackgroundColor("bannerAd", {0, 0, 0, 1});
    MaxSdk::ShowBanner("bannerAd");
    rig.RunUntil(2);
    // Hiding alone would not stop scripted events, which ask only whether the banner exists;
    // destroying it does.
    MaxSdk::HideBanner("bannerAd");
    MaxSdk::DestroyBanner("bannerAd");
    rig.RunUntil(4); // no banner: the last event is not delivered
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"7 initialised ok", "32 banner expanded bannerAd",
                                        "32 banner load failed bannerAd Banner no fill",
                                        "64 banner clicked bannerAd", "96 banner collapsed bannerAd"}));
    // Only calls made by the game appear here; the scripted banner events leave no trace in the
    // outbox.
    EXPECT_EQ(rig.Calls("max"),
              (std::vector<std::string>{"InitializeSdk", "CreateBanner", "SetBannerBackgroundColor",
                                        "ShowBanner", "HideBanner", "DestroyBanner"}));
    // The position is written by name, so this also checks one entry of the name table against the
    // enum.
    EXPECT_EQ(rig.Lines("max")[1].dump(),
              R"({"call":"CreateBanner","t":0,"args":["bannerAd","BottomCenter"]})");
    // The colour is one argument made of four numbers, hence the inner array.
    EXPECT_EQ(rig.Lines("max")[2].dump(),
              R"({"call":"SetBannerBackgroundColor","t":0,"args":["bannerAd",[0,0,0,1]]})");
}

TEST(MaxStandIn, OutboxHoldsTheCallsInOrderWithReadinessQueriesCollapsed)
{
    SdkRig rig;
    MaxSdk::SetVerboseLogging(true);
    // An empty list must still be written as one argument, [[]].
    MaxSdk::SetTestDeviceAdvertisingIdentifiers({});
    MaxSdk::SetSdkKey("key");
    MaxSdk::InitializeSdk();
    MaxSdk::SetUserId("abc__u1");
    MaxSdk::LoadRewardedAd("rewardedAd");
    // Asks before each frame, so the first 39 answers are given at frames 0 to 38 and the last at
    // frame 39, when the load has just ended.
    for (int i = 0; i < 40; ++i)
    {
        MaxSdk::IsRewardedAdReady("rewardedAd");
        rig.Frames(1);
    }
    auto lines = rig.Lines("max");
    std::vector<std::string> texts;
    for (auto& l : lines)
        texts.push_back(l.dump());
    // The 39 equal answers become one line with the time of the first and a repeat count; the
    // changed answer starts a new line at 39/64 = 0.609375 s.
    EXPECT_EQ(
        texts,
        (std::vector<std::string>{
            R"({"call":"SetVerboseLogging","t":0,"args":[true]})",
            R"({"call":"SetTestDeviceAdvertisingIdentifiers","t":0,"args":[[]]})",
            R"({"call":"SetSdkKey","t":0,"args":["key"]})", R"({"call":"InitializeSdk","t":0,"args":[[]]})",
            R"({"call":"SetUserId","t":0,"args":["abc__u1"]})",
            R"({"call":"LoadRewardedAd","t":0,"args":["rewardedAd"]})",
            // asked before each of frames 1..40; ready after frame 39
            R"({"call":"IsRewardedAdReady","t":0,"args":["rewardedAd"],"answer":false,"repeat":39})",
            R"({"call":"IsRewardedAdReady","t":0.609375,"args":["rewardedAd"],"answer":true})"}));
}

TEST(MaxStandIn, CallsWithNoStandInsInstalledAreLoggedAndIgnored)
{
    Engine::LogCapture log;
    EXPECT_FALSE(MaxSdk::IsRewardedAdReady("rewardedAd"));
    MaxSdk::LoadRewardedAd("rewardedAd");
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 2);
    EXPECT_EQ(log.Texts(Engine::LogKind::Error),
              (std::vector<std::string>{
                  "MaxSdk.IsRewardedAdReady: no SDK stand-ins are installed in this run; the call is ignored",
                  "MaxSdk.LoadRewardedAd: no SDK stand-ins are installed in this run; the call is ignored"}));
}

} // namespace
} // namespace Sdk
