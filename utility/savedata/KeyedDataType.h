/*
 * Tags a keyed value as int, float, string or bool.
 */
#pragma once

namespace Norvale::SaveData
{

enum class KeyedDataType
{
    Int = 0,
    Float = 1,
    String = 2,
    Bool = 3
};

} // namespace Norvale::SaveData
