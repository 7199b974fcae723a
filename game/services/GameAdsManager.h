#pragma once
// The game's only door to the ads library: rewarded ads for the screens (with their labels for the
// log), the start-up loads, whether a rewarded ad is ready, the "adEvent" of each display, and the
// interstitial and banner requests of the win screen and the level sequences (the game shows
// rewarded ads only: interstitials show nothing, banners are only ever hidden). It lives in the
// application-wide context, so its SDK subscriptions exist once per run.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/LoadingScreen.h"
#include "game/progression/PlayerAccount.h"
#include "game/screens/NoInternetPopup.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/IRewardedAds.h"

#include <functional>
#include <string>

namespace Backend
{

class GameAdsManager : public Engine::Component, public IRewardedAds
{
public:
    Engine::Handle<AnalyticsManager> analyticsManager;
    Engine::Handle<GameUI::NoInternetPopup> internetConnectionScreen;
    Engine::Handle<PlayerAccount> playerAccount;
    Engine::Handle<GameUI::LoadingScreen> loadingScreen; // held, not used
    bool canPlayBanAds = true;

    template <class V> void Fields(V& v) { v("canPlayBanAds", canPlayBanAds); }
    template <class I> void InjectFields(I& in)
    {
        in.Required("analyticsManager", analyticsManager);
        in.Required("internetConnectionScreen", internetConnectionScreen);
        in.Required("playerAccount", playerAccount);
        in.Optional("loadingScreen", loadingScreen);
    }

    // A rewarded ad is loaded, enabled and outside its buffer period; asks for a load when none is.
    bool RewardedAdReady() const;
    // Answers true when the reward is granted, false when the ad is refused (offline: with the
    // pop-up), fails or closes; no answer when no ad can be shown. `placement` labels the log line.
    void PlayRewardedAd(std::function<void(bool)> OnRewardedAdFinished, std::string placement) override;
    // The game shows no interstitials.
    void PlayInterstitial(const std::string& placement);
    // From part index 2 on, and while canPlayBanAds is on, hides the banner (whatever toggleOn says).
    void ToggleBannerAd(bool toggleOn, const std::string& placement);

    void Start() override;

private:
    Engine::Routine StartUp();
    static void SubscribeDisplayEvents();
};

} // namespace Backend
