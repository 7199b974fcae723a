/*
 * Keeps the registrations in the order they were made and finds them by a linear search, by name
 * or by C++ type. Registering changes plain vectors, so it must be over before other threads look
 * types up.
 */
#include "engine/data/AssetTypeRegistry.h"

#include <fmt/format.h>

namespace Engine
{

AssetTypeRegistry& AssetTypeRegistry::Global()
{
    // Built on first use, so registrars running during static initialization find it ready in
    // whatever order their files start.
    static AssetTypeRegistry registry;
    return registry;
}

const AssetTypeRegistration& AssetTypeRegistry::Insert(std::unique_ptr<AssetTypeRegistration> entry)
{
    if (const AssetTypeRegistration* existing = Find(entry->name))
    {
        errors_.push_back(
            fmt::format("asset type name '{}' is registered twice ({} and {}); the first is kept",
                        entry->name, DemangledName(*existing->type), DemangledName(*entry->type)));
        return *existing;
    }
    entries_.push_back(std::move(entry));
    return *entries_.back();
}

const AssetTypeRegistration* AssetTypeRegistry::Find(std::string_view name) const
{
    // The remembered pointer survives growth of entries_, since each registration has its own
    // allocation and none is removed. A miss is not remembered.
    if (const AssetTypeRegistration* last = lastFound_.load(std::memory_order_relaxed);
        last && last->name == name)
        return last;
    for (const auto& e : entries_)
        if (e->name == name)
        {
            lastFound_.store(e.get(), std::memory_order_relaxed);
            return e.get();
        }
    return nullptr;
}

const AssetTypeRegistration* AssetTypeRegistry::Find(const std::type_info& type) const
{
    for (const auto& e : entries_)
        if (*e->type == type) return e.get();
    return nullptr;
}

std::vector<const AssetTypeRegistration*> AssetTypeRegistry::All() const
{
    std::vector<const AssetTypeRegistration*> all;
    for (const auto& e : entries_)
        all.push_back(e.get());
    return all;
}

} // namespace Engine
