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

// The fixed members between a parameter's name and its value, in the order of Value's types.
constexpr std::string_view kTypeAndValue[] = {
    R"(,"type":"null","value":)",  R"(,"type":"bool","value":)",  R"(,"type":"sbyte","value":)",
    R"(,"type":"byte","value":)",  R"(,"type":"short","value":)", R"(,"type":"ushort","value":)",
    R"(,"type":"int","value":)",   R"(,"type":"uint","value":)",  R"(,"type":"long","value":)",
    R"(,"type":"ulong","value":)", R"(,"type":"float","value":)", R"(,"type":"double","value":)",
    R"(,"type":"string","value":)"};
static_assert(std::size(kTypeAndValue) == std::variant_size_v<Value>);

// T's place among Value's types, known at build time, so its text's size is too.
template <class T, std::size_t I = 0> constexpr std::size_t IndexOf()
{
    if constexpr (std::is_same_v<T, std::variant_alternative_t<I, Value>>)
        return I;
    else
        return IndexOf<T, I + 1>();
}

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
            line.Quoted(R"({"name":)", name, kTypeAndValue[IndexOf<std::decay_t<decltype(v)>>()]);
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
