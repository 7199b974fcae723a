#include "ads/manager/AdManager.h"

#include "ads/services/MaxAdsService.h"
#include "ads/services/NoAdsService.h"
#include "ads/settings/AdsOverrides.h"
#include "ads/testing/AdEventLog.h"
#include "ads/testing/AdsRig.h"
#include "ads/testing/ScriptedAdService.h"
#include "engine/core/Log.h"
#include "engine/data/SceneManager.h"
#include "sdk/max/MaxSdkCallbacks.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>

namespace Norvale::Ads
{
namespace
{

using Engine::LogKind;
using Testing::AdEventLog;
using Testing::AdsRig;
using Testing::ScriptedAdService;
using Testing::ScriptedAdServiceComponent;

// The SDK calls a plain set-up makes, in order. Tests copy this and append what follows
// InitializeSdk: SetUserId when there is a user id, then the initial loads.
const std::vector<std::string> kSdkStart = {"SetVerboseLogging", "SetTestDeviceAdvertisingIdentifiers",
                                            "SetSdkKey", "InitializeSdk"};

// Every warning and error (and info, with `infos`) as "<kind> <text>".
std::vector<std::string> Lines(const Engine::LogCapture& log, bool infos = false)
{
    std::vector<std::string> lines;
    for (const Engine::LogLine& line : log.Lines())
        if (infos || line.kind != LogKind::Info)
        {
            std::string kind = Engine::ToString(line.kind);
            // Lowers the first letter, so "Warning" becomes "warning". The cast to unsigned char
            // is required because std::tolower has undefined behaviour for a negative char value.
            kind[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
            lines.push_back(kind + " " + line.text);
        }
    return lines;
}

// Matches whole entries, not prefixes: a call recorded with arguments has to be spelled out in
// full to be counted.
int Count(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// ---- set-up ----

TEST(AdManagerSetup, InitialiseStartsTheSdkThenAsksForTheInitialLoads)
{
    // The capture starts before the rig, because the set-up already happens inside MakeManager and
    // its log lines would otherwise be missed.
    Engine::LogCapture log;
    AdsRig rig;
    AdManager& manager = rig.MakeManager();
    EXPECT_TRUE(manager.Initialised());
    EXPECT_TRUE(manager.IsSetup());
    EXPECT_TRUE(manager.AreAdsReady());
    EXPECT_EQ(AdManager::Instance(), &manager);
    ASSERT_NE(manager.GetAdService<MaxAdsService>(), nullptr);
    std::vector<std::string> expected = kSdkStart;
    expected.insert(expected.end(), {"LoadRewardedAd", "LoadInterstitial"});
    EXPECT_EQ(rig.Calls(), expected) << "no user id: no SetUserId";
    EXPECT_TRUE(Lines(log).empty());
    // Frames are 1/64 s, so 60 of them run the clock to about 0.94 s. That is past the first
    // fills, so the key check below also covers what is logged while ads load. It walks the raw
    // lines, infos included, which Lines would leave out by default.
    rig.Frames(60);
    for (const Engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find(Testing::kRigSdkKey), std::string::npos) << line.text;
}

TEST(AdManagerSetup, ASecondSetUpIsRefusedAndAUserIdReachesTheSdk)
{
    // 9 is the mask 1 + 8, RewardedVideo and Offerwall. No service here supports the offerwall, so
    // the set-up loads the rewarded ad, warns about the other kind and still succeeds.
    AdsRig rig({}, R"({"initialLoadAds": 9, "maxSdkSettings": {"androidSdkKey": "k"}})");
    // The callback changes the component before it initialises. With setupAdsOnInit off the
    // manager stays without services until the test calls SetupAdServicesAsync with arguments of
    // its own.
    AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
    EXPECT_FALSE(manager.IsSetup());
    Engine::LogCapture log;
    auto first = manager.SetupAdServicesAsync(AdManagerSettings{"player-7"}, {});
    ASSERT_TRUE(first->Completed());
    EXPECT_TRUE(first->Result());
    EXPECT_EQ(log.Texts(LogKind::Warning),
              std::vector<std::string>{
                  "Defined initial load ad type Offerwall is not supported by any loaded service"});
    // The user id is passed on after InitializeSdk but before the first load, so even the initial
    // rewarded load is made with it set.
    std::vector<std::string> expected = kSdkStart;
    expected.insert(expected.end(), {"SetUserId", "LoadRewardedAd"});
    EXPECT_EQ(rig.Calls(), expected);

    // Cleared so that the comparison below sees the second attempt alone. That attempt returns a
    // completed result carrying an error, and the unchanged SDK calls show that the refusal leaves
    // the running services as they were.
    log.Clear();
    auto second = manager.SetupAdServicesAsync();
    ASSERT_TRUE(second->Completed());
    EXPECT_TRUE(second->HadError());
    EXPECT_EQ(second->Error(), "AdManager is unable to setup Ad Service, service is already active");
    EXPECT_FALSE(second->Result());
    EXPECT_EQ(Lines(log), std::vector<std::string>{
                              "error AdManager is unable to setup Ad Service, service is already active"});
    EXPECT_EQ(rig.Calls(), expected);
    EXPECT_TRUE(manager.AreAdsReady());
}

TEST(AdManagerSetup, AServiceThatFailsToInitialiseClosesThemAll)
{
    AdsRig rig;
    Engine::GameObject* holder = rig.sdk.world.CreateObject("SceneService");
    auto* scene = holder->AddComponent<ScriptedAdServiceComponent>();
    // Makes this one service answer no to Initialise. It sits between the given service and the
    // MAX service, so the test sees what happens to those on either side of it.
    scene->initialises = false;
    auto given = std::make_shared<ScriptedAdService>();
    AdManager& manager = rig.MakeManager(
        [&](AdManager& m)
        {
            m.setupAdsOnInit = false;
            m.externalAdService.SetReference(scene);
        });
    Engine::LogCapture log;
    auto result = manager.SetupAdServicesAsync(std::nullopt, {given});
    // A service that fails to initialise gives a completed result of false without an error,
    // unlike a set-up refused because services are active, which sets HadError. Callers have to
    // look at both.
    EXPECT_TRUE(result->Completed());
    EXPECT_FALSE(result->HadError());
    EXPECT_FALSE(result->Result());
    EXPECT_EQ(Lines(log), std::vector<std::string>{"error Unable to initialise the identified ad service "
                                                   "[Norvale.Ads.Testing.ScriptedAdServiceComponent]"});
    // The failure closes the whole group: the service that had started and the one that failed
    // each get a Shutdown after their Initialise.
    EXPECT_EQ(given->calls, (std::vector<std::string>{"Initialise <none>", "Shutdown"}));
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"Initialise <none>", "Shutdown"}));
    EXPECT_EQ(rig.Calls(), kSdkStart) << "the MAX service after them was still initialised, then closed";
    // The manager must also take its handlers off the services. The same service objects are used
    // for the next set-up below, and leftover handlers would deliver their events twice.
    EXPECT_EQ(given->Subscribers(), 0u);
    EXPECT_EQ(MaxSdkCallbacks::Rewarded::OnAdHiddenEvent.Count(), 0u);
    EXPECT_FALSE(manager.IsSetup());
    EXPECT_FALSE(manager.AreAdsReady());

    log.Clear();
    AdEventLog events;
    events.Listen(manager);
    // With no service set up the request is refused and also raised as an ad error. The brackets
    // in the log line are empty because there is no service to name.
    EXPECT_FALSE(manager.CanPlayAd(AdType::RewardedVideo, "", true));
    EXPECT_EQ(Lines(log), std::vector<std::string>{"error Ad service [] encountered an error while playing a "
                                                   "RewardedVideo ad. ERROR: Ad Service hasn't been setup"});
    EXPECT_EQ(events.Take(),
              std::vector<std::string>{"event onAdError RewardedVideo Ad Service hasn't been setup"});

    // Mended, the next set-up goes through; the scene's service comes after the given ones.
    scene->initialises = true;
    // Cleared so that calls.front() below is the Initialise of the new set-up and not the one left
    // from the failed attempt.
    scene->calls.clear();
    EXPECT_TRUE(manager.SetupAdServicesAsync(std::nullopt, {given})->Result());
    // Seven handlers per service, the same for a given service and one from the scene. A count of
    // 14 would mean that the first set-up's handlers had survived the close.
    EXPECT_EQ(given->Subscribers(), 7u);
    EXPECT_EQ(scene->Subscribers(), 7u);
    EXPECT_EQ(manager.GetAdService<ScriptedAdService>(), given.get());
    EXPECT_EQ(scene->calls.front(), "Initialise <none>");

    // The scene's service goes with its object: from then on the manager never reaches it.
    rig.sdk.world.Destroy(holder);
    rig.Frames(1);
    EXPECT_EQ(manager.GetAdService<ScriptedAdServiceComponent>(), nullptr);
    // Takes the given service out of the choice. With the scene's service destroyed as well, a
    // rewarded load can be served only by the MAX service behind them.
    given->supported = kNoAdType;
    EXPECT_TRUE(manager.LoadAd(AdType::RewardedVideo, "")) << "served by the MAX service after it";
    manager.CloseAdServices();
    EXPECT_EQ(given->calls.back(), "Shutdown");
}

TEST(AdManagerSetup, WithoutSettingsTheSetUpFailsWithOneErrorAndRequestsSayNotSetUp)
{
    Engine::LogCapture log;
    AdsRig rig({}, "");
    AdManager& manager = rig.MakeManager();
    // Being initialised and being set up are separate states: the component has finished its own
    // start, yet it holds no usable services.
    EXPECT_TRUE(manager.Initialised());
    EXPECT_FALSE(manager.IsSetup());
    EXPECT_TRUE(rig.Calls().empty()) << "the MAX service never started on absent settings";
    EXPECT_EQ(log.Texts(LogKind::Error),
              std::vector<std::string>{"AdsOverrides.Instance is null before attempting to use it"});

    log.Clear();
    AdEventLog events;
    EXPECT_FALSE(manager.ShowAd(AdType::RewardedVideo, events.Callbacks("A"), ""));
    EXPECT_FALSE(manager.LoadAd(AdType::Interstitial, ""));
    EXPECT_FALSE(manager.SetBannerState(false));
    // ShowAd accounts for the first two lines, the cause and then the refusal. LoadAd gives only
    // the cause, worded as "playing" even for a load, and SetBannerState reports that it found no
    // service for banners.
    EXPECT_EQ(
        log.Texts(LogKind::Error),
        (std::vector<std::string>{
            "Ad service [] encountered an error while playing a RewardedVideo ad. ERROR: Ad Service hasn't "
            "been setup",
            "Unable to play ad: RewardedVideo - ",
            "Ad service [] encountered an error while playing a Interstitial ad. ERROR: Ad Service hasn't "
            "been setup",
            "AdManager had no services that support [Banner] ad"}));
    log.Clear();
    manager.SetBufferPeriod(AdType::Interstitial, 90, true); // the facade does this after each request
    EXPECT_EQ(log.Texts(LogKind::Error),
              std::vector<std::string>{"AdsOverrides.Instance is null before attempting to use it"});
    // Without settings there is no configured period to work with, so the call above logs its
    // error and leaves no timestamp behind.
    EXPECT_FALSE(manager.PreviousAdTimestamp(AdType::Interstitial));
    EXPECT_TRUE(rig.Calls().empty());
}

// ---- the ShowAd decision ----

TEST(AdManagerShowAd, DecisionTable)
{
    // One request and what it must leave behind. prepare runs after a successful set-up and just
    // before ShowAd; log holds infos too; stored says whether the kind has a callback record
    // afterwards, and active is the mask of playing ads.
    struct Row
    {
        const char* name;
        std::string settings;
        std::function<void(AdManager&, ScriptedAdService&)> prepare;
        AdType kind;
        bool answer;
        std::vector<std::string> log;
        bool stored;
        AdType active;
    };
    const std::string plain = R"({})";
    const auto nothing = [](AdManager&, ScriptedAdService&) {};
    // The rows follow the checks from the earliest refusal to the final show. A request refused by
    // a check ends with "Unable to play ad" and stores no callbacks. The last row differs: the
    // checks pass, so the callbacks are stored before the service is asked, and they stay stored
    // although the show is refused and the kind is not marked as playing.
    const std::vector<Row> table = {
        {"not set up",
         plain,
         [](AdManager& m, ScriptedAdService&) { m.CloseAdServices(); },
         AdType::RewardedVideo,
         false,
         {"error Ad service [] encountered an error while playing a RewardedVideo ad. ERROR: Ad Service "
          "hasn't "
          "been setup",
          "error Unable to play ad: RewardedVideo - Revive"},
         false,
         kNoAdType},
        {"a mask",
         plain,
         nothing,
         AdType::RewardedVideo | AdType::Interstitial,
         false,
         {"error Ad service [] encountered an error while playing a RewardedVideo, Interstitial ad. ERROR: "
          "Can't "
          "test this functionality with a mask of Ad Type values",
          "error Unable to play ad: RewardedVideo, Interstitial - Revive"},
         false,
         kNoAdType},
        {"disabled",
         R"({"specificAdEnabledStates": [{"key": 1, "value": false}]})",
         nothing,
         AdType::RewardedVideo,
         false,
         {"error Unable to play ad: RewardedVideo - Revive"},
         false,
         kNoAdType},
        {"no supporting service",
         R"({"specificAdEnabledStates": []})",
         nothing,
         AdType::Offerwall,
         false,
         {"error Unable to play ad: Offerwall - Revive"},
         false,
         kNoAdType},
        {"unavailable: a load is asked for",
         plain,
         [](AdManager&, ScriptedAdService& s) { s.available = false; },
         AdType::RewardedVideo,
         false,
         {"error Unable to play ad: RewardedVideo - Revive"},
         false,
         kNoAdType},
        {"unavailable and the load refused",
         plain,
         [](AdManager&, ScriptedAdService& s)
         {
             // With no ad ready the decision asks the service for a load. When that is refused
             // too, the load's own error comes ahead of the general one, which is the extra line
             // compared with the row above.
             s.available = false;
             s.loads = false;
         },
         AdType::RewardedVideo,
         false,
         {"error AdManager via the service [Norvale.Ads.Testing.ScriptedAdService] was unable to load a "
          "[RewardedVideo]",
          "error Unable to play ad: RewardedVideo - Revive"},
         false,
         kNoAdType},
        {"an external test says no",
         plain,
         [](AdManager& m, ScriptedAdService&)
         {
             // Both reasons to refuse are in place at once. Only the external test's line is
             // expected in the log, which pins down that it is asked before the buffer period is
             // looked at.
             m.AddExternalTestAdUsability([](AdType, const std::string&) { return false; });
             m.SetBufferPeriod(AdType::RewardedVideo, 30, false); // the test comes first
         },
         AdType::RewardedVideo,
         false,
         {"info AdManager is not playing a [RewardedVideo] ad due to the external usability test",
          "error Unable to play ad: RewardedVideo - Revive"},
         false,
         kNoAdType},
        {"in its buffer period",
         plain,
         [](AdManager& m, ScriptedAdService&) { m.SetBufferPeriod(AdType::RewardedVideo, 30, false); },
         AdType::RewardedVideo,
         false,
         {"info AdManager is not playing a [RewardedVideo] ad due to being in the buffer period",
          "error Unable to play ad: RewardedVideo - Revive"},
         false,
         kNoAdType},
        {"OK", plain, nothing, AdType::RewardedVideo, true, {}, true, AdType::RewardedVideo},
        {"the service refuses the show",
         plain,
         [](AdManager&, ScriptedAdService& s) { s.shows = false; },
         AdType::RewardedVideo,
         false,
         {"error AdManager was unable to show a [RewardedVideo] ad"},
         true,
         kNoAdType},
    };
    for (const Row& row : table)
    {
        SCOPED_TRACE(row.name);
        // A new rig and manager for each row, so that buffer periods, external tests and closed
        // services from one row can't change the answer of the next.
        AdsRig rig({}, row.settings);
        AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
        auto service = std::make_shared<ScriptedAdService>();
        // Leaves the offerwall out on purpose. The MAX service behind this one doesn't support it
        // either, so the Offerwall row finds nobody to serve it.
        service->supported = AdType::RewardedVideo | AdType::Interstitial;
        ASSERT_TRUE(manager.SetupAdServicesAsync(std::nullopt, {service})->Result());
        row.prepare(manager, *service);
        // Cleared after prepare, not before: the set-up's calls and the Shutdown made by the "not
        // set up" row would otherwise count as the service having been asked.
        service->calls.clear();
        AdEventLog events;
        Engine::LogCapture log;
        EXPECT_EQ(manager.ShowAd(row.kind, events.Callbacks("new"), "Revive"), row.answer);
        EXPECT_EQ(Lines(log, true), row.log);
        EXPECT_EQ(manager.StoredCallbacks(row.kind) != nullptr, row.stored);
        EXPECT_EQ(manager.ActiveAdsMask(), row.active);
        EXPECT_TRUE(events.lines.empty()) << "the scripted service raises nothing by itself";
        // Says whether the request should reach the service at all. Masks, disabled kinds,
        // unsupported kinds and a closed manager are turned away earlier. The external test and
        // buffer rows do reach it, so the service is consulted before those two refusals.
        const bool asked = IsSingleAdType(row.kind) && row.kind != AdType::Offerwall && manager.IsSetup() &&
                           std::string(row.name) != "disabled";
        EXPECT_EQ(!service->calls.empty(), asked);
    }
}

TEST(AdManagerShowAd, TheFirstSupportingServiceServesAndShowsAreToldTheirPlacement)
{
    AdsRig rig;
    AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
    auto interstitials = std::make_shared<ScriptedAdService>();
    interstitials->supported = AdType::Interstitial;
    ASSERT_TRUE(manager.SetupAdServicesAsync(std::nullopt, {interstitials})->Result());
    EXPECT_EQ(interstitials->calls, (std::vector<std::string>{"Initialise <none>", "LoadAd Interstitial"}))
        << "its initial load, asked without a test";
    // The initial loads are split by who supports the kind: the interstitial load went to the
    // scripted service ahead of MAX, so MAX is asked for the rewarded ad and not for a second
    // interstitial.
    EXPECT_EQ(Count(rig.Calls(), "LoadRewardedAd"), 1) << "rewarded ads go to the MAX service";
    EXPECT_EQ(Count(rig.Calls(), "LoadInterstitial"), 0);
    interstitials->calls.clear();
    EXPECT_TRUE(manager.ShowAd(AdType::Interstitial, std::nullopt, "Level Completed"));
    // back() is used because the decision makes other calls on the service, such as the
    // availability check, before the show itself.
    EXPECT_EQ(interstitials->calls.back(), "ShowAd Interstitial 'Level Completed'");
    EXPECT_TRUE(manager.IsAdPlaying(AdType::Interstitial));
    EXPECT_TRUE(manager.AreAdsPlaying());
    // Three different outcomes: the scripted service gives a reward, the MAX service gives a
    // result with an error, and a kind that no service supports gives a null pointer. A caller
    // must test the pointer before asking for the result.
    EXPECT_EQ(manager.GetAdRewardAsync(AdType::Interstitial)->Result().currencyAmount, 5);
    EXPECT_TRUE(manager.GetAdRewardAsync(AdType::RewardedVideo)->HadError());
    EXPECT_EQ(manager.GetAdRewardAsync(AdType::Offerwall), nullptr);
}

// A refused request with a mask says nothing about the ads of its kinds that are on screen.
TEST(AdManagerShowAd, AMaskRequestLeavesThePlayingAdsAlone)
{
    AdsRig rig;
    AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
    auto service = std::make_shared<ScriptedAdService>();
    ASSERT_TRUE(manager.SetupAdServicesAsync(std::nullopt, {service})->Result());
    AdEventLog events;
    ASSERT_TRUE(manager.ShowAd(AdType::RewardedVideo, events.Callbacks("A"), ""));
    Engine::LogCapture log;
    EXPECT_FALSE(manager.ShowAd(AdType::RewardedVideo | AdType::Interstitial, events.Callbacks("B"), ""));
    EXPECT_FALSE(manager.LoadAd(AdType::RewardedVideo | AdType::Banner, ""));
    EXPECT_TRUE(manager.IsAdPlaying(AdType::RewardedVideo));
    EXPECT_NE(manager.StoredCallbacks(AdType::RewardedVideo), nullptr);
    // Records are looked up by a single kind. A mask finds nothing, even though the rewarded part
    // of it has a record, as the line above shows.
    EXPECT_EQ(manager.StoredCallbacks(AdType::RewardedVideo | AdType::Interstitial), nullptr);
    EXPECT_TRUE(events.lines.empty());
    // Two errors come from ShowAd, the mask error and the refusal, and one from LoadAd, which
    // reports the mask alone: 2 + 1 = 3.
    EXPECT_EQ(log.Count(LogKind::Error), 3);
}

TEST(AdManagerShowAd, ExternalTestsAreAskedInOrderUntilTheFirstNo)
{
    AdsRig rig;
    AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
    ASSERT_TRUE(
        manager.SetupAdServicesAsync(std::nullopt, {std::make_shared<ScriptedAdService>()})->Result());
    std::vector<std::string> asked;
    // Declared ahead of the test that uses it, because the lambda captures it by reference and the
    // token is assigned only once AddExternalTestAdUsability has returned. By the time the lambda
    // runs it holds the right value.
    Engine::EventToken second;
    manager.AddExternalTestAdUsability(
        [&](AdType kind, const std::string& placement)
        {
            asked.push_back("first " + ToString(kind) + " " + placement);
            return true;
        });
    second = manager.AddExternalTestAdUsability(
        [&](AdType kind, const std::string&)
        {
            asked.push_back("second");
            manager.RemoveExternalTestAdUsability(second); // safe from inside its own call
            return kind != AdType::Interstitial;
        });
    manager.AddExternalTestAdUsability(
        [&](AdType, const std::string&)
        {
            asked.push_back("third");
            return true;
        });
    EXPECT_FALSE(manager.CanPlayAd(AdType::Interstitial, "menu", true));
    EXPECT_EQ(asked, (std::vector<std::string>{"first Interstitial menu", "second"}));
    // Asks the same question again. The second test has removed itself, and it was the only one to
    // refuse interstitials, so the question now travels on to the third test and the answer turns
    // to yes.
    asked.clear();
    EXPECT_TRUE(manager.CanPlayAd(AdType::Interstitial, "menu", true));
    EXPECT_EQ(asked, (std::vector<std::string>{"first Interstitial menu", "third"}));
}

TEST(AdManagerShowAd, BeforeSetUpTheErrorReachesTheCallbacksStoredForTheKind)
{
    AdsRig rig;
    AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
    ASSERT_TRUE(
        manager.SetupAdServicesAsync(std::nullopt, {std::make_shared<ScriptedAdService>()})->Result());
    AdEventLog events;
    events.Listen(manager);
    ASSERT_TRUE(manager.ShowAd(AdType::RewardedVideo, events.Callbacks("A"), ""));
    manager.CloseAdServices();
    EXPECT_TRUE(manager.IsAdPlaying(AdType::RewardedVideo)) << "closing keeps the mask";
    // The ad asked for at A is still marked as playing here. The refusal raises an error for its
    // kind, which reaches the stored callbacks first and the manager's own event second.
    EXPECT_FALSE(manager.CanPlayAd(AdType::RewardedVideo, "", true));
    EXPECT_EQ(events.Take(),
              (std::vector<std::string>{"A onAdError RewardedVideo Ad Service hasn't been setup",
                                        "event onAdError RewardedVideo Ad Service hasn't been setup"}));
    // It is this error, not the closing of the services, that takes the kind off the mask. Until
    // an event such as an error or a close arrives, the kind stays marked as playing.
    EXPECT_FALSE(manager.IsAdPlaying(AdType::RewardedVideo));
}

// ---- per-request callbacks ----

// What a screen that asked for an ad is: an object that may go with its scene.
struct Requester
{
    explicit Requester(Engine::World& world, const char* name) : object(world.CreateObject(name)) {}
    // Handed to events.Callbacks along with the callbacks, which ties the record to this object:
    // once the world destroys it, the record stops being called.
    Engine::GameObject* object;
};

TEST(AdManagerCallbacks, OverlappingRequestsShareTheKindsOneRecord)
{
    Sdk::StandInScript script;
    Sdk::MaxRewardedPhase lateReward;
    lateReward.rewardSeconds = 6; // after the hide at 5 s
    // The script holds a single phase, so it applies to each ad in the test: an ad shown at t
    // hides at t + 5 and rewards at t + 6. A's ad, shown at 1 s, therefore hides at 6 and rewards
    // at 7.
    script.max.rewarded = {lateReward};
    AdsRig rig(script);
    AdManager& manager = rig.MakeManager();
    AdEventLog events;
    Requester a(rig.sdk.world, "ScreenA"), b(rig.sdk.world, "ScreenB"), c(rig.sdk.world, "ScreenC");

    rig.RunUntil(1); // the initial load filled at 0.61 s
    ASSERT_TRUE(manager.ShowAd(AdType::RewardedVideo, events.Callbacks("A", a.object), ""));
    rig.RunUntil(2);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"A onAdOpened RewardedVideo rewardedAd",
                                                       "A onAdStarted RewardedVideo rewardedAd"}));

    // B asks while A's ad is on screen: refused, and the kind's record (A's) goes with it.
    Engine::LogCapture log;
    EXPECT_FALSE(manager.ShowAd(AdType::RewardedVideo, events.Callbacks("B", b.object), ""));
    EXPECT_EQ(manager.StoredCallbacks(AdType::RewardedVideo), nullptr);
    EXPECT_TRUE(log.Contains(LogKind::Error, "Unable to play ad: RewardedVideo - "));
    EXPECT_TRUE(manager.IsAdPlaying(AdType::RewardedVideo));
    rig.RunUntil(6.5); // A's ad hides at 6: nobody hears it; the reload fills at 6.5
    EXPECT_TRUE(events.lines.empty());
    EXPECT_FALSE(manager.IsAdPlaying(AdType::RewardedVideo));

    // C's request is accepted; A's ad rewards late, at 7 s, and C hears it.
    rig.RunUntil(6.75);
    // The reload that began when A's ad hid at 6 s was filled at 6.5, so an ad is ready for C. C's
    // record is then the one for rewarded ads, and since events are matched by kind and not by
    // request, A's reward at 7 s lands there.
    ASSERT_TRUE(manager.ShowAd(AdType::RewardedVideo, events.Callbacks("C", c.object), ""));
    rig.RunUntil(7.1);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"C onAdOpened RewardedVideo rewardedAd",
                                                       "C onAdStarted RewardedVideo rewardedAd",
                                                       "C onAdReward RewardedVideo Reward: 1 coins"}));

    // C's screen goes before its own ad ends: the rest of its ad reaches nobody dead.
    rig.sdk.world.Destroy(c.object);
    // Listening to the manager itself shows that the events are still raised after C has gone;
    // only C's record no longer receives them.
    events.Listen(manager);
    // C's ad was shown at 6.75 s, so it hides at 11.75 and rewards at 12.75. Running to 14 takes
    // in both.
    rig.RunUntil(14);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"event onAdClosed RewardedVideo rewardedAd",
                                                       "event onAdEnded RewardedVideo rewardedAd",
                                                       "event onAdReward RewardedVideo Reward: 1 coins"}));
    EXPECT_EQ(manager.StoredCallbacks(AdType::RewardedVideo), nullptr)
        << "the gone requester's record is dropped";
}

TEST(AdManagerCallbacks, ARecordKeepsHearingItsKindUntilReplacedAndOthersAreUntouched)
{
    AdsRig rig;
    AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
    auto service = std::make_shared<ScriptedAdService>();
    ASSERT_TRUE(manager.SetupAdServicesAsync(std::nullopt, {service})->Result());
    AdEventLog events;
    ASSERT_TRUE(manager.ShowAd(AdType::RewardedVideo, events.Callbacks("R"), ""));
    ASSERT_TRUE(manager.ShowAd(AdType::Interstitial, events.Callbacks("I"), ""));
    // Only onAdReward is set. The manager has to skip the empty callbacks of a record, as the
    // AdClosed raised further down would otherwise call an empty function.
    AdCallbackEvents rewardOnly;
    rewardOnly.onAdReward = [&](AdType, const std::string& text)
    { events.lines.push_back("reward only " + text); };
    service->Raise(AdEventType::AdOpened, AdType::RewardedVideo, "x");
    service->Raise(AdEventType::AdEnded, AdType::Interstitial, "y");
    service->Raise(AdEventType::AdError, AdType::RewardedVideo, "later load");
    // The new record replaces R's completely instead of adding to it, so R hears neither the close
    // nor the reward that follow.
    ASSERT_TRUE(manager.ShowAd(AdType::RewardedVideo, rewardOnly, ""));
    service->Raise(AdEventType::AdClosed, AdType::RewardedVideo, "z");
    service->Raise(AdEventType::AdReward, AdType::RewardedVideo, "coins");
    // An accepted request without callbacks also replaces the record, here with nothing. That is
    // why the last reward reaches nobody.
    ASSERT_TRUE(manager.ShowAd(AdType::RewardedVideo, std::nullopt, ""));
    service->Raise(AdEventType::AdReward, AdType::RewardedVideo, "dropped");
    EXPECT_EQ(events.Take(),
              (std::vector<std::string>{"R onAdOpened RewardedVideo x", "I onAdEnded Interstitial y",
                                        "R onAdError RewardedVideo later load", "reward only coins"}));
}

TEST(AdManagerCallbacks, AClosedAdOfAReloadKindAsksForOneNewLoad)
{
    // No initial loads, so a LoadAd seen below can come only from the reload after a close.
    AdsRig rig({}, R"({"initialLoadAds": 0})");
    AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
    auto service = std::make_shared<ScriptedAdService>();
    ASSERT_TRUE(manager.SetupAdServicesAsync(std::nullopt, {service})->Result());
    // available and loads are the scripted service's answers. calls and errors are what one open
    // and one close must then produce.
    struct Case
    {
        const char* name;
        AdType kind;
        bool available;
        bool loads;
        std::vector<std::string> calls;
        std::vector<std::string> errors;
    };
    // A close of a reload kind first asks whether an ad is there and loads only if none is. A
    // refused reload logs two errors, the general one for the load and then one saying that it was
    // a reload. A banner's close doesn't consult the service at all.
    const std::vector<Case> cases = {
        {"an ad is there already", AdType::RewardedVideo, true, true, {"IsAdAvailable RewardedVideo"}, {}},
        {"a load is asked for",
         AdType::Interstitial,
         false,
         true,
         {"IsAdAvailable Interstitial", "LoadAd Interstitial"},
         {}},
        {"the load is refused",
         AdType::RewardedVideo,
         false,
         false,
         {"IsAdAvailable RewardedVideo", "LoadAd RewardedVideo"},
         {"AdManager via the service [Norvale.Ads.Testing.ScriptedAdService] was unable to load a "
          "[RewardedVideo]",
          "AdManager via the service [Norvale.Ads.Testing.ScriptedAdService] was unable to reload a "
          "[RewardedVideo] after the previous finished"}},
        {"banners are not reloaded", AdType::Banner, false, true, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        service->available = c.available;
        service->loads = c.loads;
        // The cases share one service and one manager, so the calls of the previous case have to
        // go before the next one is compared.
        service->calls.clear();
        Engine::LogCapture log;
        // Raised without a ShowAd: the AdOpened event alone is enough to mark the kind as playing,
        // and AdClosed clears it again.
        service->Raise(AdEventType::AdOpened, c.kind, "unit");
        EXPECT_TRUE(manager.IsAdPlaying(c.kind));
        service->Raise(AdEventType::AdClosed, c.kind, "unit");
        EXPECT_FALSE(manager.IsAdPlaying(c.kind));
        EXPECT_EQ(service->calls, c.calls);
        EXPECT_EQ(log.Texts(LogKind::Error), c.errors);
    }
}

// ---- buffer and sympathy periods ----

TEST(AdManagerBuffer, PeriodsRunOnTheEngineClockAcrossAJump)
{
    // Interstitials wait 90 s after one another; a rewarded close gives them 120 s more.
    AdsRig rig({},
               R"({"sympathyAdBufferPeriods": [{"primary": 1, "benefactors": [{"key": 2, "value": 120}]}]})");
    AdManager& manager = rig.MakeManager();
    rig.RunUntil(1);
    ASSERT_TRUE(manager.ShowAd(AdType::Interstitial, std::nullopt, "Level Completed"));
    rig.RunUntil(7); // hidden at 6 s
    const std::optional<Utility::DateTime> ended = manager.PreviousAdTimestamp(AdType::Interstitial);
    ASSERT_TRUE(ended);
    // Works the start of the rig's clock back from the present, 7 s in, so the stamp can be
    // compared as an offset. The result of 6 s shows that the wait counts from the close, not from
    // the show at 1 s.
    const Utility::DateTime start = Utility::TimeUtils::Now() - std::chrono::seconds(7);
    EXPECT_EQ(*ended - start, std::chrono::seconds(6)) << "the frame the ad hid in";

    Engine::LogCapture log;
    // One frame of 1/64 s short of the limit. The ad ended at 6 s and the wait is 90 s, so the
    // first allowed moment is 6 + 90 = 96 s.
    rig.RunUntil(96 - 1.0 / 64);
    EXPECT_FALSE(manager.ShowAd(AdType::Interstitial, std::nullopt, "Level Completed"));
    EXPECT_EQ(Lines(log, true),
              (std::vector<std::string>{
                  "info AdManager is not playing a [Interstitial] ad due to being in the buffer period",
                  "error Unable to play ad: Interstitial - Level Completed"}));
    rig.RunUntil(96);
    EXPECT_TRUE(manager.CanPlayAd(AdType::Interstitial, "", true)) << "90 s after the end";

    // The rewarded close at t restarts the interstitial wait: 120 s from then.
    ASSERT_TRUE(manager.ShowAd(AdType::RewardedVideo, std::nullopt, ""));
    // At 110 s the interstitial's own 90 s have long passed, so the refusal can come only from the
    // wait started by the rewarded close.
    rig.RunUntil(110);
    EXPECT_FALSE(manager.CanPlayAd(AdType::Interstitial, "", true));
    // A 200 s frame (the app was paused) carries the clock past every wait.
    rig.sdk.world.Frame(200);
    EXPECT_TRUE(manager.CanPlayAd(AdType::Interstitial, "", true));
    EXPECT_TRUE(manager.CanPlayAd(AdType::RewardedVideo, "", true));
}

TEST(AdManagerBuffer, SetBufferPeriodKeepsTheLongerWaitWhenAsked)
{
    AdsRig rig({}, R"({"specificAdBufferPeriod": [], "initialLoadAds": 0})");
    AdManager& manager = rig.MakeManager([](AdManager& m) { m.setupAdsOnInit = false; });
    ASSERT_TRUE(manager.SetupAdServicesAsync(std::nullopt, {std::make_shared<NoAdsService>()})->Result());
    const Utility::DateTime t0 = Utility::TimeUtils::Now();
    // Gives a stamp as an offset from the start. It dereferences the optional, so it may be used
    // only for a kind that already has a timestamp.
    auto stamp = [&](AdType kind) { return *manager.PreviousAdTimestamp(kind) - t0; };
    using std::chrono::seconds;

    manager.SetBufferPeriod(AdType::Interstitial, 90, true);
    rig.RunUntil(10);
    // The stored stamp is the moment from which the configured period is counted, here 0 s. The
    // first call put it at 0 + 90 = 90 s; this one, made at 10 s, moves it to 10 + 90 = 100. The
    // later 20 s wait would give 30, so it is ignored when the longer wait is to be kept and taken
    // when it is not.
    manager.SetBufferPeriod(AdType::Interstitial, 90, true);
    EXPECT_EQ(stamp(AdType::Interstitial), seconds(100)) << "the later of the two";
    manager.SetBufferPeriod(AdType::Interstitial, 20, true);
    EXPECT_EQ(stamp(AdType::Interstitial), seconds(100)) << "a shorter wait does not cut it";
    manager.SetBufferPeriod(AdType::Interstitial, 20, false);
    EXPECT_EQ(stamp(AdType::Interstitial), seconds(30)) << "unless told to";

    // With a 0 s configured period a 90 s wait blocks for exactly 90 s.
    manager.SetBufferPeriod(AdType::Interstitial, 90, false);
    rig.RunUntil(100 - 1.0 / 64);
    EXPECT_FALSE(manager.CanPlayAd(AdType::Interstitial, "", false));
    rig.RunUntil(100);
    EXPECT_TRUE(manager.CanPlayAd(AdType::Interstitial, "", false));

    // A mask sets each kind; the configured period is taken off, as ShouldPlayAd adds it back.
    AdsOverrides::Instance()->SetAdBufferPeriod(AdType::Banner, 15);
    // The clock is at 100 s. The banner has a 15 s period, so its stamp is 100 + 5 - 15 = 90; the
    // offerwall has none, so it gets 100 + 5 = 105. RewardedVideo is not in the mask and stays
    // without a stamp.
    manager.SetBufferPeriod(AdType::Banner | AdType::Offerwall, 5, true);
    EXPECT_EQ(stamp(AdType::Banner), seconds(90));
    EXPECT_EQ(stamp(AdType::Offerwall), seconds(105));
    EXPECT_FALSE(manager.PreviousAdTimestamp(AdType::RewardedVideo));
}

// ---- the banner ----

TEST(AdManagerBanner, ShownAndHiddenAcrossErrors)
{
    Sdk::StandInScript script;
    // Every banner load in this script ends in an error, which lets the test see the state go off
    // without anyone switching it off.
    script.max.banner.loadError = "Banner no fill";
    AdsRig rig(script);
    AdManager& manager = rig.MakeManager();
    AdEventLog events;
    Engine::LogCapture log;

    EXPECT_FALSE(manager.SetBannerState(false));
    // Showing a banner through ShowAd marks it as on at once, before its load has ended one way or
    // the other. SetBannerState works on that same state.
    EXPECT_TRUE(manager.ShowAd(AdType::Banner, events.Callbacks("banner"), ""));
    EXPECT_TRUE(manager.IsAdPlaying(AdType::Banner));
    // Refused because the banner is already on. The refused call brings no callbacks, yet the
    // record stored by ShowAd survives it, as the error heard below shows.
    EXPECT_FALSE(manager.SetBannerState(true, std::nullopt, ""));
    rig.RunUntil(1); // the banner fails to load at 0.5 s
    EXPECT_FALSE(manager.IsAdPlaying(AdType::Banner));
    EXPECT_EQ(events.Take(),
              std::vector<std::string>{"banner onAdError Banner Error with [bannerAd]\n[ErrorInfo "
                                       "code: -1, message: Banner no fill]"});
    EXPECT_FALSE(manager.SetBannerState(false)) << "already off after its error";
    // The error has put the state back to off, so this request is accepted. It carries no
    // callbacks and so drops the stored record.
    EXPECT_TRUE(manager.SetBannerState(true, std::nullopt, ""));
    EXPECT_EQ(manager.StoredCallbacks(AdType::Banner), nullptr);
    manager.SetBannerStateUI(false);
    EXPECT_FALSE(manager.IsAdPlaying(AdType::Banner));
    EXPECT_TRUE(events.lines.empty()) << "turning it off raises nothing";
    EXPECT_EQ(
        Lines(log),
        (std::vector<std::string>{
            "warning AdManager can't set the banner state to False as it is already in that state",
            "warning AdManager can't set the banner state to True as it is already in that state",
            "error Ad service [Norvale.Ads.MaxAdsService] encountered an error while playing a Banner ad. "
            "ERROR: Error with [bannerAd]\n[ErrorInfo code: -1, message: Banner no fill]",
            "warning AdManager can't set the banner state to False as it is already in that state"}));
    const std::vector<std::string> calls = rig.Calls();
    // Skips the six set-up calls, the four SDK start calls and the two initial loads. In what is
    // left, the second ShowBanner has no CreateBanner before it: the banner made the first time is
    // used again. The three refused state changes made no SDK call.
    const std::vector<std::string> banner(calls.begin() + 6, calls.end());
    EXPECT_EQ(banner, (std::vector<std::string>{"CreateBanner", "SetBannerBackgroundColor", "ShowBanner",
                                                "ShowBanner", "HideBanner"}));

    // Switched off in the settings, the banner is refused quietly and its callbacks dropped.
    AdsOverrides::Instance()->SetAdEnabledState(AdType::Banner, false);
    log.Clear();
    EXPECT_FALSE(manager.SetBannerState(true, events.Callbacks("off"), ""));
    EXPECT_EQ(manager.StoredCallbacks(AdType::Banner), nullptr);
    EXPECT_TRUE(Lines(log).empty());

    // Destroying the manager closes the services: the banner made goes with them.
    rig.sdk.world.Destroy(&manager.gameObject());
    rig.Frames(1);
    EXPECT_EQ(rig.Calls().back(), "DestroyBanner");
    EXPECT_EQ(MaxSdkCallbacks::Banner::OnAdLoadFailedEvent.Count(), 0u);
}

// ---- the stand-in SDK's scripts, seen by a requester ----

TEST(AdManagerScripts, EachStandInCaseAsTheRequesterHearsIt)
{
    // Builds a script with one rewarded phase, altered by the lambda given, so that a case names
    // only what differs from an ordinary ad.
    auto rewarded = [](auto change)
    {
        Sdk::MaxRewardedPhase p;
        change(p);
        Sdk::StandInScript s;
        s.max.rewarded = {p};
        return s;
    };
    // shown is ShowAd's answer at 1 s, heard is everything the requester's callbacks receive up to
    // 10 s, and errors are the logged errors in order.
    struct Case
    {
        const char* name;
        Sdk::StandInScript script;
        bool shown;
        std::vector<std::string> heard;
        int loads; // LoadRewardedAd calls by 10 s
        std::vector<std::string> errors;
    };
    const std::string open = "A onAdOpened RewardedVideo rewardedAd",
                      start = "A onAdStarted RewardedVideo rewardedAd",
                      closed = "A onAdClosed RewardedVideo rewardedAd",
                      ended = "A onAdEnded RewardedVideo rewardedAd",
                      reward = "A onAdReward RewardedVideo Reward: 1 coins";
    const std::string noFill =
        "Ad service [Norvale.Ads.MaxAdsService] encountered an error while playing a "
        "RewardedVideo ad. ERROR: Error with [rewardedAd]\n[ErrorInfo code: 204, message: No Fill]";
    Sdk::StandInScript reloadFails;
    {
        Sdk::MaxRewardedPhase later;
        // The first load is filled before 3 s and so falls into the ordinary phase. The reload
        // after the close at 6 s falls into this one and fails.
        later.from = 3;
        later.fill = false;
        reloadFails.max.rewarded = {Sdk::MaxRewardedPhase{}, later};
    }
    Sdk::StandInScript initNever;
    // The load requested at set-up stays pending for good, so the later ShowAd finds no ad and
    // also doesn't start a second load.
    initNever.max.init.outcome = "never";
    // In an ordinary case the loads are the initial one and the reload after the close. With no
    // fill the first load fails at 0.61 s and the ShowAd at 1 s asks for the second, so the errors
    // read failure, refusal, failure, and the refused requester hears none of them. A display
    // failure has no close after it, so its count stays at 1.
    const std::vector<Case> cases = {
        {"ordinary", {}, true, {open, start, reward, closed, ended}, 2, {}},
        {"no fill",
         rewarded([](auto& p) { p.fill = false; }),
         false,
         {},
         2,
         {noFill, "Unable to play ad: RewardedVideo - ", noFill}},
        {"load failure",
         rewarded([](auto& p) { p.fill = false, p.loadError = "Network timeout"; }),
         false,
         {},
         2,
         {"Ad service [Norvale.Ads.MaxAdsService] encountered an error while playing a RewardedVideo ad. "
          "ERROR: "
          "Error with [rewardedAd]\n[ErrorInfo code: -1, message: Network timeout]",
          "Unable to play ad: RewardedVideo - ",
          "Ad service [Norvale.Ads.MaxAdsService] encountered an error while playing a RewardedVideo ad. "
          "ERROR: "
          "Error with [rewardedAd]\n[ErrorInfo code: -1, message: Network timeout]"}},
        {"display failure",
         rewarded([](auto& p) { p.displayError = "Renderer lost"; }),
         true,
         {"A onAdError RewardedVideo Error with [rewardedAd]\n[ErrorInfo code: -1, message: Renderer lost]\n"
          "[AdInfo adUnitIdentifier: rewardedAd, placement: ]"},
         1,
         {"Ad service [Norvale.Ads.MaxAdsService] encountered an error while playing a RewardedVideo ad. "
          "ERROR: "
          "Error with [rewardedAd]\n[ErrorInfo code: -1, message: Renderer lost]\n[AdInfo adUnitIdentifier: "
          "rewardedAd, placement: ]"}},
        {"late reward, in the frame of the hide",
         rewarded([](auto& p) { p.rewardSeconds = 5; }),
         true,
         {open, start, reward, closed, ended},
         2,
         {}},
        {"reward after the close",
         rewarded([](auto& p) { p.rewardSeconds = 6; }),
         true,
         {open, start, closed, ended, reward},
         2,
         {}},
        {"missing reward",
         rewarded([](auto& p) { p.reward = false; }),
         true,
         {open, start, closed, ended},
         2,
         {}},
        {"the reload after the close fails: the same callbacks hear it",
         reloadFails,
         true,
         {open, start, reward, closed, ended,
          "A onAdError RewardedVideo Error with [rewardedAd]\n[ErrorInfo code: "
          "204, message: No Fill]"},
         2,
         {noFill}},
        {"init that never completes", initNever, false, {}, 1, {"Unable to play ad: RewardedVideo - "}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only rewarded ads are loaded at the start, which keeps interstitial loads out of the
        // comparison.
        AdsRig rig(c.script, R"({"initialLoadAds": 1})");
        Engine::LogCapture log;
        AdManager& manager = rig.MakeManager();
        AdEventLog events;
        rig.RunUntil(1);
        // True means that the show was accepted, not that it worked: in the display failure case
        // the error follows through the callbacks.
        EXPECT_EQ(manager.ShowAd(AdType::RewardedVideo, events.Callbacks("A"), ""), c.shown);
        // Late enough for the hide at 6 s, the reload's outcome at about 6.5 and a reward at 7.
        rig.RunUntil(10);
        EXPECT_EQ(events.lines, c.heard);
        EXPECT_EQ(Count(rig.Calls(), "LoadRewardedAd"), c.loads);
        EXPECT_EQ(log.Texts(LogKind::Error), c.errors);
    }
}

// A screen asking every frame whether a rewarded ad is ready starts one load, not one a frame;
// after a failed load the next poll starts the next.
TEST(AdManagerScripts, ReadinessPollsStartOneLoadAtATime)
{
    struct Case
    {
        const char* name;
        std::function<void(Sdk::MaxRewardedPhase&, Sdk::StandInScript&)> script;
        int loads;
        bool readyAtEnd;
        int failures; // load errors logged
    };
    const std::vector<Case> cases = {
        {"slow fill", [](auto& p, auto&) { p.loadSeconds = 3; }, 1, true, 0},
        {"init never completes", [](auto&, auto& s) { s.max.init.outcome = "never"; }, 1, false, 0},
        // each load fails 0.5 s after it starts: at 0.61, 1.11, ... 4.61 s; the tenth is on its way
        {"no fill", [](auto& p, auto&) { p.fill = false; }, 10, false, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sdk::StandInScript script;
        Sdk::MaxRewardedPhase phase;
        c.script(phase, script);
        script.max.rewarded = {phase};
        // No initial loads, so each LoadRewardedAd counted below was started by a poll.
        AdsRig rig(script, R"({"initialLoadAds": 0})");
        Engine::LogCapture log;
        AdManager& manager = rig.MakeManager();
        bool ready = false;
        // 64 frames make a second, so this polls for 5 s. The slow fill has arrived by then, while
        // the load behind an init that never completes is still pending and keeps further polls
        // from starting another.
        for (int frame = 0; frame < 5 * 64; ++frame)
        {
            ready = manager.CanPlayAd(AdType::RewardedVideo, "", true);
            rig.Frames(1);
        }
        EXPECT_EQ(Count(rig.Calls(), "LoadRewardedAd"), c.loads);
        EXPECT_EQ(ready, c.readyAtEnd);
        EXPECT_EQ(log.Count(LogKind::Error), c.failures);
    }
}

// ---- placed in a scene ----

TEST(AdManagerScene, SetsUpWhenItsSceneLoadsAndItsAuthoredListenersRunFirst)
{
    // With no initial loads the recorded calls must equal kSdkStart exactly once the scene has
    // loaded.
    AdsRig rig({}, R"({"specificAdEnabledStates": [], "initialLoadAds": 0})");
    rig.content.Write("build.json", R"({"scenes": [{"name": "SC_Ads", "file": "Scenes/SC_Ads.scene"}]})");
    // The listener row names its target by id: 3 is the RewardBadge object, which is switched off
    // when a reward arrives. It appears later in the list than the manager that refers to it.
    rig.content.Write("Scenes/SC_Ads.scene", R"({"objects": [
        {"id": 1, "name": "AdManager", "components": [
            {"id": 2, "type": "Norvale.Ads.AdManager", "fields": {
                "adEvents": {"onAdReward": [{"target": 3, "action": "SetActive", "arg": {"bool": false}}]}}}
        ]},
        {"id": 3, "name": "RewardBadge"}
    ]})");
    ASSERT_TRUE(rig.sdk.world.Service<Engine::SceneManager>().LoadStartScene());
    rig.Frames(2);
    AdManager* manager = AdManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->AreAdsReady());
    EXPECT_EQ(rig.Calls(), kSdkStart);

    // A no-ads service, handed over at a second set-up, completes the ad at once.
    manager->CloseAdServices();
    ASSERT_TRUE(manager->SetupAdServicesAsync(std::nullopt, {std::make_shared<NoAdsService>()})->Result());
    Engine::GameObject* badge = rig.sdk.world.activeScene()->FindRoot("RewardBadge");
    ASSERT_NE(badge, nullptr);
    // Starts as true, so a false at the end proves both that the listener ran and that the badge
    // was already off when it did.
    bool badgeShownAtListener = true;
    manager->OnAdReward().AddListener([&](AdType, const std::string&)
                                      { badgeShownAtListener = badge->activeSelf(); });
    // No frame runs between this call and the checks, so the reward has to be raised inside ShowAd
    // itself.
    EXPECT_TRUE(manager->ShowAd(AdType::RewardedVideo, std::nullopt, ""));
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_FALSE(badgeShownAtListener) << "the scene's rows ran before the run-time listener";
}

} // namespace
} // namespace Norvale::Ads
