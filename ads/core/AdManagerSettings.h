#pragma once

#include <optional>
#include <string>

namespace Norvale::Ads
{

struct AdManagerSettings
{
    // None when the manager sets itself up.
    std::optional<std::string> userId;
};

} // namespace Norvale::Ads
