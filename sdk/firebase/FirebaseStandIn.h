/*
 * Declares the target behind FirebaseApp and FirebaseAnalytics. Its own state is just a copy of
 * the script; results travel through the tasks it returns and calls through the outbox.
 */
#pragma once
// The Firebase SDK's behaviour for one run (FirebaseScript). Thread-safe.

#include "engine/core/Task.h"
#include "sdk/common/StandIn.h"
#include "sdk/firebase/DependencyStatus.h"
#include "sdk/firebase/Parameter.h"
#include "sdk/script/StandInScript.h"

#include <vector>

namespace Sdk
{

class FirebaseStandIn : public StandIn
{
public:
    FirebaseStandIn(Engine::World& world, const FirebaseScript& script);

    Engine::Task<Firebase::DependencyStatus> CheckAndFixDependenciesAsync();
    void DefaultInstance();
    // `parameters` may be null, which is recorded differently from an empty list.
    void LogEvent(const std::string& name, const std::vector<Firebase::Analytics::Parameter>* parameters);
    void SetUserProperty(const std::string& name, const std::string& property);
    Engine::Task<std::string> GetAnalyticsInstanceIdAsync();

private:
    FirebaseScript script_;
};

} // namespace Sdk
