#pragma once
// A 128-bit identity (of a part); its text is 32 lowercase hexadecimal digits.

#include "engine/data/JsonTraits.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Progression
{

struct Guid128
{
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    std::string ToString() const;
    // Throws std::invalid_argument unless `text` is 32 hexadecimal digits.
    static Guid128 Parse(std::string_view text);
    friend bool operator==(const Guid128&, const Guid128&) = default;
};

} // namespace Progression

template <> struct Engine::Json::JsonTraits<Progression::Guid128>
{
    static void Write(const Progression::Guid128& id, nlohmann::ordered_json& out, JsonPath&)
    {
        out = id.ToString();
    }
    static void Read(const nlohmann::ordered_json& in, Progression::Guid128& id, JsonPath& path);
};
