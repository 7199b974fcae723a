/*
 * Keeps a class name and a cached class pointer in step: the setters write both, and Type looks
 * the name up again when typeName was changed directly.
 */
#include "utility/savedata/DataProfileType.h"

#include "engine/core/Log.h"
#include "utility/singleton/TypeNames.h"

#include <stdexcept>

namespace Norvale::SaveData
{

const ProfileClass* DataProfileType::Type() const
{
    // A name that finds nothing leaves type_ null, so it is searched for again on the next call.
    if (!type_ || type_->typeName != typeName) type_ = ProfileClass::Find(typeName);
    return type_;
}

void DataProfileType::SetType(const std::type_info& type)
{
    const ProfileClass* cls = ProfileClass::Find(type);
    if (!cls)
        throw std::invalid_argument(Engine::Log::Format(
            "{0} can't be assigned, doesn't inherit from DataProfile", Singleton::ShortTypeName(type)));
    SetClass(cls);
}

void DataProfileType::SetClass(const ProfileClass* cls)
{
    type_ = cls;
    typeName = cls ? cls->typeName : std::string();
}

const ProfileClass& DataProfileType::DATA_PROFILE_TYPE()
{
    return *ProfileClass::Find(typeid(DataProfile));
}

} // namespace Norvale::SaveData
