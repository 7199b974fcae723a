/*
 * Registers Configuration as an asset type under the name "DeltaDNA.Configuration".
 */
#include "sdk/deltadna/Configuration.h"

#include "engine/data/AssetTypeRegistry.h"

namespace DeltaDNA
{
TOKIS_ASSET(Configuration, "DeltaDNA.Configuration");
}
