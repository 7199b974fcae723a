#pragma once
// The advertising identifier for one run (AdidScript).

#include "sdk/adid/AdvertisingIdentifier.h"
#include "sdk/common/StandIn.h"
#include "sdk/script/StandInScript.h"

namespace Sdk
{

class AdidStandIn : public StandIn
{
public:
    AdidStandIn(Engine::World& world, const AdidScript& script) : StandIn(world, "adid"), script_(script) {}

    bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifier::Delegate callback);

private:
    AdidScript script_;
};

} // namespace Sdk
