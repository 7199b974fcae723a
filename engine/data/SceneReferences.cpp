#include "engine/data/SceneReferences.h"

namespace Engine
{

// The slot holding `id`, or the empty one where it would go.
std::size_t SceneReferences::SlotOf(std::uint32_t id) const
{
    const std::size_t mask = slots_.size() - 1;
    // Ids are mostly small and dense, and a file refers mostly to ids near the one being read: ids
    // stay in their runs of sixteen, side by side, and the runs are spread apart by a multiply (so
    // ids a power of two apart do not pile up). A large file's lookups then stay in a few cache
    // lines instead of one line per id anywhere in the table.
    const std::uint64_t u = id;
    std::size_t i =
        static_cast<std::size_t>((((u >> 4) * 0x9E3779B97F4A7C15ull) >> 28 & ~std::uint64_t{15}) | (u & 15)) &
        mask;
    while (slots_[i].id != kEmpty && slots_[i].id != id)
        i = (i + 1) & mask;
    return i;
}

void SceneReferences::Grow()
{
    Rehash(slots_.empty() ? 64 : slots_.size() * 2);
}

void SceneReferences::Reserve(std::size_t count)
{
    if (count == 0) return;
    std::size_t size = 64;
    while (size < count * 2)
        size *= 2;
    if (size > slots_.size()) Rehash(size);
    targets_.reserve(count);
}

void SceneReferences::Rehash(std::size_t size)
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    for (const Slot& s : old)
        if (s.id != kEmpty) slots_[SlotOf(s.id)] = s;
}

bool SceneReferences::Add(std::int64_t id, ReferenceTarget target, std::string* previous)
{
    if (id < 1 || id > kMaxId) return false; // files' ids are checked to be in range; 0 is no id
    if ((targets_.size() + 1) * 2 > slots_.size()) Grow();
    Slot& slot = slots_[SlotOf(static_cast<std::uint32_t>(id))];
    if (slot.id == id)
    {
        if (previous) *previous = Describe(targets_[slot.target]);
        return false;
    }
    slot.id = static_cast<std::uint32_t>(id);
    slot.target = static_cast<std::uint32_t>(targets_.size());
    targets_.push_back(target);
    return true;
}

std::string SceneReferences::Describe(const ReferenceTarget& target) const
{
    if (describe_) return describe_(target);
    return target.isObject ? "an object" : "a component";
}

const ReferenceTarget* SceneReferences::Find(std::int64_t id) const
{
    if (slots_.empty() || id < 1 || id > kMaxId) return nullptr;
    const Slot& slot = slots_[SlotOf(static_cast<std::uint32_t>(id))];
    return slot.id == id ? &targets_[slot.target] : nullptr;
}

} // namespace Engine
