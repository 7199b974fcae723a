/*
 * Keeps one default profile per class in a map keyed by the address of the ProfileClass object, so
 * base and derived classes are separate entries.
 */
#include "utility/savedata/DefaultProfilePool.h"

#include <stdexcept>

namespace Norvale::SaveData
{

void DefaultProfilePool::AddProfiles(const std::vector<PoolEntry>& entries)
{
    // Names are all resolved before the map changes: if the third entry throws, the first two are
    // still only in this list.
    std::vector<std::pair<const ProfileClass*, DataProfile*>> resolved;
    for (const PoolEntry& entry : entries)
    {
        const ProfileClass* cls = entry.type.Type();
        if (!cls)
            throw std::invalid_argument("DefaultProfilePool can't resolve the profile class '" +
                                        entry.type.typeName + "'");
        resolved.emplace_back(cls, entry.profile.Get());
    }
    for (auto [cls, profile] : resolved)
        contents_[cls] = Engine::Handle<DataProfile>(profile);
}

void DefaultProfilePool::AddProfile(DataProfile* profile)
{
    if (!profile) return;
    // A profile without a registered class is ignored here, not refused with an exception.
    if (const ProfileClass* cls = ProfileClass::Of(*profile))
        contents_[cls] = Engine::Handle<DataProfile>(profile);
}

DataProfile* DefaultProfilePool::GetAssociation(const ProfileClass& cls) const
{
    auto it = contents_.find(&cls);
    return it == contents_.end() ? nullptr : it->second.Get();
}

std::vector<DefaultProfilePool::PoolEntry> DefaultProfilePool::GetAssociations() const
{
    std::vector<PoolEntry> entries;
    // The map sorts by pointer, so entries do not come out in the order they were added.
    for (const auto& [cls, profile] : contents_)
        entries.push_back({DataProfileType(cls), Engine::AssetRef<DataProfile>(profile.Get())});
    return entries;
}

} // namespace Norvale::SaveData
