#pragma once
// The mediation SDK's behaviour for one run, as its script says (MaxScript): the SDK initialises
// after a delay (or fails, or never does); a load fills or fails after its load time; a shown
// full-screen ad is displayed, maybe clicked, rewards (rewarded ads) and hides after its length,
// holding the game's input meanwhile (FullscreenAdShowing). Every callback comes on the main
// thread at its simulated time.

#include "sdk/common/StandIn.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/script/StandInScript.h"

#include <map>
#include <string>

namespace Sdk
{

class MaxStandIn : public StandIn
{
public:
    static constexpr const char* kVersion = "11.0.0-standin";

    MaxStandIn(Engine::World& world, const MaxScript& script);

    // A rewarded ad or an interstitial is on screen: the game's input is held.
    bool FullscreenAdShowing() const { return showing_ > 0; }
    // Of the full-screen ad on screen (a window draws it as a panel): the seconds until it hides
    // (0 when none shows) and whether it is a rewarded one.
    double FullscreenAdSecondsLeft() const;
    bool FullscreenAdRewarded() const { return showingRewarded_; }
    bool initialized() const { return init_ == Init::Done; }

    // The SDK calls (MaxSdk.h forwards to them).
    std::string Version();
    void SetVerboseLogging(bool enabled);
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers);
    void SetSdkKey(const std::string& sdkKey);
    void InitializeSdk(const std::vector<std::string>& adUnitIds);
    void SetUserId(const std::string& userId);
    void LoadAd(bool rewarded, const std::string& unit);
    bool IsReady(bool rewarded, const std::string& unit);
    void ShowAd(bool rewarded, const std::string& unit, const std::string& placement,
                const std::string& customData);
    void CreateBanner(const std::string& unit, MaxSdkBase::BannerPosition position);
    void SetBannerBackgroundColor(const std::string& unit, MaxSdkBase::Color color);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);
    void DestroyBanner(const std::string& unit);

private:
    enum class Init
    {
        NotStarted,
        Running,
        Done,
        Failed
    };
    enum class State
    {
        None,
        Waiting, // asked for before the SDK was initialised
        Loading,
        Ready,
        Showing
    };
    struct Unit
    {
        State state = State::None;
        bool rewarded = false;
    };
    struct Banner
    {
        bool exists = false;
        bool shown = false;
    };

    MaxRewardedPhase PhaseNow(bool rewarded) const;
    void StartLoad(const std::string& unit, bool rewarded);
    void RecordUnit(const char* call, const std::string& unit);
    void BannerEvent(const MaxBannerEvent& e);

    MaxScript script_;
    Init init_ = Init::NotStarted;
    std::map<std::string, Unit> units_;
    std::map<std::string, Banner> banners_;
    int showing_ = 0;
    double hidesAt_ = 0; // of the last ad to hide among those showing
    bool showingRewarded_ = false;
};

} // namespace Sdk
