#pragma once
// Weak, generation-checked references to engine objects and components.
//
// A handle that was set answers the presence test (operator bool) even after its target died;
// Alive() is the liveness test, and Get() of a dead target is null. A target dies the moment it
// is destroy-marked, although its memory lives until the end of the frame.

#include "engine/core/BlockPool.h"

#include <cstdint>
#include <type_traits>

namespace Engine
{

struct HandleId
{
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint32_t index = kNone;
    std::uint32_t generation = 0;

    bool IsSet() const { return index != kNone; }
    friend bool operator==(const HandleId&, const HandleId&) = default;
};

class HandleTarget;

namespace Detail
{
struct HandleSlot
{
    union
    {
        HandleTarget* target = nullptr; // while the slot is taken
        std::uint32_t nextFree;         // while it is free: the next free slot
    };
    std::uint32_t generation = 1;
    bool alive = false;
};
// The table as its inline paths read it, kept in step with its storage: every object, component
// and asset takes and gives back a slot, and every handle resolves through one, so these are a few
// inline loads and stores rather than calls.
inline HandleSlot* gHandleSlots = nullptr;
inline std::uint32_t gHandleSlotCount = 0;
inline std::uint32_t gHandleFree = HandleId::kNone; // the slot freed last; reused first
inline std::size_t gHandleLive = 0;
inline std::uint64_t gHandleDeaths = 0; // targets that died so far
} // namespace Detail

// One table for the process; engine objects live on the main thread only.
class HandleTable
{
public:
    static HandleId Allocate(HandleTarget* target)
    {
        const std::uint32_t index = Detail::gHandleFree;
        if (index == HandleId::kNone) [[unlikely]]
            return AllocateNew(target);
        Detail::HandleSlot& slot = Detail::gHandleSlots[index];
        Detail::gHandleFree = slot.nextFree;
        slot.target = target;
        slot.alive = true;
        ++Detail::gHandleLive;
        return {index, slot.generation};
    }
    // The target is dead from now on; its slot stays reserved.
    static void Kill(HandleId id)
    {
        if (id.index >= Detail::gHandleSlotCount) return;
        Detail::HandleSlot& slot = Detail::gHandleSlots[id.index];
        if (slot.generation != id.generation || !slot.alive) return;
        slot.alive = false;
        ++slot.generation; // every handle to it is dead from here
        --Detail::gHandleLive;
        ++Detail::gHandleDeaths;
    }
    // The memory is gone; the slot may be reused.
    static void Release(HandleId id)
    {
        if (id.index >= Detail::gHandleSlotCount) return;
        Detail::HandleSlot& slot = Detail::gHandleSlots[id.index];
        if (slot.alive && slot.generation == id.generation)
        {
            slot.alive = false;
            ++slot.generation;
            --Detail::gHandleLive;
            ++Detail::gHandleDeaths;
        }
        slot.nextFree = Detail::gHandleFree;
        Detail::gHandleFree = id.index;
    }
    // An unset id's index is past every slot.
    static HandleTarget* Resolve(HandleId id)
    {
        if (id.index >= Detail::gHandleSlotCount) return nullptr;
        const Detail::HandleSlot& slot = Detail::gHandleSlots[id.index];
        return slot.alive && slot.generation == id.generation ? slot.target : nullptr;
    }
    static std::size_t LiveCount() { return Detail::gHandleLive; }
    // Grows each time a target dies: while it stays, every id that resolved still does.
    static std::uint64_t DeathCount() { return Detail::gHandleDeaths; }

private:
    // With no free slot: a new one at the end.
    static HandleId AllocateNew(HandleTarget* target);
};

class HandleTarget
{
public:
    HandleTarget() : id_(HandleTable::Allocate(this)) {}
    HandleTarget(const HandleTarget&) = delete;
    HandleTarget& operator=(const HandleTarget&) = delete;
    virtual ~HandleTarget();

    // Objects, components and assets come and go by the scene: their memory is pooled (BlockPool.h).
    static void* operator new(std::size_t size) { return PooledNew(size); }
    static void operator delete(void* p, std::size_t size) noexcept { PooledDelete(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align)
    {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept
    {
#if defined(__cpp_sized_deallocation)
        ::operator delete(p, size, align);
#else
        (void)size;
        ::operator delete(p, align);
#endif
    }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    HandleId handleId() const { return id_; }
    bool IsDead() const { return dead_; }

protected:
    // Inline: a teardown marks every object and component it frees.
    void MarkDead()
    {
        if (dead_) return;
        dead_ = true;
        HandleTable::Kill(id_);
    }

private:
    HandleId id_;
    bool dead_ = false;
};

template <class T> class Handle
{
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target)
    {
        if (target) id_ = static_cast<const HandleTarget*>(target)->handleId();
    }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Handle(const Handle<U>& other)
        : id_(other.id())
    {
    }

    // Presence: the handle was set, whatever became of its target.
    explicit operator bool() const { return id_.IsSet(); }
    bool Alive() const { return HandleTable::Resolve(id_) != nullptr; }
    T* Get() const
    {
        HandleTarget* target = HandleTable::Resolve(id_);
        if (!target) return nullptr;
        if constexpr (std::is_base_of_v<HandleTarget, T>)
            return static_cast<T*>(target);
        else
            return dynamic_cast<T*>(target);
    }
    T* operator->() const { return Get(); }
    void Reset() { id_ = {}; }
    HandleId id() const { return id_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }

private:
    HandleId id_;
};

} // namespace Engine
