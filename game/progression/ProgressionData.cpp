/*
 * Registers `ProgressionData` under the type name its asset files carry.
 */
#include "game/progression/ProgressionData.h"

#include "engine/data/AssetTypeRegistry.h"

TOKIS_ASSET(Progression::ProgressionData, "Progression.ProgressionData");
