#pragma once

namespace Firebase
{

enum class DependencyStatus
{
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther
};

const char* ToString(DependencyStatus status);
// The status named `name`; UnavailableOther for an unknown name.
DependencyStatus DependencyStatusFromName(const char* name);

} // namespace Firebase
