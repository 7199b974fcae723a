#include "sdk/firebase/FirebaseApp.h"

#include "sdk/StandIns.h"
#include "sdk/firebase/FirebaseException.h"
#include "sdk/firebase/FirebaseStandIn.h"
#include "sdk/script/StandInScript.h"

#include <cstring>

namespace Firebase
{

const char* ToString(DependencyStatus status)
{
    // The enum value is the table index, so table and enum must keep the same order:
    // UnavailableMissing is entry 3.
    return Sdk::kDependencyStatuses[static_cast<std::size_t>(status)];
}

DependencyStatus DependencyStatusFromName(const char* name)
{
    for (std::size_t i = 0; i < Sdk::kDependencyStatuses.size(); ++i)
        if (std::strcmp(Sdk::kDependencyStatuses[i], name) == 0) return static_cast<DependencyStatus>(i);
    return DependencyStatus::UnavailableOther;
}

Engine::Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync()
{
    if (Sdk::StandIns* sdks = Sdk::StandIns::For("FirebaseApp.CheckAndFixDependenciesAsync"))
        return sdks->firebase().CheckAndFixDependenciesAsync();
    return Engine::Task<DependencyStatus>::FromResult(DependencyStatus::UnavailableOther);
}

FirebaseApp* FirebaseApp::DefaultInstance()
{
    static FirebaseApp app;
    if (Sdk::StandIns* sdks = Sdk::StandIns::For("FirebaseApp.DefaultInstance"))
        sdks->firebase().DefaultInstance();
    return &app;
}

} // namespace Firebase
