#include "utility/singleton/TypeNames.h"

#include "engine/core/ComponentType.h"

namespace Norvale::Singleton
{

std::string FullTypeName(const std::type_info& type)
{
    return Engine::DemangledName(type);
}

std::string ShortTypeName(const std::type_info& type)
{
    std::string full = FullTypeName(type);
    // Template arguments may hold dots of their own; the short name is cut before them.
    std::size_t end = full.find('<');
    std::size_t dot = full.rfind('.', end == std::string::npos ? std::string::npos : end);
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

} // namespace Norvale::Singleton
