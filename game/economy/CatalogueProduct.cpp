/*
 * Registers the concrete product types under the names that asset files give as their type, so
 * changing a string here cuts off the files that use it. CatalogueProductSpawnableSkin is a base
 * with a protected constructor and has no entry.
 */
#include "game/economy/CatalogueProduct.h"

#include "engine/data/AssetTypeRegistry.h"
#include "game/economy/CatalogueProductAirportColor.h"
#include "game/economy/CatalogueProductAirportProp.h"
#include "game/economy/CatalogueProductGlasses.h"
#include "game/economy/CatalogueProductHat.h"

TOKIS_ASSET(Economy::CatalogueProduct, "Economy.CatalogueProduct");
TOKIS_ASSET(Economy::CatalogueProductHat, "Economy.CatalogueProductHat");
TOKIS_ASSET(Economy::CatalogueProductGlasses, "Economy.CatalogueProductGlasses");
TOKIS_ASSET(Economy::CatalogueProductAirportProp, "Economy.CatalogueProductAirportProp");
TOKIS_ASSET(Economy::CatalogueProductAirportColor, "Economy.CatalogueProductAirportColor");
