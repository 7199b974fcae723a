#include "engine/core/Handle.h"

#include <vector>

namespace Engine
{
namespace
{

using Slot = Detail::HandleSlot;

struct Table
{
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Table& TheTable()
{
    // Never destroyed: handles of static objects may be released after every other static is gone.
    static Table& table = *new Table;
    return table;
}

} // namespace

HandleId HandleTable::Allocate(HandleTarget* target)
{
    Table& t = TheTable();
    std::uint32_t index;
    if (!t.free.empty())
    {
        index = t.free.back();
        t.free.pop_back();
    }
    else
    {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
        Detail::gHandleSlots = t.slots.data();
        Detail::gHandleSlotCount = static_cast<std::uint32_t>(t.slots.size());
    }
    Slot& slot = t.slots[index];
    slot.target = target;
    slot.alive = true;
    ++t.live;
    return {index, slot.generation};
}

void HandleTable::Kill(HandleId id)
{
    Table& t = TheTable();
    if (id.index >= t.slots.size()) return;
    Slot& slot = t.slots[id.index];
    if (slot.generation != id.generation || !slot.alive) return;
    slot.alive = false;
    ++slot.generation; // every handle to it is dead from here
    --t.live;
}

void HandleTable::Release(HandleId id)
{
    Table& t = TheTable();
    if (id.index >= t.slots.size()) return;
    Slot& slot = t.slots[id.index];
    if (slot.alive && slot.generation == id.generation)
    {
        slot.alive = false;
        ++slot.generation;
        --t.live;
    }
    slot.target = nullptr;
    t.free.push_back(id.index);
}

std::size_t HandleTable::LiveCount()
{
    return TheTable().live;
}

HandleTarget::~HandleTarget()
{
    HandleTable::Release(id_);
}

void HandleTarget::MarkDead()
{
    if (dead_) return;
    dead_ = true;
    HandleTable::Kill(id_);
}

} // namespace Engine
