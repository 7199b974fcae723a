#pragma once
// The names of the events the analytics library itself raises; each defaults to its own name.

#include <string>

namespace Norvale::Analytics
{

struct AnalyticsEventNames
{
    std::string appSessionSuspended = "appSessionSuspended";
    std::string appSessionClosed = "appSessionClosed";
    std::string adEvent = "adEvent"; // for callers; the library never sends it

    template <class V> void Fields(V& v)
    {
        v("appSessionSuspended", appSessionSuspended);
        v("appSessionClosed", appSessionClosed);
        v("adEvent", adEvent);
    }
};

} // namespace Norvale::Analytics
