/*
 * Holds one run's Facebook state: a copy of the script and two flags that separate an Init that
 * was asked for from one that succeeded.
 */
#pragma once
// Facebook app events' behaviour for one run (FacebookScript).

#include "sdk/common/StandIn.h"
#include "sdk/facebook/FB.h"
#include "sdk/script/StandInScript.h"

namespace Sdk
{

class FacebookStandIn : public StandIn
{
public:
    FacebookStandIn(Engine::World& world, const FacebookScript& script);

    bool IsInitialized();
    void Init(std::function<void()> onInitComplete);
    void ActivateApp();
    void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum, const Params* parameters);
    void SetFlag(const char* call, bool enabled);

private:
    void RequireInitialized(const char* call) const;

    FacebookScript script_;
    // Set by the first Init and never cleared, so a failed or unanswered Init cannot be retried.
    bool initStarted_ = false;
    bool initialized_ = false;
};

} // namespace Sdk
