/*
 * Puts the game's own checks in front of the ad manager. A start-up routine waits for that
 * manager, asks for the first loads and subscribes to the display events; later requests look the
 * manager up again through its singleton. A rewarded request passes the network check, then the
 * manager check, hands over its callbacks with the show, and finally restarts the interstitial
 * pause.
 */
#include "game/services/GameAdsManager.h"

#include "ads/manager/AdManager.h"
#include "ads/settings/AdsOverrides.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Application.h"
#include "game/progression/PlayerAccount.h"
#include "game/screens/NoInternetPopup.h"
#include "game/services/AnalyticsManager.h"
#include "sdk/max/MaxSdkCallbacks.h"

namespace Backend
{

using Norvale::Ads::AdCallbackEvents;
using Norvale::Ads::AdManager;
using Norvale::Ads::AdType;

namespace
{
constexpr const char* kNoAdManager = "GameAdsManager: there is no AdManager; the request is dropped";
}

void GameAdsManager::Start()
{
    StartRoutine(StartUp());
}

Engine::Routine GameAdsManager::StartUp()
{
    // Holds back the loads and subscriptions until the manager exists and reports itself
    // initialised; the pointer taken below relies on this wait.
    co_await Engine::WaitUntil([]
                               { return AdManager::HasInstance() && AdManager::Instance()->Initialised(); });
    AdManager* ads = AdManager::Instance();
    ads->LoadAd(AdType::Banner, "");
    ads->LoadAd(AdType::Interstitial, "");
    ads->LoadAd(AdType::RewardedVideo, "");
    // Bound to this facade: a facade of an earlier world in the same process hears nothing.
    auto displayed = [this](const char* adType)
    {
        // The handle is resolved at each display, not captured once, so a null one just skips the
        // event.
        if (AnalyticsManager* analytics = analyticsManager.Get()) analytics->SendAdDisplayedEvent(adType);
    };
    MaxSdkCallbacks::Banner::OnAdExpandedEvent.Add(
        this, [displayed](const std::string&, const MaxSdkBase::AdInfo&) { displayed("Banner"); });
    MaxSdkCallbacks::Interstitial::OnAdDisplayedEvent.Add(
        this, [displayed](const std::string&, const MaxSdkBase::AdInfo&) { displayed("Interstitial"); });
    MaxSdkCallbacks::Rewarded::OnAdDisplayedEvent.Add(
        this, [displayed](const std::string&, const MaxSdkBase::AdInfo&) { displayed("Rewarded"); });
}

bool GameAdsManager::RewardedAdReady() const
{
    // HasInstance() comes first so that the short circuit answers false without touching a missing
    // manager.
    return AdManager::HasInstance() && AdManager::Instance()->CanPlayAd(AdType::RewardedVideo, "", true);
}

void GameAdsManager::PlayRewardedAd(std::function<void(bool)> OnRewardedAdFinished, std::string placement)
{
    // Offline requests end before the log line, the show and the pause restart; the false answer
    // arrives inside this call.
    if (world().Service<Engine::Application>().InternetReachability() ==
        Engine::NetworkReachability::NotReachable)
    {
        if (GameUI::NoInternetPopup* popup = internetConnectionScreen.Get()) popup->Show();
        if (OnRewardedAdFinished) OnRewardedAdFinished(false);
        return;
    }
    Engine::Log::Info("Rewarded request: {0}", placement);
    if (!AdManager::HasInstance())
    {
        Engine::Log::Error(kNoAdManager);
        return;
    }
    // The ad manager keeps these until the next rewarded request; they end with this facade.
    auto callbacks = AdCallbackEvents::HeldBy(this);
    // One closure owns the moved callback and is copied into the three handlers, so an empty
    // callback needs checking only here. Nothing limits it to one call: a watched ad runs
    // onAdReward and then onAdClosed, so the requester hears true and then false.
    auto answer = [finished = std::move(OnRewardedAdFinished)](bool rewarded)
    {
        if (finished) finished(rewarded);
    };
    callbacks.onAdReward = [answer](AdType, const std::string&) { answer(true); };
    callbacks.onAdClosed = [answer](AdType, const std::string&) { answer(false); };
    callbacks.onAdError = [answer](AdType, const std::string&) { answer(false); };
    AdManager* ads = AdManager::Instance();
    ads->ShowAd(AdType::RewardedVideo, std::move(callbacks), "");
    // The interstitial pause starts again from now (unless a longer one runs), shown or not.
    if (const Norvale::Ads::AdsOverrides* overrides = Norvale::Ads::AdsOverrides::Instance())
        ads->SetBufferPeriod(AdType::Interstitial, overrides->GetAdTypeBufferPeriod(AdType::Interstitial),
                             true);
    else
        Engine::Log::Error("GameAdsManager: no ads settings; the interstitial pause is not restarted");
}

void GameAdsManager::PlayInterstitial(const std::string&) {}

void GameAdsManager::ToggleBannerAd(bool, const std::string&)
{
    PlayerAccount* account = playerAccount.Get();
    // Index 1 returns here and index 2 goes on, which is the third part when counting from one. A
    // missing account counts as too early.
    if (!account || account->CurrentPartIndex() < 2 || !canPlayBanAds) return;
    if (!AdManager::HasInstance())
    {
        Engine::Log::Error(kNoAdManager);
        return;
    }
    AdManager::Instance()->SetBannerState(false, std::nullopt, "");
}

} // namespace Backend

TOKIS_COMPONENT(Backend::GameAdsManager, "Backend.GameAdsManager", 0);
