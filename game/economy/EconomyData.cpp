/*
 * Registers the reward tuning under the type name its asset files give.
 */
#include "game/economy/EconomyData.h"

#include "engine/data/AssetTypeRegistry.h"

TOKIS_ASSET(Economy::EconomyData, "Economy.EconomyData");
