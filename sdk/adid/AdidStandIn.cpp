/*
 * Records each request in the outbox, then refuses it at once or schedules the scripted answer on
 * the main thread.
 */
#include "sdk/adid/AdidStandIn.h"

namespace Sdk
{

bool AdidStandIn::RequestAdvertisingIdentifierAsync(AdvertisingIdentifier::Delegate callback)
{
    outbox().Call("RequestAdvertisingIdentifierAsync").Member("answer", !script_.refused);
    // A refused request never reaches the callback; false is its whole answer.
    if (script_.refused) return false;
    OnMainThreadAt(When(script_.delay, script_.at),
                   [callback = std::move(callback), s = script_]
                   {
                       if (callback) callback(s.id, s.trackingEnabled, s.error);
                   });
    return true;
}

} // namespace Sdk
