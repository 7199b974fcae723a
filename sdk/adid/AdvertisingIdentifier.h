#pragma once
// The platform's advertising identifier, answered by the run's AdidStandIn: the answer (id,
// tracking flag, error text) comes on the main thread at its scripted time.

#include <functional>
#include <string>

class AdvertisingIdentifier
{
public:
    using Delegate = std::function<void(const std::string& advertisingId, bool trackingEnabled,
                                        const std::string& errorMsg)>;

    // False when the platform refuses the request; the callback then never comes.
    static bool RequestAdvertisingIdentifierAsync(Delegate callback);
};
