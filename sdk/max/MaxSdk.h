#pragma once
// The ad-mediation SDK's entry points (MAX), answered by the run's MaxStandIn (sdk/StandIns.h).
// Callbacks are in MaxSdkCallbacks.h and come on the main thread, in the main-thread work step,
// never inside the call that caused them.

#include <string>
#include <vector>

struct MaxSdkBase
{
    struct SdkConfiguration
    {
        bool IsSuccessfullyInitialized = false;
    };

    struct ErrorInfo
    {
        static constexpr int NoFill = 204;
        int Code = 0;
        std::string Message;
        std::string ToString() const;
    };

    struct AdInfo
    {
        std::string AdUnitIdentifier;
        std::string Placement;
        std::string ToString() const;
    };

    enum class BannerPosition
    {
        TopLeft,
        TopCenter,
        TopRight,
        Centered,
        CenterLeft,
        CenterRight,
        BottomLeft,
        BottomCenter,
        BottomRight
    };

    struct Color
    {
        float r = 0, g = 0, b = 0, a = 1;
    };
};

class MaxSdk : public MaxSdkBase
{
public:
    struct Reward
    {
        std::string Label;
        double Amount = 0;
        std::string ToString() const;
    };

    static std::string Version();

    static void SetVerboseLogging(bool enabled);
    static void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers);
    static void SetSdkKey(const std::string& sdkKey);
    // Loads asked for before the SDK-initialised callback wait for it.
    static void InitializeSdk(const std::vector<std::string>& adUnitIds = {});
    static void SetUserId(const std::string& userId);

    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    // An ad that is not ready fails to display (the display-failed callback).
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                               const std::string& customData = {});

    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                 const std::string& customData = {});

    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void DestroyBanner(const std::string& adUnitId);
};
