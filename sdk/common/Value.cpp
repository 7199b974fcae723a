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

void WriteValue(Engine::OutboxLine& line, const Value& value)
{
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
}

void WriteParam(Engine::OutboxLine& line, const std::string& name, const Value& value)
{
    // The fixed members go in as written text: each event writes them for every parameter.
    static constexpr std::string_view typeAndValue[] = {
        R"(,"type":"null","value":)",  R"(,"type":"bool","value":)",  R"(,"type":"sbyte","value":)",
        R"(,"type":"byte","value":)",  R"(,"type":"short","value":)", R"(,"type":"ushort","value":)",
        R"(,"type":"int","value":)",   R"(,"type":"uint","value":)",  R"(,"type":"long","value":)",
        R"(,"type":"ulong","value":)", R"(,"type":"float","value":)", R"(,"type":"double","value":)",
        R"(,"type":"string","value":)"};
    static_assert(std::size(typeAndValue) == std::variant_size_v<Value>);
    line.Quoted(R"({"name":)", name, typeAndValue[value.index()]);
    WriteValue(line, value);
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
