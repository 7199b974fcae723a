#pragma once
// The ads library's settings asset, at resource path "Norvale/Ads/AdsOverrides" (a run-time copy is
// used, so changes made while running never reach the shipped asset; with no asset Instance is
// null, a warning is logged and each later read tries again): which ad kinds are switched on, how
// long each kind waits after an ad before the next, which kinds give other kinds extra waits when
// they close, which kinds are loaded at set-up and reloaded after each close, and the MAX SDK's
// keys and ad unit names.
//
// Lookups take one kind: an entry matches when its key mask shares a kind with it, and the first
// matching entry in list order wins; none matching gives the default.

#include "ads/core/AdType.h"
#include "ads/settings/FyberSDKSettings.h"
#include "ads/settings/IronSourceSDKSettings.h"
#include "ads/settings/MaxSDKSettings.h"
#include "utility/objects/GenericMapping.h"
#include "utility/singleton/AssetSingleton.h"

#include <vector>

namespace Norvale::Ads
{

class AdsOverrides : public Singleton::AssetSingleton<AdsOverrides>
{
public:
    // A mask of kinds -> enabled state.
    class AdEnabledMapping : public Objects::GenericMapping<AdType, bool>
    {
    public:
        using GenericMapping::GenericMapping;
    };
    // A mask of kinds -> a period in seconds.
    class AdTimeMapping : public Objects::GenericMapping<AdType, float>
    {
    public:
        using GenericMapping::GenericMapping;
    };
    // When an ad of a kind in `primary` closes, each benefactor kind waits its period from then.
    struct SympathyAdTimeMapping
    {
        AdType primary = kNoAdType;
        std::vector<AdTimeMapping> benefactors;

        template <class V> void Fields(V& v)
        {
            v("primary", primary);
            v("benefactors", benefactors);
        }
    };

    static Singleton::AssetSingletonAttribute Descriptor();

    bool defaultAdEnabledState = true;
    std::vector<AdEnabledMapping> specificAdEnabledStates{AdEnabledMapping(AdType::Offerwall, false)};
    float defaultAdBufferPeriod = 0;
    std::vector<AdTimeMapping> specificAdBufferPeriod{AdTimeMapping(AdType::Interstitial, 90)};
    // Labelled by each entry's "primary" in the editor.
    std::vector<SympathyAdTimeMapping> sympathyAdBufferPeriods;
    AdType initialLoadAds = AdType::RewardedVideo | AdType::Interstitial;
    AdType reloadOnCloseAds = AdType::RewardedVideo | AdType::Interstitial;
    MaxSDKSettings maxSdkSettings;
    IronSourceSDKSettings ironSourceSdkSettings;
    FyberSDKSettings fyberSdkSettings;

    bool IsAdTypeEnabled(AdType adType) const;
    float GetAdTypeBufferPeriod(AdType adType) const;
    // The benefactors of the first sympathy entry whose primary shares a kind; null for none.
    const std::vector<AdTimeMapping>* GetSympatheticBufferPeriods(AdType adType) const;

    // These change the loaded copy only; a mask of 0 does nothing. Entries overlapping the mask
    // lose its kinds (and go when none is left), then (mask, value) is appended.
    void SetAdEnabledState(AdType mask, bool state);
    void SetAdBufferPeriod(AdType mask, float seconds);
    // Drops the entries whose primary lies wholly inside the mask (overlapping ones stay), then
    // appends one for the mask with copies of the given mappings.
    void SetSympatheticBufferPeriods(AdType mask,
                                     const std::vector<Objects::GenericMapping<AdType, float>>& periods);

    template <class V> void Fields(V& v)
    {
        v("defaultAdEnabledState", defaultAdEnabledState);
        v("specificAdEnabledStates", specificAdEnabledStates);
        v("defaultAdBufferPeriod", defaultAdBufferPeriod);
        v("specificAdBufferPeriod", specificAdBufferPeriod);
        v("sympathyAdBufferPeriods", sympathyAdBufferPeriods);
        v("initialLoadAds", initialLoadAds);
        v("reloadOnCloseAds", reloadOnCloseAds);
        v("maxSdkSettings", maxSdkSettings);
        v("ironSourceSdkSettings", ironSourceSdkSettings);
        v("fyberSdkSettings", fyberSdkSettings);
    }
};

} // namespace Norvale::Ads
