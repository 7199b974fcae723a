#include "engine/data/SceneReferences.h"

namespace Engine
{

// The slot holding `id`, or the empty one where it would go.
std::size_t SceneReferences::SlotOf(std::int64_t id) const
{
    const std::size_t mask = slots_.size() - 1;
    // Ids are mostly small and dense; the multiply spreads neighbours apart.
    std::size_t i =
        static_cast<std::size_t>(static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull >> 32) & mask;
    while (slots_[i].id != kEmpty && slots_[i].id != id)
        i = (i + 1) & mask;
    return i;
}

void SceneReferences::Grow()
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& s : old)
        if (s.id != kEmpty) slots_[SlotOf(s.id)] = s;
}

bool SceneReferences::Add(std::int64_t id, ReferenceTarget target, std::string* previous)
{
    if (id == kEmpty) return false; // no file can hold it: ids are checked to be positive
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Slot& slot = slots_[SlotOf(id)];
    if (slot.id == id)
    {
        if (previous) *previous = Describe(slot.target);
        return false;
    }
    slot.id = id;
    slot.target = target;
    ++count_;
    return true;
}

std::string SceneReferences::Describe(const ReferenceTarget& target) const
{
    if (describe_) return describe_(target);
    return target.isObject ? "an object" : "a component";
}

const ReferenceTarget* SceneReferences::Find(std::int64_t id) const
{
    if (slots_.empty() || id == kEmpty) return nullptr;
    const Slot& slot = slots_[SlotOf(id)];
    return slot.id == id ? &slot.target : nullptr;
}

} // namespace Engine
