#pragma once
// Facebook app events' entry points, answered by the run's FacebookStandIn. Main thread; the Init
// callback comes in a later main-thread work step.

#include "sdk/common/Value.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace Facebook::Unity
{

// What a call that needs the initialised SDK throws before Init has completed.
class FacebookException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class FB
{
public:
    static bool IsInitialized();
    static void Init(std::function<void()> onInitComplete);
    // Both throw FacebookException before the SDK is initialised.
    static void ActivateApp();
    // `parameters` may be null (no parameters).
    static void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum = std::nullopt,
                            const Sdk::Params* parameters = nullptr);

    struct Mobile
    {
        static void SetAdvertiserIDCollectionEnabled(bool enabled);
        static void SetAdvertiserTrackingEnabled(bool enabled);
    };
};

} // namespace Facebook::Unity
