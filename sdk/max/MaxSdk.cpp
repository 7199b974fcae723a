#include "sdk/max/MaxSdk.h"

#include "sdk/StandIns.h"
#include "sdk/max/MaxStandIn.h"

#include <fmt/format.h>

namespace
{
Sdk::MaxStandIn* Max(const char* call)
{
    // Callers must test the result for null before using it.
    return Sdk::StandIns::Find(call, &Sdk::StandIns::max);
}
} // namespace

std::string MaxSdkBase::ErrorInfo::ToString() const
{
    // Code NoFill with message "none" gives "[ErrorInfo code: 204, message: none]".
    return fmt::format("[ErrorInfo code: {}, message: {}]", Code, Message);
}

std::string MaxSdkBase::AdInfo::ToString() const
{
    return fmt::format("[AdInfo adUnitIdentifier: {}, placement: {}]", AdUnitIdentifier, Placement);
}

std::string MaxSdk::Reward::ToString() const
{
    // The amount comes before the label: 2.5 and "coins" give "Reward: 2.5 coins".
    return fmt::format("Reward: {} {}", Amount, Label);
}

std::string MaxSdk::Version()
{
    auto* m = Max("MaxSdk.Version");
    return m ? m->Version() : std::string();
}

void MaxSdk::SetVerboseLogging(bool enabled)
{
    if (auto* m = Max("MaxSdk.SetVerboseLogging")) m->SetVerboseLogging(enabled);
}

void MaxSdk::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers)
{
    if (auto* m = Max("MaxSdk.SetTestDeviceAdvertisingIdentifiers"))
        m->SetTestDeviceAdvertisingIdentifiers(identifiers);
}

void MaxSdk::SetSdkKey(const std::string& sdkKey)
{
    if (auto* m = Max("MaxSdk.SetSdkKey")) m->SetSdkKey(sdkKey);
}

void MaxSdk::InitializeSdk(const std::vector<std::string>& adUnitIds)
{
    if (auto* m = Max("MaxSdk.InitializeSdk")) m->InitializeSdk(adUnitIds);
}

void MaxSdk::SetUserId(const std::string& userId)
{
    if (auto* m = Max("MaxSdk.SetUserId")) m->SetUserId(userId);
}

void MaxSdk::LoadRewardedAd(const std::string& adUnitId)
{
    // true selects the rewarded kind; the interstitial calls below pass false. Both kinds take
    // their ad unit id as a plain string, so a wrong flag would still compile.
    if (auto* m = Max("MaxSdk.LoadRewardedAd")) m->LoadAd(true, adUnitId);
}

bool MaxSdk::IsRewardedAdReady(const std::string& adUnitId)
{
    auto* m = Max("MaxSdk.IsRewardedAdReady");
    // The && keeps a null pointer from being used and gives false, so a caller polling for an ad
    // sees it as not ready.
    return m && m->IsReady(true, adUnitId);
}

void MaxSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                            const std::string& customData)
{
    // placement and customData have the same type, so swapping them would go unnoticed by the
    // compiler.
    if (auto* m = Max("MaxSdk.ShowRewardedAd")) m->ShowAd(true, adUnitId, placement, customData);
}

void MaxSdk::LoadInterstitial(const std::string& adUnitId)
{
    if (auto* m = Max("MaxSdk.LoadInterstitial")) m->LoadAd(false, adUnitId);
}

bool MaxSdk::IsInterstitialReady(const std::string& adUnitId)
{
    auto* m = Max("MaxSdk.IsInterstitialReady");
    return m && m->IsReady(false, adUnitId);
}

void MaxSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                              const std::string& customData)
{
    if (auto* m = Max("MaxSdk.ShowInterstitial")) m->ShowAd(false, adUnitId, placement, customData);
}

void MaxSdk::CreateBanner(const std::string& adUnitId, BannerPosition position)
{
    // Banners have methods of their own and need no kind flag. The ad unit id is what ties the
    // later colour, show, hide and destroy calls to the banner created here.
    if (auto* m = Max("MaxSdk.CreateBanner")) m->CreateBanner(adUnitId, position);
}

void MaxSdk::SetBannerBackgroundColor(const std::string& adUnitId, Color color)
{
    if (auto* m = Max("MaxSdk.SetBannerBackgroundColor")) m->SetBannerBackgroundColor(adUnitId, color);
}

void MaxSdk::ShowBanner(const std::string& adUnitId)
{
    if (auto* m = Max("MaxSdk.ShowBanner")) m->ShowBanner(adUnitId);
}

void MaxSdk::HideBanner(const std::string& adUnitId)
{
    if (auto* m = Max("MaxSdk.HideBanner")) m->HideBanner(adUnitId);
}

void MaxSdk::DestroyBanner(const std::string& adUnitId)
{
    if (auto* m = Max("MaxSdk.DestroyBanner")) m->DestroyBanner(adUnitId);
}
