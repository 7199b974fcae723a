/*
 * A catalogue product that adds nothing to the base but its kind.
 */
#pragma once

#include "game/economy/CatalogueProduct.h"

namespace Economy
{

class CatalogueProductAirportProp : public CatalogueProduct
{
public:
    CatalogueProductType ProductType() const override { return CatalogueProductType::airportProp; }
};

} // namespace Economy
