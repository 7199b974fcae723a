#pragma once
// Default (or override) profiles by exact profile class, as the multi-profile manager uses them.

#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"
#include "utility/savedata/DataProfile.h"
#include "utility/savedata/DataProfileType.h"

#include <map>
#include <vector>

namespace Norvale::SaveData
{

class DefaultProfilePool final
{
public:
    struct PoolEntry
    {
        DataProfileType type;
        Engine::AssetRef<DataProfile> profile;
        template <class V> void Fields(V& v)
        {
            v("type", type);
            v("profile", profile);
        }
    };

    DefaultProfilePool() = default;
    explicit DefaultProfilePool(const std::vector<PoolEntry>& entries) { AddProfiles(entries); }

    // A later entry for a class replaces an earlier one; a name that resolves to nothing fails the
    // whole addition (std::invalid_argument) with nothing added.
    void AddProfiles(const std::vector<PoolEntry>& entries);
    void AddProfile(DataProfile* profile);
    void Clear() { contents_.clear(); }
    // Exact class only; null when none, or the profile has gone.
    DataProfile* GetAssociation(const ProfileClass& cls) const;
    template <class T> T* GetAssociation() const
    {
        const ProfileClass* cls = ProfileClass::Find(typeid(T));
        return cls ? dynamic_cast<T*>(GetAssociation(*cls)) : nullptr;
    }
    std::vector<PoolEntry> GetAssociations() const;

private:
    std::map<const ProfileClass*, Engine::Handle<DataProfile>> contents_;
};

} // namespace Norvale::SaveData
