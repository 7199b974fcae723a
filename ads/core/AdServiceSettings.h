#pragma once

#include "ads/core/AdManagerSettings.h"

namespace Norvale::Ads
{

// Handed to each service's Initialise.
struct AdServiceSettings
{
    AdManagerSettings managerSettings;
    bool hasTrackingConsent = false; // false in every set-up the manager makes
};

} // namespace Norvale::Ads
