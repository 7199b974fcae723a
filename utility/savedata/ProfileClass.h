#pragma once
// The known save-profile classes, so a persisted class name can be resolved and a fresh profile of
// a class made. A profile class registers beside its code, in its .cpp, after TOKIS_ASSET:
//
//     TOKIS_ASSET(Game::PlayerProfile, "Game.PlayerProfile");
//     TOKIS_PROFILE(Game::PlayerProfile, "Game.PlayerProfile", "Game");
//
// The persisted name is "<qualified name>, <module>", e.g. "Norvale.SaveData.DataProfile,
// Norvale.Utilities".

#include "engine/data/RegistrationMacros.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Engine
{
class Resources;
}

namespace Norvale::SaveData
{

class DataProfile;

class ProfileClass final
{
public:
    std::string typeName; // qualified name, a comma, a blank, the module
    std::string shortName;
    std::string fullName;
    const std::type_info* type = nullptr;
    std::unique_ptr<DataProfile> (*create)() = nullptr;
    // A new empty profile owned by the resources service (so handles and copies work).
    DataProfile* (*createIn)(Engine::Resources&) = nullptr;
    bool (*isInstance)(const DataProfile&) = nullptr;

    // `other` is this class or derives from it.
    bool IsAssignableFrom(const ProfileClass& other) const;

    static const ProfileClass* Find(std::string_view typeName);
    static const ProfileClass* Find(const std::type_info& type);
    static const ProfileClass* Of(const DataProfile& profile);
    // std::invalid_argument for a class that was never registered.
    template <class T> static const ProfileClass& Require()
    {
        const ProfileClass* cls = Find(typeid(T));
        if (!cls) throw std::invalid_argument("the profile class is not registered (TOKIS_PROFILE)");
        return *cls;
    }
    template <class T> static const ProfileClass& Register(std::string qualifiedName, std::string module);

private:
    static const ProfileClass& Insert(std::unique_ptr<ProfileClass> entry);
};

template <class T> struct ProfileClassRegistrar
{
    ProfileClassRegistrar(const char* name, const char* module) { ProfileClass::Register<T>(name, module); }
};

} // namespace Norvale::SaveData

#define TOKIS_PROFILE(Type, Name, Module)                                                                    \
    static const ::Norvale::SaveData::ProfileClassRegistrar<Type> TOKIS_REGISTRATION_CONCAT(                 \
        tokisProfileRegistrar_, __LINE__)(Name, Module)

#include "engine/data/Resources.h"
#include "utility/savedata/DataProfile.h"

template <class T>
const Norvale::SaveData::ProfileClass& Norvale::SaveData::ProfileClass::Register(std::string qualifiedName,
                                                                                 std::string module)
{
    static_assert(std::is_base_of_v<DataProfile, T>);
    auto entry = std::make_unique<ProfileClass>();
    auto dot = qualifiedName.rfind('.');
    entry->shortName = dot == std::string::npos ? qualifiedName : qualifiedName.substr(dot + 1);
    entry->fullName = qualifiedName;
    entry->typeName = qualifiedName + ", " + module;
    entry->type = &typeid(T);
    entry->create = []() -> std::unique_ptr<DataProfile> { return std::make_unique<T>(); };
    entry->createIn = [](Engine::Resources& r) -> DataProfile* { return r.CreateInstance<T>(); };
    entry->isInstance = [](const DataProfile& p)
    {
        if constexpr (std::is_same_v<T, DataProfile>)
            return true;
        else
            return dynamic_cast<const T*>(&p) != nullptr;
    };
    return Insert(std::move(entry));
}
