#pragma once
// The field-name JSON serialiser: a record with Fields (see Fields.h) to JSON and back, members named by
// field and kept in declaration order. What each field type becomes is told in JsonTraits.h.
//
// Text is compact (no spaces or line ends). Reading ignores unknown members and leaves fields whose member
// is missing as they were; malformed text, a text that is not an object, and a value of the wrong type or
// out of range throw JsonError naming the field, e.g. "field 'bars[2].a': expected integer, got string".
// Writing throws only for a string that is not valid UTF-8 (ToText; ToJson does not check).

#include "engine/data/Fields.h"
#include "engine/data/JsonError.h"
#include "engine/data/JsonPath.h"
#include "engine/data/JsonTextWriter.h"
#include "engine/data/JsonTraits.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Engine::Json
{

namespace Detail
{
nlohmann::ordered_json ParseText(std::string_view text);
std::string Dump(const nlohmann::ordered_json& json);
} // namespace Detail

template <HasFields T> nlohmann::ordered_json ToJson(const T& record)
{
    nlohmann::ordered_json out;
    JsonPath path;
    JsonTraits<T>::Write(record, out, path);
    return out;
}

// The same text as Detail::Dump(ToJson(record)), written without building the document.
template <HasFields T> std::string ToText(const T& record)
{
    std::string text;
    Detail::TextWriter writer(text);
    writer.Value(record);
    if (writer.error()) throw JsonError(*writer.error(), {});
    return text;
}

template <HasFields T> void FromJson(const nlohmann::ordered_json& json, T& record)
{
    JsonPath path;
    JsonTraits<T>::Read(json, record, path);
}

template <HasFields T> void FromText(std::string_view text, T& record)
{
    FromJson(Detail::ParseText(text), record);
}

// A new record: its defaults, overwritten by the text's members.
template <HasFields T> T Parse(std::string_view text)
{
    T record{};
    FromText(text, record);
    return record;
}

} // namespace Engine::Json
