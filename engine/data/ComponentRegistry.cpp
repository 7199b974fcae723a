/*
 * Stores component registrations and finds them by name through a hash table, or by type through a
 * scan. Insert refuses a taken name, otherwise it stores the entry, appends its name to names_,
 * grows the table if needed and places the name. Slots hold offsets into names_ and pointers to
 * heap-held registrations, so growth of the string or the vector leaves them valid. Entries are
 * never removed, so a probe can stop at the first empty slot.
 */
#include "engine/data/ComponentRegistry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <utility>

namespace Engine
{

ComponentRegistry& ComponentRegistry::Global()
{
    // Built on first use, so static registrars in any source file can reach it whatever order they
    // run in.
    static ComponentRegistry registry;
    return registry;
}

const ComponentRegistration& ComponentRegistry::Insert(std::unique_ptr<ComponentRegistration> entry)
{
    if (const ComponentRegistration* taken = Find(entry->name))
    {
        // Static registration runs before main, where nothing may throw or log: kept for the checker.
        errors_.push_back(
            fmt::format("component type name '{}' is registered twice ({} and {}); the first is kept",
                        entry->name, DemangledName(*taken->type), DemangledName(*entry->type)));
        return *taken;
    }
    entries_.push_back(std::move(entry));
    const ComponentRegistration* added = entries_.back().get();
    const std::size_t addedAt = names_.size();
    names_ += added->name;
    // Growing comes before placing, so a probe has an empty slot to end on. The 33rd entry makes
    // 66 > 64 and the table goes to 128 slots.
    if (entries_.size() * 2 > byName_.size())
    {
        // Rebuilt at twice the size, so it stays at most half full.
        byName_.assign(std::max<std::size_t>(64, byName_.size() * 2), NameSlot{});
        // Offsets are worked out again by adding up name sizes, which needs entries_ and names_ to
        // stay in the same order.
        std::size_t at = 0;
        for (const auto& e : entries_)
        {
            if (e.get() != added) PlaceName(e.get(), at);
            at += e->name.size();
        }
    }
    PlaceName(added, addedAt);
    return *added;
}

void ComponentRegistry::PlaceName(const ComponentRegistration* entry, std::size_t nameAt)
{
    const std::size_t hash = NameHash{}(entry->name);
    FindSlot(entry->name, hash) = NameSlot{hash, entry, static_cast<std::uint32_t>(nameAt),
                                           static_cast<std::uint32_t>(entry->name.size())};
}

ComponentRegistry::NameSlot& ComponentRegistry::FindSlot(std::string_view name, std::size_t hash)
{
    return const_cast<NameSlot&>(std::as_const(*this).FindSlot(name, hash));
}

// The slot holding `name`, or the empty one where it would go.
const ComponentRegistry::NameSlot& ComponentRegistry::FindSlot(std::string_view name, std::size_t hash) const
{
    // With 64 slots the mask is 63, so hash 130 starts at slot 2.
    const std::size_t mask = byName_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
    {
        const NameSlot& slot = byName_[i];
        if (!slot.entry || (slot.hash == hash && slot.nameSize == name.size() &&
                            std::memcmp(names_.data() + slot.nameAt, name.data(), name.size()) == 0))
            return slot;
    }
}

std::size_t ComponentRegistry::NameHash::operator()(std::string_view name) const noexcept
{
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    const std::size_t n = name.size();
    if (n >= 8)
    {
        // The two words overlap below 16 bytes: a 10-byte name gives bytes 0-7 and 2-9.
        std::memcpy(&head, name.data(), 8);
        std::memcpy(&tail, name.data() + n - 8, 8);
    }
    else if (n != 0)
        std::memcpy(&head, name.data(), n);
    std::uint64_t h = (tail ^ (head * 0x9E3779B97F4A7C15ull) ^ n) * 0xFF51AFD7ED558CCDull;
    // Multiplying carries upward only, so the high half is folded into the low bits that pick the
    // slot.
    return static_cast<std::size_t>(h ^ (h >> 32));
}

const ComponentRegistration* ComponentRegistry::Find(std::string_view name) const
{
    // FindSlot needs a table with slots; the first Insert gets here before there is one.
    if (byName_.empty()) return nullptr;
    return FindSlot(name, NameHash{}(name)).entry;
}

const ComponentRegistration* ComponentRegistry::Find(const std::type_info& type) const
{
    // A type registered under several names gives its earliest registration.
    for (const auto& e : entries_)
        if (*e->type == type) return e.get();
    return nullptr;
}

std::vector<const ComponentRegistration*> ComponentRegistry::All() const
{
    std::vector<const ComponentRegistration*> all;
    for (const auto& e : entries_)
        all.push_back(e.get());
    return all;
}

const ActionTable& ObjectActions()
{
    static const ActionTable table = []
    {
        ActionTable t;
        ActionList<GameObject> list(t);
        list.Add("SetActive", &GameObject::SetActive);
        return t;
    }();
    return table;
}

} // namespace Engine
