#pragma once
// The Firebase SDK's app: the dependency check and the default app object. The check's task
// settles on a worker thread at its scripted time; a continuation attached with ContinueWith runs
// there. Thread-safe.

#include "engine/core/Task.h"
#include "sdk/firebase/DependencyStatus.h"

#include <string>

namespace Firebase
{

class FirebaseApp
{
public:
    static Engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
    // The one app object of the process.
    static FirebaseApp* DefaultInstance();

    const std::string& Name() const { return name_; }

private:
    std::string name_ = "[DEFAULT]";
};

} // namespace Firebase
