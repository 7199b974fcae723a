#pragma once
// A part's 128-bit identity; its text is 32 lowercase hexadecimal digits.

#include "engine/data/JsonTraits.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Progression
{

struct PartId
{
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    std::string ToString() const;
    // Throws std::invalid_argument unless `text` is 32 hexadecimal digits.
    static PartId Parse(std::string_view text);
    friend bool operator==(const PartId&, const PartId&) = default;
};

} // namespace Progression

template <> struct Engine::Json::JsonTraits<Progression::PartId>
{
    static void Write(const Progression::PartId& id, nlohmann::ordered_json& out, JsonPath&) { out = id.ToString(); }
    static void Read(const nlohmann::ordered_json& in, Progression::PartId& id, JsonPath& path);
};
