#pragma once
// The names of the parameters the analytics library adds; each defaults to its own name.

#include <string>

namespace Norvale::Analytics
{

struct AnalyticsParamsNames
{
    std::string sessionLength = "sessionLength";
    std::string totalGamePlayTime = "totalGamePlayTime";
    std::string adEvent = "adEvent"; // the last three are for callers
    std::string adType = "adType";
    std::string adPlacement = "adPlacement";

    template <class V> void Fields(V& v)
    {
        v("sessionLength", sessionLength);
        v("totalGamePlayTime", totalGamePlayTime);
        v("adEvent", adEvent);
        v("adType", adType);
        v("adPlacement", adPlacement);
    }
};

} // namespace Norvale::Analytics
