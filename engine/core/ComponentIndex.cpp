#include "engine/core/ComponentIndex.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace Engine
{

namespace
{

constexpr std::size_t kFewAdded = 16;

void PlaceFew(std::vector<Component*>& items, std::size_t sorted)
{
    // A few newcomers (sorted, after the first `sorted`) into a long list, such as a template built
    // under a parent with later siblings: each finds its place by halving, where a merge would
    // compare along the whole list. Last newcomer first, so each shift moves only entries after it.
    Component* added[kFewAdded];
    const std::size_t count = items.size() - sorted;
    std::copy(items.begin() + static_cast<std::ptrdiff_t>(sorted), items.end(), added);
    auto less = [](const Component* a, const Component* b) { return ComponentIndex::Before(a, b); };
    std::size_t old = sorted;        // entries [0, old) of the original list are still unplaced
    std::size_t free = items.size(); // [free, size) is final
    for (std::size_t i = count; i-- > 0;)
    {
        const auto at =
            std::upper_bound(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(old), added[i], less);
        const auto end = items.begin() + static_cast<std::ptrdiff_t>(free);
        std::move_backward(at, items.begin() + static_cast<std::ptrdiff_t>(old), end);
        free -= static_cast<std::size_t>(items.begin() + static_cast<std::ptrdiff_t>(old) - at);
        items[--free] = added[i];
        old = static_cast<std::size_t>(at - items.begin());
    }
}

} // namespace

bool ComponentIndex::Before(const GameObject* a, const GameObject* b)
{
    if (a->scene_ != b->scene_) return a->scene_->order_ < b->scene_->order_;
    std::uint32_t depthA = a->depth_;
    std::uint32_t depthB = b->depth_;
    for (; depthA > depthB; --depthA)
        a = a->parent_;
    if (a == b) return false; // b is an ancestor of the original a
    for (; depthB > depthA; --depthB)
        b = b->parent_;
    if (a == b) return true; // a is an ancestor of the original b
    while (a->parent_ != b->parent_)
    {
        a = a->parent_;
        b = b->parent_;
    }
    return a->siblingKey_ < b->siblingKey_;
}

bool ComponentIndex::Before(const Component* a, const Component* b)
{
    if (a->gameObject_ == b->gameObject_) return a->sceneOrder_ < b->sceneOrder_;
    return Before(a->gameObject_, b->gameObject_);
}

std::uint64_t ComponentIndex::FirstEpoch()
{
    static std::atomic<std::uint64_t> indexes{0};
    return indexes.fetch_add(1, std::memory_order_relaxed) << 40;
}

void ComponentIndex::MarkDirty(std::uint32_t type)
{
    List& list = lists_[type];
    if (list.queued) return;
    list.queued = true;
    dirty_.push_back(type);
}

void ComponentIndex::Tidy(List& list) const
{
    if (list.stale)
    {
        std::size_t keptSorted = 0;
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.items.size(); ++i)
        {
            Component* c = list.items[i];
            if (!c->indexed_) continue;
            if (i < list.sorted) ++keptSorted;
            list.items[out++] = c;
        }
        list.items.resize(out);
        list.sorted = keptSorted;
        list.stale = false;
    }
    if (list.sorted < list.items.size())
    {
        std::vector<Component*>& items = list.items;
        auto mid = items.begin() + static_cast<std::ptrdiff_t>(list.sorted);
        auto less = [](const Component* a, const Component* b) { return Before(a, b); };
        std::sort(mid, items.end(), less);
        const std::size_t added = items.size() - list.sorted;
        // Newcomers that no old entry falls between (a subtree built in one place, the usual case)
        // go in as one block, placed by two searches.
        const auto at = std::upper_bound(items.begin(), mid, *mid, less);
        if (at == mid || std::upper_bound(at, mid, items.back(), less) == at)
            std::rotate(at, mid, items.end());
        else if (added <= kFewAdded && added * 8 <= list.sorted)
            PlaceFew(items, list.sorted);
        else
        {
            // Merged through a kept buffer: a merge in place would take and free one of its own.
            mergeScratch_.clear();
            mergeScratch_.reserve(items.size());
            std::merge(items.begin(), mid, mid, items.end(), std::back_inserter(mergeScratch_), less);
            items.swap(mergeScratch_);
        }
        list.sorted = items.size();
    }
    list.queued = false; // dirty_ may still name it; Normalize skips it then
}

void ComponentIndex::SettleQueries(List& list, Component* c, std::uint32_t type)
{
    if (!list.seen)
    {
        list.seen = true;
        seenTypes_.push_back(type);
    }
    // Queries asked while this type had no entry are settled with this one.
    for (std::size_t i = list.checked; i < asked_.size(); ++i)
        if (Slot& slot = slots_[asked_[i]]; slot.query->OffsetIn(c, type) != TypeQuery::kNotA)
            slot.types.push_back(type);
    list.checked = asked_.size();
}

inline void ComponentIndex::AddOne(Component* c, bool last)
{
    if (c->indexed_) return;
    const std::uint32_t type = c->type_->id;
    if (type >= lists_.size()) [[unlikely]]
        lists_.resize(type + 1);
    List& list = lists_[type];
    // A type's first entry lists it among the seen, and settles every query asked so far.
    if (list.checked != asked_.size() || !list.seen) [[unlikely]]
        SettleQueries(list, c, type);
    // A list holding removed entries is tidied first: this component may be one of them.
    if (list.stale) Tidy(list);
    c->indexed_ = true;
    ++epoch_;
    bool inOrder =
        list.sorted == list.items.size() && (last || list.items.empty() || Before(list.items.back(), c));
    list.items.push_back(c);
    if (inOrder)
        ++list.sorted;
    else
        MarkDirty(type);
}

void ComponentIndex::Add(Component* c, bool last)
{
    AddOne(c, last);
}

void ComponentIndex::AddAll(std::span<Component* const> components, bool inOrder)
{
    for (Component* c : components)
        AddOne(c, inOrder);
}

void ComponentIndex::Remove(Component* c)
{
    if (!c->indexed_) return;
    c->indexed_ = false;
    ++epoch_;
    List& list = lists_[c->type_->id];
    list.stale = true;
    MarkDirty(c->type_->id);
}

void ComponentIndex::NormalizeDirty()
{
    for (std::uint32_t type : dirty_)
        if (lists_[type].queued) Tidy(lists_[type]);
    dirty_.clear();
}

ComponentIndex::Slot& ComponentIndex::SlotFor(TypeQuery& query) const
{
    const std::uint32_t id = query.id();
    if (id >= slots_.size()) slots_.resize(id + 1);
    Slot& slot = slots_[id];
    if (slot.query) return slot;
    slot.query = &query;
    asked_.push_back(id);
    // Types with entries now are checked with one of them (each entry came with an Add, which settled
    // every query asked before); the others with their next entry.
    for (std::uint32_t type : seenTypes_)
    {
        List& list = lists_[type];
        if (list.queued) Tidy(list);
        if (list.items.empty()) continue;
        if (query.OffsetIn(list.items.front(), type) != TypeQuery::kNotA) slot.types.push_back(type);
        list.checked = asked_.size();
    }
    return slot;
}

Component* ComponentIndex::FirstOfMany(TypeQuery& query) const
{
    Slot& slot = SlotFor(query);
    Component* best = nullptr;
    for (std::uint32_t type : slot.types)
    {
        List& list = lists_[type];
        if (list.queued) Tidy(list);
        if (list.items.empty()) continue;
        Component* c = list.items.front();
        if (!best || Before(c, best)) best = c;
    }
    return best;
}

void ComponentIndex::All(TypeQuery& query, std::vector<Component*>& out) const
{
    Slot& slot = SlotFor(query);
    for (std::uint32_t type : slot.types)
    {
        List& list = lists_[type];
        if (list.queued) Tidy(list);
        if (list.items.empty()) continue;
        std::size_t before = out.size();
        out.insert(out.end(), list.items.begin(), list.items.end());
        if (before > 0)
            std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                               [](const Component* a, const Component* b) { return Before(a, b); });
    }
}

} // namespace Engine
