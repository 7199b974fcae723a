#include "sdk/common/Value.h"

#include <string_view>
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

namespace
{

template <class T> void WriteOne(Engine::OutboxLine& line, const T& v)
{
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
}

// The fixed members between a parameter's name and its value, by the value's type.
template <class T>
constexpr std::string_view kTypeAndValue = []
{
    if constexpr (std::is_same_v<T, Null>)
        return R"(,"type":"null","value":)";
    else if constexpr (std::is_same_v<T, bool>)
        return R"(,"type":"bool","value":)";
    else if constexpr (std::is_same_v<T, std::int8_t>)
        return R"(,"type":"sbyte","value":)";
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return R"(,"type":"byte","value":)";
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return R"(,"type":"short","value":)";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return R"(,"type":"ushort","value":)";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return R"(,"type":"int","value":)";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return R"(,"type":"uint","value":)";
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return R"(,"type":"long","value":)";
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return R"(,"type":"ulong","value":)";
    else if constexpr (std::is_same_v<T, float>)
        return R"(,"type":"float","value":)";
    else if constexpr (std::is_same_v<T, double>)
        return R"(,"type":"double","value":)";
    else
        return R"(,"type":"string","value":)";
}();

} // namespace

void WriteValue(Engine::OutboxLine& line, const Value& value)
{
    std::visit([&](const auto& v) { WriteOne(line, v); }, value);
}

void WriteParam(Engine::OutboxLine& line, const std::string& name, const Value& value)
{
    // The fixed members go in as written text: each event writes them for every parameter.
    std::visit(
        [&](const auto& v)
        {
            line.Quoted(R"({"name":)", name, kTypeAndValue<std::decay_t<decltype(v)>>);
            WriteOne(line, v);
        },
        value);
    line.EndObject();
}

void WriteParams(Engine::OutboxLine& line, const Params& params)
{
    line.Open(R"("params":[)");
    for (const auto& [name, value] : params)
        WriteParam(line, name, value);
    line.EndArray();
}

} // namespace Sdk
