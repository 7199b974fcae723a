#pragma once
// A profile class in persisted form: "typeName" is "<qualified name>, <module>" of a registered
// profile class (ProfileClass.h), resolved on first read and cached.

#include "utility/savedata/ProfileClass.h"

#include <string>
#include <typeinfo>

namespace Norvale::SaveData
{

class DataProfileType final
{
public:
    std::string typeName;

    DataProfileType() = default;
    // Refuses a class that is not a registered DataProfile class (std::invalid_argument).
    DataProfileType(const std::type_info& type) { SetType(type); }
    DataProfileType(const ProfileClass* cls) { SetClass(cls); }

    // The resolved class, or null when the name names none.
    const ProfileClass* Type() const;
    // Throws std::invalid_argument "{0} can't be assigned, doesn't inherit from DataProfile".
    void SetType(const std::type_info& type);
    void SetClass(const ProfileClass* cls);
    template <class T> void SetType() { SetType(typeid(T)); }

    static const ProfileClass& DATA_PROFILE_TYPE();

    template <class V> void Fields(V& v) { v("typeName", typeName); }

private:
    mutable const ProfileClass* type_ = nullptr;
};

} // namespace Norvale::SaveData
