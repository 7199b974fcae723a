#pragma once
// Settings of an ad SDK this game does not use; carried in the ads settings, read by nothing.

#include <string>

namespace Norvale::Ads
{

struct IronSourceSDKSettings
{
    bool useClientSideCallbacks = true;
    std::string iosSdkKey;
    std::string androidSdkKey;

    const std::string& SdkKey() const { return androidSdkKey; }

    template <class V> void Fields(V& v)
    {
        v("useClientSideCallbacks", useClientSideCallbacks);
        v("iosSdkKey", iosSdkKey);
        v("androidSdkKey", androidSdkKey);
    }
};

} // namespace Norvale::Ads
