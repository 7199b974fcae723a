/*
 * The kinds of catalogue item, on which the store branches.
 */
#pragma once

namespace Economy
{

enum class CatalogueProductType
{
    none = 0,
    hat = 1,
    glasses = 2,
    airportProp = 3,
    airportColor = 4
};

} // namespace Economy
