/*
 * Defines the version texts: major and minor are set here by hand, commit id and date come from
 * macros.
 */
#include "utility/time/VersionNumber.h"

#include "utility/BuildId.h" // generated at build time (utility/BuildId.cmake)

const std::string VersionNumber::Version_Major = "1";
const std::string VersionNumber::Version_Minor = "1";
const std::string VersionNumber::SSH_ID = TOKIS_BUILD_ID;
const std::string VersionNumber::BuildDate = TOKIS_BUILD_DATE;
