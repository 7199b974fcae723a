#include "sdk/adid/AdvertisingIdentifier.h"

#include "sdk/StandIns.h"
#include "sdk/adid/AdidStandIn.h"

bool AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(Delegate callback)
{
    auto* sdks = Sdk::StandIns::For("AdvertisingIdentifier.RequestAdvertisingIdentifierAsync");
    return sdks && sdks->adid().RequestAdvertisingIdentifierAsync(std::move(callback));
}
