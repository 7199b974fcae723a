/*
 * Keeps the registered profile classes in one list and finds them by persisted name or exact
 * run-time type.
 */
#include "utility/savedata/ProfileClass.h"

#include "utility/savedata/DataProfile.h"

#include <typeindex>

namespace Norvale::SaveData
{
namespace
{
// A static inside the function exists before its first use, even when registrars run during static
// initialisation of other files. Entries are held by pointer, so references stay valid as the
// vector grows.
std::vector<std::unique_ptr<ProfileClass>>& Entries()
{
    static std::vector<std::unique_ptr<ProfileClass>> entries;
    return entries;
}
} // namespace

bool ProfileClass::IsAssignableFrom(const ProfileClass& other) const
{
    if (&other == this) return true;
    // type_info cannot show inheritance, so a sample of the other class is made and tested.
    std::unique_ptr<DataProfile> sample = other.create();
    return sample && isInstance(*sample);
}

const ProfileClass* ProfileClass::Find(std::string_view typeName)
{
    for (const auto& entry : Entries())
        if (entry->typeName == typeName) return entry.get();
    return nullptr;
}

const ProfileClass* ProfileClass::Find(const std::type_info& type)
{
    for (const auto& entry : Entries())
        if (*entry->type == type) return entry.get();
    return nullptr;
}

const ProfileClass* ProfileClass::Of(const DataProfile& profile)
{
    return Find(typeid(profile));
}

const ProfileClass& ProfileClass::Insert(std::unique_ptr<ProfileClass> entry)
{
    Entries().push_back(std::move(entry));
    return *Entries().back();
}

} // namespace Norvale::SaveData
