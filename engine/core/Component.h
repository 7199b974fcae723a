#pragma once
// The base of every behaviour attached to a GameObject.
//
// Lifecycle: constructed, (authored fields applied, injected), Awake once when its object first
// becomes active in the hierarchy, OnEnable on each activation, Start once at the first
// pending-start step after it became active-and-enabled, Update/LateUpdate each frame while
// active-and-enabled, OnDisable, OnDestroy at the end of the frame it was destroy-marked in.
// Active-and-enabled means: its object is active in the hierarchy and its own enabled flag is set,
// whether or not Awake or OnEnable has run yet.

#include "engine/core/ComponentType.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class GameObject;
class World;

class Component : public HandleTarget
{
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    World& world() const;
    const ComponentTypeInfo& typeInfo() const { return *type_; }
    std::uint32_t typeId() const { return typeId_; } // typeInfo().id, one load fewer

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    // Alive: not destroy-marked (the handle test, for code holding a pointer it knows is valid).
    bool IsAlive() const { return !IsDead(); }

    template <class T> T* GetComponent() const;
    template <class T = Component> Handle<T> GetHandle() { return Handle<T>(static_cast<T*>(this)); }

    // Runs the routine's first step at once. The component must be active-and-enabled; otherwise
    // an error is logged, nothing runs and the handle is empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // An updater with nothing to do until something happens leaves the frame's update and
    // late-update walks; WakeUpdates brings it back to the place its order value and start give it.
    // Woken during the update step by an updater before it, it still updates in that frame. Put to
    // sleep before its start, it starts asleep. Whoever changes what it waits for wakes it.
    void SleepUpdates();
    void WakeUpdates();
    bool updatesAsleep() const { return updatesAsleep_; }

    // Engine callbacks. Public so the engine can tell which a type overrides; call none directly.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;
    friend class ComponentIndex;

    // First, so it sits in the handle part's tail beside the dead flag: a lookup by type reads both
    // from one line.
    std::uint32_t typeId_ = 0;
    GameObject* gameObject_ = nullptr; // owns this component
    const ComponentTypeInfo* type_ = nullptr;
    std::uint64_t sceneOrder_ = 0;
    std::uint64_t startSeq_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false; // OnEnable ran with no OnDisable since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    bool destroyCallbacksDone_ = false;
    bool indexed_ = false; // listed in the world's index
    bool updatesAsleep_ = false;
    std::vector<RoutineHandle> routines_;
};

} // namespace Engine

#include "engine/core/GameObject.h"

namespace Engine
{
template <class T> T* Component::GetComponent() const
{
    return gameObject_->GetComponent<T>();
}

// Inline: the frame's systems ask it of every component they walk.
inline bool Component::IsActiveAndEnabled() const
{
    return enabled_ && !IsDead() && gameObject_->activeInHierarchy();
}
} // namespace Engine
