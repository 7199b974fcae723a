#pragma once
// Settings of an ad SDK this game does not use; carried in the ads settings, read by nothing.

#include <string>

namespace Norvale::Ads
{

struct FyberSDKSettings
{
    std::string iosAppId;
    std::string androidAppId;
    std::string iosSecurityToken;
    std::string androidSecurityToken;

    const std::string& AppId() const { return androidAppId; }
    const std::string& SecurityToken() const { return androidSecurityToken; }

    template <class V> void Fields(V& v)
    {
        v("iosAppId", iosAppId);
        v("androidAppId", androidAppId);
        v("iosSecurityToken", iosSecurityToken);
        v("androidSecurityToken", androidSecurityToken);
    }
};

} // namespace Norvale::Ads
