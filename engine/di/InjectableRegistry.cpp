#include "engine/di/InjectableRegistry.h"

#include <atomic>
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

} // namespace Engine::DI
