/*
 * Passes a component's enabling, routines and update sleep on to its world, reached through the
 * owning object.
 */
#include "engine/core/Component.h"

#include "engine/core/EnabledFlagChanges.h"
#include "engine/core/World.h"

namespace Engine
{

World& Component::world() const
{
    return gameObject_->world();
}

void Component::SetEnabled(bool value)
{
    if (enabled_ == value) return;
    enabled_ = value;
    ++Detail::gEnabledFlagChanges;
    // A destroy-marked component still stores and counts the change, but the world isn't told.
    if (IsDead()) return;
    if (value)
    {
        // Under an inactive object or during building, enabling only sets the flag; disabling
        // always reaches the world.
        if (gameObject_->activeInHierarchy() && !world().building()) world().EnableComponent(this);
    }
    else
        world().DisableComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle)
{
    world().routines().Stop(handle);
}

void Component::StopAllRoutines()
{
    world().routines().StopAll(this);
}

void Component::SleepUpdates()
{
    world().SleepUpdates(this);
}

void Component::WakeUpdates()
{
    world().WakeUpdates(this);
}

} // namespace Engine
