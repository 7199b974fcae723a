#pragma once
// FindFirstActive<T>() asked again only when its answer may have changed: the answer is kept with
// the world's lookup epoch, which moves whenever a component comes into or leaves the lookups
// (activation, deactivation, destroy marks, moves, additions). For code that asks every frame for
// something that changes rarely, such as a player looking for the part's manager.
//
// While the epoch stays, the kept component is still indexed, so it is alive and its memory is
// there. Another world (epochs never repeat across worlds) is asked afresh.

#include "engine/core/World.h"

#include <cstdint>

namespace Engine
{

template <class T> class RememberedFirst
{
public:
    T* Get(const World& world)
    {
        if (&world != world_ || world.lookupEpoch() != epoch_)
        {
            found_ = world.FindFirstActive<T>();
            world_ = &world;
            epoch_ = world.lookupEpoch();
        }
        return found_;
    }

private:
    const World* world_ = nullptr;
    std::uint64_t epoch_ = 0;
    T* found_ = nullptr;
};

} // namespace Engine
