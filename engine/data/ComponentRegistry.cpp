#include "engine/data/ComponentRegistry.h"

#include <cstdint>
#include <cstring>
#include <fmt/format.h>

namespace Engine
{

ComponentRegistry& ComponentRegistry::Global()
{
    static ComponentRegistry registry;
    return registry;
}

const ComponentRegistration& ComponentRegistry::Insert(std::unique_ptr<ComponentRegistration> entry)
{
    if (auto it = byName_.find(entry->name); it != byName_.end())
    {
        // Static registration runs before main, where nothing may throw or log: kept for the checker.
        errors_.push_back(
            fmt::format("component type name '{}' is registered twice ({} and {}); the first is kept",
                        entry->name, DemangledName(*it->second->type), DemangledName(*entry->type)));
        return *it->second;
    }
    entries_.push_back(std::move(entry));
    const ComponentRegistration* added = entries_.back().get();
    byName_.emplace(added->name, added);
    return *added;
}

std::size_t ComponentRegistry::NameHash::operator()(std::string_view name) const noexcept
{
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    const std::size_t n = name.size();
    if (n >= 8)
    {
        std::memcpy(&head, name.data(), 8);
        std::memcpy(&tail, name.data() + n - 8, 8);
    }
    else if (n != 0)
        std::memcpy(&head, name.data(), n);
    std::uint64_t h = (tail ^ (head * 0x9E3779B97F4A7C15ull) ^ n) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

const ComponentRegistration* ComponentRegistry::Find(std::string_view name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentRegistration* ComponentRegistry::Find(const std::type_info& type) const
{
    for (const auto& e : entries_)
        if (*e->type == type) return e.get();
    return nullptr;
}

std::vector<const ComponentRegistration*> ComponentRegistry::All() const
{
    std::vector<const ComponentRegistration*> all;
    for (const auto& e : entries_)
        all.push_back(e.get());
    return all;
}

const ActionTable& ObjectActions()
{
    static const ActionTable table = []
    {
        ActionTable t;
        ActionList<GameObject> list(t);
        list.Add("SetActive", &GameObject::SetActive);
        return t;
    }();
    return table;
}

} // namespace Engine
