// The game's ads facade over the ad manager and the MAX stand-in: labels, offline answers, the
// interstitial pause restart, the answers of a watched ad, the banner switch and the sequencer steps.

#include "game/services/GameAdsManager.h"

#include "ads/manager/AdManager.h"
#include "ads/testing/AdsRig.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "game/services/SequencerStepPlayInterstitialAd.h"
#include "game/services/SequencerStepRefreshBannerAd.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{

using Norvale::Ads::AdManager;
using Norvale::Ads::AdType;

// Runs the facade against a rig-built ad manager, with the pop-up and the account as real
// components in the rig's world. The tests move the rig's clock and then read the recorded SDK
// calls, the captured log and the collected answers.
class GameAdsManagerTest : public ::testing::Test
{
protected:
    GameAdsManagerTest()
    {
        ads = &rig.MakeManager();
        Engine::World& world = rig.sdk.world;
        Engine::GameObject* popupObject = world.CreateObject("NoInternetPopup");
        popup = popupObject->AddComponent<GameUI::NoInternetPopup>();
        // Starts inactive, so an active pop-up later proves that the request showed it.
        popupObject->SetActive(false);
        Engine::GameObject* services = world.CreateObject("Services");
        account = services->AddComponent<PlayerAccount>();
        facade = services->AddComponent<Backend::GameAdsManager>();
        // The handles are set by hand before the first frames run. analyticsManager stays unset,
        // so displays send no event in these tests.
        facade->internetConnectionScreen = popup;
        facade->playerAccount = account;
        rig.Frames(2);
    }
    // Banner requests that reached the ad manager (no banner shows here, so it says why it did nothing).
    int BannerRequests()
    {
        // Counts captured lines, so one line holding both texts counts once. The log is never
        // emptied between calls; compare a count taken before with one taken after.
        int n = 0;
        for (const Engine::LogLine& line : log.Lines())
            if (line.text.find("banner state") != std::string::npos ||
                line.text.find("[Banner]") != std::string::npos)
                ++n;
        return n;
    }
    int Count(const std::string& call)
    {
        // Compares the whole call text and covers everything the rig has recorded so far, not just
        // the latest request.
        const std::vector<std::string> calls = rig.Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    // Declaration order matters: the store and its scope are built before the rig and destroyed
    // after it, so the rig's whole life runs on the in-memory store. The log capture also precedes
    // the rig and therefore covers its construction.
    Engine::MemoryLocalStore store;
    Engine::LocalStore::Scope scope{store};
    Engine::LogCapture log;
    Norvale::Ads::Testing::AdsRig rig;
    AdManager* ads = nullptr;
    GameUI::NoInternetPopup* popup = nullptr;
    PlayerAccount* account = nullptr;
    Backend::GameAdsManager* facade = nullptr;
};

TEST_F(GameAdsManagerTest, OfflineTheRequestShowsThePopupAndAnswersFalseOnceWithoutAnAd)
{
    rig.RunUntil(3);
    // Kept as the optional it is, so the later comparison holds whether or not a pause had already
    // been recorded.
    const auto pauseBefore = ads->PreviousAdTimestamp(AdType::Interstitial);
    rig.sdk.world.Service<Engine::Application>().SetReachability(Engine::NetworkReachability::NotReachable);
    std::vector<bool> answers;
    facade->PlayRewardedAd([&](bool r) { answers.push_back(r); }, "Revive");
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(popup->gameObject().activeSelf());
    // The answer already came within the call; running on checks that no second one follows.
    rig.RunUntil(10);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(Count("ShowRewardedAd"), 0);
    EXPECT_EQ(ads->PreviousAdTimestamp(AdType::Interstitial), pauseBefore) << "the pause is not restarted";
    // The request is logged only after the network check, so a missing line shows that the early
    // return was taken.
    for (const std::string& text : log.Texts(Engine::LogKind::Info))
        EXPECT_EQ(text.find("Rewarded request"), std::string::npos) << text;
}

TEST_F(GameAdsManagerTest, AWatchedAdAnswersTrueThenFalseAndRestartsTheInterstitialPause)
{
    rig.RunUntil(3);
    // Asserted, not expected: without a loaded ad the answers checked below would have no show to
    // come from.
    ASSERT_TRUE(facade->RewardedAdReady());
    std::vector<bool> answers;
    facade->PlayRewardedAd([&](bool r) { answers.push_back(r); }, "Premium Choice");
    // Read before the clock moves on, so the timestamp must come from the request itself and not
    // from the ad ending.
    EXPECT_TRUE(ads->PreviousAdTimestamp(AdType::Interstitial).has_value())
        << "restarted right after the show";
    const std::vector<std::string> info = log.Texts(Engine::LogKind::Info);
    EXPECT_NE(std::find(info.begin(), info.end(), "Rewarded request: Premium Choice"), info.end());
    rig.RunUntil(12);
    // The reward answers true and the close that follows answers false. The extra parentheses keep
    // the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(Count("ShowRewardedAd"), 1);
}

TEST_F(GameAdsManagerTest, ARequesterGoneBeforeTheAnswerHearsNothing)
{
    rig.RunUntil(3);
    int answers = 0;
    facade->PlayRewardedAd([&](bool) { ++answers; }, "Revive");
    // Destroys the services object while the request is still unanswered. The callbacks are held
    // by the facade, so they must go with it, and the clock then runs as far as in the watched-ad
    // test.
    rig.sdk.world.Destroy(&facade->gameObject());
    rig.RunUntil(12);
    EXPECT_EQ(answers, 0);
}

TEST_F(GameAdsManagerTest, TheBannerIsHiddenFromPartThreeOnAndTheStepsGoOnAtOnce)
{
    struct Case
    {
        int part;
        bool canPlay;
        int hides;
    };
    // Index 1 is too early and gives 0 hides, index 2 gives 1, and index 2 with the switch off
    // gives 0 again.
    for (const Case& c : {Case{1, true, 0}, Case{2, true, 1}, Case{2, false, 0}})
    {
        SCOPED_TRACE(c.part);
        // The log carries over from case to case, so each case checks the difference.
        const int before = BannerRequests();
        account->playerSaveData.currentPartIndex = c.part;
        facade->canPlayBanAds = c.canPlay;
        Engine::GameObject* steps = rig.sdk.world.CreateObject("Steps");
        auto* banner = steps->AddComponent<Utility::SequencerStepRefreshBannerAd>();
        auto* interstitial = steps->AddComponent<Utility::SequencerStepPlayInterstitialAd>();
        banner->adsManager = facade;
        interstitial->adsManager = facade;
        int completed = 0;
        // Subscribed before the actions run, because both steps complete inside DoStepActions().
        banner->OnStepCompleted.Add([&](Utility::SequencerStep*) { ++completed; });
        interstitial->OnStepCompleted.Add([&](Utility::SequencerStep*) { ++completed; });
        banner->DoStepActions();
        interstitial->DoStepActions();
        EXPECT_EQ(completed, 2) << "both complete in the call";
        EXPECT_EQ(BannerRequests() - before, c.hides);
        // Counts over all cases so far: no interstitial step may ever reach the SDK.
        EXPECT_EQ(Count("ShowInterstitial"), 0);
    }
}

} // namespace
