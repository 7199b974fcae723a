#include "engine/di/InjectableRegistry.h"

#include <typeindex>
#include <unordered_map>

namespace Engine::DI
{
namespace
{
std::unordered_map<std::type_index, InjectableType>& Table()
{
    static std::unordered_map<std::type_index, InjectableType> table;
    return table;
}
} // namespace

void InjectableRegistry::Add(const std::type_info& type, InjectableType entry)
{
    Table()[std::type_index(type)] = entry;
}

const InjectableType* InjectableRegistry::Find(const std::type_info& type)
{
    auto it = Table().find(std::type_index(type));
    return it == Table().end() ? nullptr : &it->second;
}

} // namespace Engine::DI
