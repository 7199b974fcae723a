/*
 * Converts between JSON text and ordered documents, rethrowing the nlohmann errors it catches as
 * JsonError.
 */
#include "engine/data/Json.h"

#include "engine/data/JsonTextParser.h"

#include <fmt/format.h>

namespace Engine::Json::Detail
{

nlohmann::ordered_json ParseText(std::string_view text)
{
    // Text that TryParse does not take is parsed again from its start by nlohmann, which either
    // accepts it or supplies the error message.
    if (auto document = JsonTextParser::TryParse(text)) return std::move(*document);
    try
    {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    }
    catch (const nlohmann::ordered_json::parse_error& e)
    {
        throw JsonError(fmt::format("malformed JSON text at byte {}: {}", e.byte, e.what()), {});
    }
    catch (const nlohmann::ordered_json::exception& e) // a number too large for a double
    {
        throw JsonError(fmt::format("malformed JSON text: {}", e.what()), {});
    }
}

std::string Dump(const nlohmann::ordered_json& json)
{
    try
    {
        // dump() throws type_error when a string is not valid UTF-8.
        return json.dump();
    }
    catch (const nlohmann::ordered_json::type_error& e)
    {
        throw JsonError(fmt::format("cannot write JSON text: {}", e.what()), {});
    }
}

} // namespace Engine::Json::Detail
