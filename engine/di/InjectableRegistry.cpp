#include "engine/di/InjectableRegistry.h"

#include <atomic>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine::DI
{
namespace
{
std::unordered_map<std::type_index, InjectableType>& Table()
{
    static std::unordered_map<std::type_index, InjectableType> table;
    return table;
}

// Bumped by each registration, so the lookups remembered by address start over.
std::atomic<unsigned> generation{0};

// Each thread's answers by type_info address: a scene injects every component, and the table's own
// key hashes and compares the type's whole name. A type with two type_info objects (from another
// shared object) is simply remembered under both.
struct Remembered
{
    unsigned generation = ~0u;
    std::unordered_map<const std::type_info*, const InjectableType*> byAddress;
};

// The same answers by component type id, for the components a scene or a template injects: an index
// instead of a hash. Each slot keeps the type_info it answers for, so a component whose recorded type
// is not its dynamic type is asked by address.
struct Slot
{
    const std::type_info* type = nullptr;
    const InjectableType* entry = nullptr;
};
struct RememberedById
{
    unsigned generation = ~0u;
    std::vector<Slot> byId;
};
} // namespace

void InjectableRegistry::Add(const std::type_info& type, InjectableType entry)
{
    Table()[std::type_index(type)] = entry;
    generation.fetch_add(1, std::memory_order_release);
}

const InjectableType* InjectableRegistry::Find(const std::type_info& type)
{
    thread_local Remembered remembered;
    const unsigned now = generation.load(std::memory_order_acquire);
    if (remembered.generation != now)
    {
        remembered.byAddress.clear();
        remembered.generation = now;
    }
    auto [at, added] = remembered.byAddress.try_emplace(&type, nullptr);
    if (added)
        if (auto it = Table().find(std::type_index(type)); it != Table().end()) at->second = &it->second;
    return at->second;
}

const InjectableType* InjectableRegistry::Find(const Component& component)
{
    thread_local RememberedById remembered;
    const unsigned now = generation.load(std::memory_order_acquire);
    if (remembered.generation != now)
    {
        remembered.byId.clear();
        remembered.generation = now;
    }
    const std::type_info& type = typeid(component);
    const std::uint32_t id = component.typeInfo().id;
    if (id >= remembered.byId.size()) remembered.byId.resize(id + 1);
    Slot& slot = remembered.byId[id];
    if (slot.type != &type)
    {
        slot.entry = Find(type);
        slot.type = &type;
    }
    return slot.entry;
}

} // namespace Engine::DI
