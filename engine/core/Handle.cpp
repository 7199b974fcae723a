#include "engine/core/Handle.h"

#include <vector>

namespace Engine
{
namespace
{

constexpr std::size_t kFirstSlots = 4096;

// Never destroyed: handles of static objects may be released after every other static is gone.
std::vector<Detail::HandleSlot>& Slots()
{
    static std::vector<Detail::HandleSlot>& slots = *new std::vector<Detail::HandleSlot>;
    return slots;
}

} // namespace

HandleId HandleTable::AllocateNew(HandleTarget* target)
{
    std::vector<Detail::HandleSlot>& slots = Slots();
    const auto index = static_cast<std::uint32_t>(slots.size());
    // A scene of the game holds a few hundred objects and components, and a load overlaps the old
    // scene with the new one's components: room for that at once instead of doubling up to it.
    if (slots.capacity() == 0) slots.reserve(kFirstSlots);
    slots.emplace_back();
    Detail::gHandleSlots = slots.data();
    Detail::gHandleSlotCount = static_cast<std::uint32_t>(slots.size());
    Detail::HandleSlot& slot = slots[index];
    slot.target = target;
    slot.alive = true;
    ++Detail::gHandleLive;
    return {index, slot.generation};
}

HandleTarget::~HandleTarget()
{
    HandleTable::Release(id_);
}

} // namespace Engine
