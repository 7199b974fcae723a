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

// Bumped by each registration. A remembered answer that found an entry stays good (the table's
// entries keep their addresses, and a registration again only rewrites one in place); one that found
// none holds until a registration of its own type comes, which the log of registrations tells.
std::atomic<unsigned> generation{0};

// The type of each registration by its generation, for the first ones (far more than a game makes):
// an empty answer of an older generation is checked against the types registered since instead of
// being worked out again. Written before the generation is bumped, read only below it.
constexpr unsigned kLogged = 1024;
std::atomic<const std::type_info*> registered[kLogged];

struct Answer
{
    const InjectableType* entry = nullptr;
    unsigned generation = ~0u; // when an empty answer was worked out or last confirmed
    // For `type`: an empty answer holds while no registration since named that type.
    bool Holds(const std::type_info& type, unsigned now)
    {
        if (entry || generation == now) return true;
        if (generation > now || now > kLogged) return false;
        for (unsigned g = generation; g < now; ++g)
        {
            const std::type_info* t = registered[g].load(std::memory_order_relaxed);
            if (!t || *t == type) return false;
        }
        generation = now;
        return true;
    }
};

// Each thread's answers by type_info address: a scene injects every component, and the table's own
// key hashes and compares the type's whole name. A type with two type_info objects (from another
// shared object) is simply remembered under both.
thread_local std::unordered_map<const std::type_info*, Answer> tByAddress;

// The same answers by component type id, for the components a scene or a template injects: an index
// instead of a hash. Each slot keeps the type_info it answers for, so a component whose recorded type
// is not its dynamic type is asked by address.
struct Slot
{
    const std::type_info* type = nullptr;
    Answer answer;
};
thread_local std::vector<Slot> tById;

// What RegisterInjectable<T> said of each component type, by its type id, for all threads: the type
// it was said of, then its entry (null: nothing to inject). Written once per type and read without
// a lock; a slot whose type is not the component's dynamic type is left to the answers above.
struct Known
{
    std::atomic<const std::type_info*> type{nullptr};
    std::atomic<const InjectableType*> entry{nullptr};
};
constexpr std::uint32_t kKnown = 4096; // far more component types than a game has
Known known[kKnown];

void Know(const std::type_info& type, std::uint32_t id, const InjectableType* entry)
{
    if (id >= kKnown) return;
    known[id].type.store(nullptr, std::memory_order_release);
    known[id].entry.store(entry, std::memory_order_release);
    known[id].type.store(&type, std::memory_order_release);
}

InjectableType& Keep(const std::type_info& type, InjectableType entry)
{
    InjectableType& kept = Table()[std::type_index(type)];
    kept = entry;
    const unsigned now = generation.load(std::memory_order_relaxed);
    if (now < kLogged) registered[now].store(&type, std::memory_order_relaxed);
    generation.fetch_add(1, std::memory_order_release);
    return kept;
}
} // namespace

void InjectableRegistry::Add(const std::type_info& type, InjectableType entry)
{
    InjectableType& kept = Keep(type, entry);
    // A type said to have nothing to inject has this entry now (a rare call: registrations of
    // component types come through RegisterInjectable).
    for (Known& k : known)
        if (k.type.load(std::memory_order_acquire) == &type) k.entry.store(&kept, std::memory_order_release);
}

void InjectableRegistry::Add(const std::type_info& type, std::uint32_t componentTypeId, InjectableType entry)
{
    Know(type, componentTypeId, &Keep(type, entry));
}

void InjectableRegistry::AddNothing(const std::type_info& type, std::uint32_t componentTypeId)
{
    auto it = Table().find(std::type_index(type));
    Know(type, componentTypeId, it != Table().end() ? &it->second : nullptr);
}

unsigned InjectableRegistry::Generation()
{
    return generation.load(std::memory_order_acquire);
}

const InjectableType* InjectableRegistry::Find(const std::type_info& type)
{
    const unsigned now = generation.load(std::memory_order_acquire);
    Answer& answer = tByAddress[&type];
    if (!answer.Holds(type, now))
    {
        auto it = Table().find(std::type_index(type));
        answer = {it != Table().end() ? &it->second : nullptr, now};
    }
    return answer.entry;
}

const InjectableType* InjectableRegistry::Find(const Component& component)
{
    const std::type_info& type = typeid(component);
    const std::uint32_t id = component.typeId();
    if (id < kKnown && known[id].type.load(std::memory_order_acquire) == &type) [[likely]]
        return known[id].entry.load(std::memory_order_acquire);
    const unsigned now = generation.load(std::memory_order_acquire);
    if (id >= tById.size()) [[unlikely]]
        tById.resize(id + 1);
    Slot& slot = tById[id];
    if (slot.type != &type || !slot.answer.Holds(type, now)) [[unlikely]]
    {
        const InjectableType* entry = Find(type);
        slot = {&type, {entry, now}};
    }
    return slot.answer.entry;
}

} // namespace Engine::DI
