#pragma once
// The world's components by type, for lookups whose cost must not grow with the scene.
//
// Per concrete component type, the components whose object is active in the hierarchy and not
// destroy-marked (woken or not), in scene order: scenes in their order (persistent first), then
// depth-first through each scene's tree, parents before children, siblings in order, each object's
// components in the order they were added. The world keeps it on add, activation, deactivation,
// parent and scene changes and destroy marks.
//
// Scene order is compared through keys that never need renumbering: every object gets a fresh,
// ever-growing sibling key when it is put last among its siblings (created, reparented, made
// persistent), scenes carry the order they were made in, and components the order they were added.
//
// Removal only flags a component; its list drops flagged entries the next time it is read or
// added to, and before any memory is freed, so tearing down or hiding a large subtree costs one
// pass per list instead of one pass per component. Additions that do not go last wait in the
// list's unsorted tail and are merged in once, on the next read.
//
// A query type (TypeQuery.h) maps to the concrete types that are one of it: a type is checked
// against a query with its first instance that enters the index after the query was first asked.

#include "engine/core/TypeQuery.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine
{

class Component;
class GameObject;

class ComponentIndex
{
public:
    void Insert(Component* c) { Add(c, false); }
    // Insert for a component its caller knows to come after every entry of its type (a scene just
    // built, walked in scene order): it goes last without being compared.
    void Append(Component* c) { Add(c, true); }
    // Append for each, or Insert for each when `inOrder` is false, in one call.
    void AddAll(std::span<Component* const> components, bool inOrder);
    void Remove(Component* c);
    // Drops every flagged entry: before the memory of destroyed components goes.
    void Normalize()
    {
        if (!dirty_.empty()) NormalizeDirty();
    }
    bool NeedsNormalize() const { return !dirty_.empty(); }

    // The first component that is a `query`, in scene order, or null.
    Component* First(TypeQuery& query) const
    {
        // The common cases inline: a query met by no concrete type yet (one entering the index is
        // checked then), or by one whose list is tidy.
        if (const std::uint32_t id = query.id(); id < slots_.size())
            if (const Slot& slot = slots_[id]; slot.query)
            {
                if (slot.types.empty()) return nullptr;
                if (slot.types.size() == 1)
                    if (const List& list = lists_[slot.types.front()]; !list.queued)
                        return list.items.empty() ? nullptr : list.items.front();
            }
        return FirstOfMany(query);
    }
    // Every component that is a `query`, in scene order.
    void All(TypeQuery& query, std::vector<Component*>& out) const;
    // Calls `f` with every component that is a `query`, in no set order (for searches that rank
    // what they meet themselves): no list is built and nothing is merged. `f` must leave the index
    // alone.
    template <class F> void Each(TypeQuery& query, F&& f) const
    {
        const Slot& slot = SlotFor(query);
        for (std::uint32_t type : slot.types)
        {
            List& list = lists_[type];
            if (list.queued) Tidy(list);
            for (Component* c : list.items)
                f(c);
        }
    }
    // Changes whenever an entry comes or goes: while it stays, every lookup answers as before.
    std::uint64_t epoch() const { return epoch_; }

    // Scene order of two components / objects of one world.
    static bool Before(const Component* a, const Component* b);
    static bool Before(const GameObject* a, const GameObject* b);

private:
    struct List
    {
        std::vector<Component*> items;
        std::size_t sorted = 0; // items[0, sorted) are in scene order, the rest wait
        std::size_t checked =
            0;               // asked_[0, checked) are settled for this type; the rest, with its next entry
        bool stale = false;  // holds removed entries
        bool queued = false; // listed in dirty_
        bool seen = false;   // has had an entry in this world
    };
    struct Slot
    {
        TypeQuery* query = nullptr;
        std::vector<std::uint32_t> types; // concrete types that are one of it
    };

    void Add(Component* c, bool last);
    [[gnu::always_inline]] inline void AddOne(Component* c, bool last);
    // A type's first entry, or its first since queries were asked: settles those queries for it.
    [[gnu::noinline]] void SettleQueries(List& list, Component* c, std::uint32_t type);
    Slot& SlotFor(TypeQuery& query) const;
    Component* FirstOfMany(TypeQuery& query) const;
    void Tidy(List& list) const;
    void MarkDirty(std::uint32_t type);
    void NormalizeDirty();

    mutable std::vector<List> lists_; // by concrete type id
    mutable std::vector<Slot> slots_; // by query id
    mutable std::vector<std::uint32_t> seenTypes_;
    mutable std::vector<std::uint32_t> asked_; // query ids in the order first asked
    std::vector<std::uint32_t> dirty_;
    mutable std::vector<Component*> mergeScratch_; // a list's merge result, swapped in
    // Each index starts its epochs far from every other's, so a world made where an old one was
    // never repeats the old one's values.
    static std::uint64_t FirstEpoch();
    std::uint64_t epoch_ = FirstEpoch();
};

} // namespace Engine
