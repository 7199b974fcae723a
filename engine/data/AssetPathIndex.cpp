/*
 * Linear probing over one vector of slots: a lookup walks from the hash's own slot to the matching
 * path or the first free slot. Keys are read from each asset's path(), so an entered asset must
 * stay alive, with its path unchanged, until it is erased.
 */
#include "engine/data/AssetPathIndex.h"

#include <utility>

namespace Engine
{

std::size_t AssetPathIndex::SlotOf(std::string_view path, std::size_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    // Ends only because some slot is free; callers make sure the table has slots first.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = slots_[i];
        if (!slot.asset || (slot.hash == hash && slot.asset->path() == path)) return i;
    }
}

Asset* AssetPathIndex::Find(std::string_view path, std::size_t hash) const
{
    if (count_ == 0) return nullptr;
    return slots_[SlotOf(path, hash)].asset;
}

void AssetPathIndex::Enter(Asset* asset, std::size_t hash)
{
    // Runs before the probe, since growing moves every slot. With 64 slots, the 33rd entry doubles
    // the table.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Slot& slot = slots_[SlotOf(asset->path(), hash)];
    if (!slot.asset) ++count_;
    slot = {hash, asset};
}

void AssetPathIndex::Erase(std::string_view path, const Asset* asset)
{
    if (count_ == 0) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = SlotOf(path, Hash(path));
    if (!slots_[hole].asset || (asset && slots_[hole].asset != asset)) return;
    slots_[hole] = {};
    --count_;
    // Entries after the hole in its run move back into it unless their own slot lies past the
    // hole, so every entry stays reachable from its slot without a gap.
    for (std::size_t i = (hole + 1) & mask; slots_[i].asset; i = (i + 1) & mask)
    {
        const std::size_t home = slots_[i].hash & mask;
        // The second form is for a run that wraps: with 64 slots, hole 62 and i 1, homes 63 and 0
        // stay, while home 62 moves back.
        const bool reachable = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (reachable) continue;
        slots_[hole] = std::exchange(slots_[i], {});
        hole = i;
    }
}

void AssetPathIndex::Grow()
{
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 64 : slots_.size() * 2));
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old)
        if (slot.asset)
        {
            std::size_t i = slot.hash & mask;
            while (slots_[i].asset)
                i = (i + 1) & mask;
            slots_[i] = slot;
        }
}

} // namespace Engine
