#pragma once
// A boxed value as the outside SDKs' parameter lists carry them. The exact type is kept: Firebase
// converts by it, DeltaDNA and Facebook pass it on, and the outbox writes it down with its type.

#include "engine/platform/Outbox.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Sdk
{

struct Null
{
    friend bool operator==(Null, Null) = default;
};

using Value = std::variant<Null, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                           std::uint32_t, std::int64_t, std::uint64_t, float, double, std::string>;

// Named values in the caller's order.
using Params = std::vector<std::pair<std::string, Value>>;

// "null", "bool", "sbyte", "byte", "short", "ushort", "int", "uint", "long", "ulong", "float",
// "double", "string".
const char* TypeName(const Value& value);

// The value alone, in its JSON form: after a key or as an array element.
void WriteValue(Engine::OutboxLine& line, const Value& value);
// Appends {"name":..,"type":..,"value":..} as an array element.
void WriteParam(Engine::OutboxLine& line, const std::string& name, const Value& value);
// "params":[...] of WriteParam elements.
void WriteParams(Engine::OutboxLine& line, const Params& params);

} // namespace Sdk
