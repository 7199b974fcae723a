#pragma once
// The build's version texts. SSH_ID is the commit the build was made from (40 lower-case hex
// digits; 40 zeros for a tree without git), regenerated at build time when the commit changes;
// BuildDate is that commit's time in UTC, "yyyy-MM-dd HH:mm", so a build of one commit is the same
// whenever it is made.

#include <string>

class VersionNumber
{
public:
    static const std::string Version_Major;
    static const std::string Version_Minor;
    static const std::string SSH_ID;
    static const std::string BuildDate;
};
