/*
 * Keeps event parameters as name and value pairs in one ordered list, and turns single values into
 * text. Lookups scan the list from the front, so their cost grows with the number of entries. Add
 * refuses a name already present while Set overwrites its value, which keeps names unique.
 */
#include "analytics/AnalyticsParameters.h"

#include <fmt/format.h>

namespace Norvale::Analytics
{

AnalyticsParameters::AnalyticsParameters(std::initializer_list<std::pair<std::string, Sdk::Value>> entries)
{
    entries_.reserve(entries.size());
    for (const auto& [name, value] : entries)
        Add(name, value);
}

void AnalyticsParameters::Add(std::string name, Sdk::Value value)
{
    if (Contains(name))
        throw DuplicateKeyError("An item with the same key has already been added. Key: " + name);
    entries_.emplace_back(std::move(name), std::move(value));
}

void AnalyticsParameters::Set(std::string name, Sdk::Value value)
{
    for (auto& entry : entries_)
        if (entry.first == name)
        {
            // The entry keeps its place: after a and b were added, setting a leaves it first.
            entry.second = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(name), std::move(value));
}

// The pointer leads into the list itself, so it must not be kept across a later Add, Set or clear.
const Sdk::Value* AnalyticsParameters::Find(std::string_view name) const
{
    for (const auto& entry : entries_)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

std::string ValueText(const Sdk::Value& value)
{
    return std::visit(
        [](const auto& v) -> std::string
        {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Sdk::Null>)
                return "null";
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t>)
                return std::to_string(static_cast<int>(v));
            else
                return fmt::format("{}", v);
        },
        value);
}

} // namespace Norvale::Analytics
