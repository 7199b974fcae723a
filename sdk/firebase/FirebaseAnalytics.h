#pragma once
// Firebase Analytics' entry points, answered by the run's FirebaseStandIn. The instance-id task
// settles on a worker thread at its scripted time. Thread-safe.

#include "engine/core/Task.h"
#include "sdk/firebase/Parameter.h"

#include <string>
#include <vector>

namespace Firebase::Analytics
{

class FirebaseAnalytics
{
public:
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void SetUserProperty(const std::string& name, const std::string& property);
    // The app instance id (empty when there is none); may fault with a FirebaseException.
    static Engine::Task<std::string> GetAnalyticsInstanceIdAsync();
};

} // namespace Firebase::Analytics
