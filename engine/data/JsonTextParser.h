#pragma once
// A fast reader of well-formed JSON text into the same document nlohmann's parser builds (same
// value kinds, numbers, strings and member order, a repeated member's last value at its first
// place). Content files are read on every scene load and template instance, and the general
// parser spends most of a load in its lexer. Text this reader does not take (malformed, or rare
// forms such as a byte-order mark or very deep nesting) is left to nlohmann's parser, so errors
// read as they always did.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace Engine::Json::Detail
{

class JsonTextParser
{
public:
    // The document, or none when the text is not one this reader takes.
    static std::optional<nlohmann::ordered_json> TryParse(std::string_view text);
};

} // namespace Engine::Json::Detail
