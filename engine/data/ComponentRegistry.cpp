#include "engine/data/ComponentRegistry.h"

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
