#include "sdk/common/Value.h"

#include <type_traits>

namespace Sdk
{

const char* TypeName(const Value& value)
{
    static constexpr const char* names[] = {"null", "bool", "sbyte", "byte",  "short",  "ushort", "int",
                                            "uint", "long", "ulong", "float", "double", "string"};
    static_assert(std::size(names) == std::variant_size_v<Value>);
    return names[value.index()];
}

void WriteParam(Engine::OutboxLine& line, const std::string& name, const Value& value)
{
    line.BeginObject().Member("name", name).Member("type", TypeName(value)).Key("value");
    std::visit(
        [&](const auto& v)
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>)
                line.Null();
            else if constexpr (std::is_same_v<T, bool>)
                line.Bool(v);
            else if constexpr (std::is_same_v<T, std::string>)
                line.String(v);
            else if constexpr (std::is_floating_point_v<T>)
                line.Number(v);
            else if constexpr (std::is_signed_v<T>)
                line.Int(v);
            else
                line.UInt(v);
        },
        value);
    line.EndObject();
}

void WriteParams(Engine::OutboxLine& line, const Params& params)
{
    line.Key("params").BeginArray();
    for (const auto& [name, value] : params)
        WriteParam(line, name, value);
    line.EndArray();
}

} // namespace Sdk
