#pragma once
// A key/value row that settings assets and components keep in lists, authored as
// {"key": ..., "value": ...}.

#include "utility/objects/GenericMappingBase.h"
#include "utility/objects/MappingText.h"

#include <string>

namespace Norvale::Objects
{

template <class TKey, class TValue> class GenericMapping : public GenericMappingBase
{
public:
    using Key = TKey;
    using Value = TValue;

    GenericMapping() = default;
    GenericMapping(TKey k, TValue v) : key(std::move(k)), value(std::move(v)) {}

    // The value that links to the row's value.
    TKey key{};
    // The value reached through the key.
    TValue value{};

    // "<key> -> <value>".
    virtual std::string ToString() const { return Detail::Text(key) + " -> " + Detail::Text(value); }

    template <class V> void Fields(V& v)
    {
        v("key", key);
        v("value", value);
    }
};

} // namespace Norvale::Objects
