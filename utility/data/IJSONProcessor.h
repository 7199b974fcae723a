#pragma once
// Conversion between records (types with a field visitor) and JSON text. An implementation turns
// a JSON tree into text and back; the typed operations are built on those two.

#include "engine/data/Json.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Norvale::Utility
{

class IJSONProcessor
{
public:
    virtual ~IJSONProcessor() = default;

    virtual std::string SerialiseTree(const nlohmann::ordered_json& tree) = 0;
    // Throws Engine::Json::JsonError on malformed text.
    virtual nlohmann::ordered_json ParseTree(std::string_view json) = 0;

    template <Engine::HasFields T> std::string SerialiseObject(const T& obj)
    {
        return SerialiseTree(Engine::Json::ToJson(obj));
    }
    // A new T: its defaults, overwritten by the text's members.
    template <Engine::HasFields T> T DeserialiseObject(std::string_view json)
    {
        T made{};
        PopulateObject(made, json);
        return made;
    }
    // Overwrites the fields the text holds; the others keep their values.
    template <Engine::HasFields T> void PopulateObject(T& obj, std::string_view json)
    {
        Engine::Json::FromJson(ParseTree(json), obj);
    }
};

} // namespace Norvale::Utility
