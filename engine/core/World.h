#pragma once
// The engine runtime: scenes, the frame loop, the clock, routines, deferred destroys and scene
// loads. One per application; its services (clock, main-thread queue, scheduler) live as long as it.
//
// Frame order (Frame()):
//   1 begin: the clock fixes this frame's deltas and times; focus and pause notifications
//   2 pending starts            3 input and UI events (systems)   4 fixed physics steps (systems)
//   5 updates                   6 main-thread work                7 timelines (systems)
//   8 routines                  9 late updates                   10 layout, render, GUI (systems)
//  11 end-of-frame waits       12 deferred and due timed destroys 13 queued scene loads
//
// Start order: the type's order value, then scene order. Update order: the order value, then the
// order in which components started. Persistent objects live in a scene of their own, listed first.

#include "engine/core/Clock.h"
#include "engine/core/ComponentIndex.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeIds.h"

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

namespace Engine
{

enum class FrameStep
{
    Idle,
    Begin,
    Starts,
    Input,
    Physics,
    Update,
    MainThread,
    Timelines,
    Routines,
    LateUpdate,
    Render,
    EndOfFrame,
    Destroys,
    SceneLoads
};
const char* ToString(FrameStep step);

class World;

// Engine services that take part in the frame's fixed steps. A step a system leaves to these
// defaults is noted the first time it runs, and the world stops calling it there: most systems use
// one or two of the steps, and a frame would otherwise pay a virtual call per system per step.
class FrameSystem
{
public:
    enum Step : unsigned
    {
        kInputStep,
        kFixedStep,
        kTimelinesStep,
        kLayoutStep,
        kRenderStep,
        kGuiStep,
        kFrameEndStep,
        kSteps
    };

    virtual ~FrameSystem() = default;
    virtual void OnInput() { Unused(kInputStep); }
    virtual void OnFixedStep(double /*fixedDelta*/) { Unused(kFixedStep); }
    virtual void OnTimelines() { Unused(kTimelinesStep); }
    virtual void OnLayout() { Unused(kLayoutStep); }
    virtual void OnRender() { Unused(kRenderStep); }
    virtual void OnGui() { Unused(kGuiStep); }
    // After the frame's last step (queued scene loads).
    virtual void OnFrameEnd() { Unused(kFrameEndStep); }
    virtual void OnQuit() {}

    // A system that has nothing to do in a step until it is told of something leaves that step's
    // calls; woken, it takes its place among the others again (in the order added). Either may be
    // called at any time, also from a step's call: woken while that step's calls are under way, it
    // is called in them when its place is still ahead, and not when the calls have passed it (it
    // had its turn then, with nothing to do). Both do nothing for a system not added to a world.
    void SleepStep(Step step);
    void WakeStep(Step step)
    {
        if (asleepSteps_ & (1u << step)) [[unlikely]]
            Wake(step);
    }
    bool asleepIn(Step step) const { return asleepSteps_ & (1u << step); }

private:
    friend class World;
    void Unused(Step step)
    {
        unusedSteps_ |= 1u << step;
        unusedNoted_ = true;
    }
    [[gnu::noinline]] void Wake(Step step);
    unsigned unusedSteps_ = 0;
    unsigned asleepSteps_ = 0;
    World* stepWorld_ = nullptr; // while added
    std::uint64_t addedOrder_ = 0;
    // Set by any Unused on this thread: the frame's end prunes the lists (no system is read after
    // its call). Per thread, as each world runs on one.
    static inline thread_local bool unusedNoted_ = false;
};

// Builds a scene's objects. Validation runs before the old scene is torn down; Bind (context build
// and injection) after the new scene became active and before any wake.
class SceneSource
{
public:
    virtual ~SceneSource() = default;
    virtual std::string Name() const = 0;
    virtual bool Validate(std::string& /*error*/) { return true; }
    virtual void Build(World& world, Scene& scene) = 0;
    virtual bool Bind(World& /*world*/, Scene& /*scene*/, std::string& /*error*/) { return true; }
};

// A scene source made of a function; for scenes built from code.
class CodeSceneSource : public SceneSource
{
public:
    CodeSceneSource(std::string name, std::function<void(World&, Scene&)> build)
        : name_(std::move(name)), build_(std::move(build))
    {
    }
    std::string Name() const override { return name_; }
    void Build(World& world, Scene& scene) override { build_(world, scene); }

private:
    std::string name_;
    std::function<void(World&, Scene&)> build_;
};

class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running frame loop, for code with no other way to it (library singletons
    // reached through a static accessor). The latest world made, until it goes.
    static World* Current();

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    RoutineScheduler& routines() { return routines_; }
    // Platform focus and pause changes, delivered to every live component at the next frame's begin.
    void QueueFocus(bool focused) { appNotifications_.push_back({true, focused}); }
    void QueuePause(bool paused) { appNotifications_.push_back({false, paused}); }

    // Runs one frame of `unscaledDelta` seconds.
    void Frame(double unscaledDelta);
    std::int64_t frameCount() const { return clock_.frameCount(); }
    FrameStep step() const { return step_; }

    // Objects made at run time go to the active scene unless marked persistent. Under an active
    // parent the object wakes and enables when its components are added.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr, ObjectFlags flags = {});
    // Destroy-marks now (or after `delay` scaled seconds); callbacks and freeing at the frame's end.
    void Destroy(GameObject* object, double delay = 0);
    void Destroy(Component* component, double delay = 0);
    void MarkPersistent(GameObject* root);

    Scene* activeScene() const { return activeScene_; }
    Scene& persistentScene() { return *scenes_.front(); }
    std::size_t sceneCount() const { return scenes_.size(); }
    Scene& scene(std::size_t i) const { return *scenes_[i]; }

    // Queued to the frame's last step; of the loads requested in one frame only the last is
    // carried out. `done` reports success after the new scene has started (in the main-thread
    // work step), or failure.
    void LoadScene(std::unique_ptr<SceneSource> source, std::function<void(bool)> done = {});
    void OnActiveSceneChanged(std::function<void(const std::string& previous, Scene& next)> listener);

    // Components whose object is active in the hierarchy and not destroy-marked (woken or not), in
    // scene order, persistent scene first; T may be a base or an interface. Indexed: the cost does
    // not grow with the scene (ComponentIndex.h).
    template <class T> T* FindFirstActive() const;
    template <class T> std::vector<T*> FindAllActive() const;
    // The components FindAllActive answers, each passed to `f`, in no set order and without a list;
    // `f` must not add, activate, deactivate or destroy anything.
    template <class T, class F> void ForEachActive(F&& f) const;
    // Changes whenever a component comes into or leaves those lookups; while it stays the same,
    // they answer as before (RememberedFirst.h keeps an answer on it).
    std::uint64_t lookupEpoch() const { return index_.epoch(); }

    // One instance of T per world, made on first use (T(World&) or T()); destroyed after the
    // scenes when the world goes, newest first. For engine services such as the timeline or audio
    // systems; each service type has a slot of its own, so a lookup is an index.
    template <class T> T& Service();

    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);

    // The quit notification to every live component, teardown of every scene, then the systems'
    // quit. Nothing is created afterwards. Asked for during a frame, it happens at that frame's end.
    void Quit();
    bool quitting() const { return quitting_; }

    // Engine internals used by objects, components and the injection container.
    // Wakes and enables a component just attached to an active object (after its injection).
    void ActivateAttached(Component* c);
    void OnComponentCreated(Component* c);
    void RunActivation(GameObject* root);
    void RunActivationBatch(std::span<GameObject* const> roots);
    void RunDeactivation(GameObject* root);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void SleepUpdates(Component* c);
    void WakeUpdates(Component* c);
    bool building() const { return building_; }
    // Changes whenever an object or a component is made or an object takes a new place among
    // siblings: while it stays, the trees hold what they held, in that order (destroy marks aside).
    std::uint64_t TreeStamp() const { return nextSiblingKey_ + nextSceneOrder_; }
    // Builds objects the way a scene build does: what `build` makes (under `parent`, or as roots)
    // neither wakes nor enables until ActivateBuilt, so the injection container can fill it first.
    // On a throw whatever it made is destroyed (nothing woke, so no callback runs) and the throw goes
    // on. Inside a scene build it just builds; the scene's activation covers it.
    GameObject* BuildDetached(const std::function<GameObject*(World&, GameObject*)>& build,
                              GameObject* parent);
    // Runs the wakes and enables of a subtree made by BuildDetached, as one batch, when it is active
    // in the hierarchy. Does nothing inside a scene build.
    void ActivateBuilt(GameObject* root);

    // Runs an engine callback; an escaping exception is logged and the frame goes on.
    template <class F> void Guard(const char* what, Component* c, F&& f);

private:
    friend class GameObject;
    friend class FrameSystem;
    struct ServiceFamily;

    struct PendingLoad
    {
        std::unique_ptr<SceneSource> source;
        std::function<void(bool)> done;
    };
    struct TimedDestroy
    {
        Handle<HandleTarget> target;
        bool isObject;
        double due;
    };

    Scene& NewScene(std::string name, bool persistent);
    void RunPendingStarts();
    // Inline in the frame: a call and its prologue would cost about what five updaters do.
    [[gnu::always_inline]] inline void RunUpdates(bool late);
    void RunDestroys();
    // Puts a woken component back into the lists at its place (into `list`: false when it is
    // listed already).
    void Relist(Component* c);
    bool Relist(std::vector<Component*>& list, Component* c);
    [[gnu::noinline]] void DropSleepers();
    void RunSceneLoads(); // only with loads queued
    void MarkObject(GameObject* object);
    void MarkComponent(Component* c);
    void TearDownScene(Scene& scene);
    void FlushDestroys();
    void QueueStart(Component* c);
    // Settles the subtree's active state and index; with `active`, also lists, depth-first, the
    // objects it finds active in the hierarchy: the list RunActivationBatch would collect for the
    // subtree, taken in the same walk.
    void RecomputeActive(GameObject* object, bool parentActive, std::vector<GameObject*>* active = nullptr);
    // The wakes then enables of RunActivationBatch over objects already listed; hands the list back
    // to the scratch it came from.
    void RunListedActivation(std::vector<GameObject*>& objects);
    // RecomputeActive for a scene just built, which holds nothing indexed yet: its components join
    // the index in one pass, each appended to its type's list when the tree's sibling order allows.
    void IndexBuiltScene(Scene& scene);
    void Notify(const std::function<void(Component*)>& f);
    // Puts the object's components in or out of the index after its activity or life changed.
    void SyncIndex(GameObject* object);
    // After a subtree moved (new parent or scene): its entries take their new place.
    void ReindexSubtree(GameObject* root);
    std::uint64_t NextSiblingKey() { return nextSiblingKey_++; }
    template <class T> T& MakeService(std::uint32_t id);
    void* MadeService(std::uint32_t id, std::shared_ptr<void> made, void* object);
    // Calls `call` on each system that may use `step`, in the order they were added.
    template <class F> void RunSystems(FrameSystem::Step step, F&& call);
    [[gnu::noinline]] void PruneUnusedSteps();
    void SleepSystem(FrameSystem* system, FrameSystem::Step step);
    void WakeSystem(FrameSystem* system, FrameSystem::Step step);
    [[gnu::noinline]] void EndSystemWalk();

    Clock clock_;
    MainThreadQueue mainThread_;
    RoutineScheduler routines_;
    std::vector<std::pair<bool, bool>> appNotifications_; // (is focus, value)
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    std::vector<FrameSystem*> systems_;
    // Per step, those not known to skip it, ended by a null.
    std::array<std::vector<FrameSystem*>, FrameSystem::kSteps> stepSystems_;
    // Takes the places of systems removed during a frame; it uses no step, so pruning drops it.
    FrameSystem removed_;
    // The step list whose calls are under way and the place after the one called; the systems that
    // slept at or before that place, which leave the list at the walk's end.
    std::vector<FrameSystem*>* walked_ = nullptr;
    std::size_t walkNext_ = 0;
    std::vector<std::pair<FrameSystem*, FrameSystem::Step>> deferredSleeps_;
    std::uint64_t nextSystemOrder_ = 0;
    std::vector<void*> serviceSlots_;                                       // by service type id
    std::vector<std::pair<std::uint32_t, std::shared_ptr<void>>> services_; // in the order made
    ComponentIndex index_;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> startBatch_;
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    // Sleeping and waking while the lists are in use: a walk or the start step holds places in
    // them, so a component put to sleep stays listed (and may update once more) until it is over,
    // and one woken in the start step is put back after it.
    enum class UpdateLists : std::uint8_t
    {
        Free,
        Walked,
        Starting
    };
    UpdateLists updateLists_ = UpdateLists::Free;
    bool sleepersListed_ = false;
    std::uint32_t relisted_ = 0; // counts insertions, so a walk finds its place again
    std::vector<Component*> wokenInStarts_;
    // Lists the activation and destroy passes reuse from one call to the next (taken while in use,
    // so a pass a callback starts inside another makes its own).
    std::vector<GameObject*> activationScratch_;
    std::vector<Component*> builtScratch_;
    std::vector<GameObject*> flushObjects_;
    std::vector<Component*> flushComponents_;
    std::vector<GameObject*> markedObjects_;
    std::vector<Component*> markedComponents_;
    std::vector<TimedDestroy> timedDestroys_;
    double nextTimedDestroy_ = std::numeric_limits<double>::infinity(); // the earliest due of them
    std::vector<PendingLoad> loads_;
    std::vector<std::function<void(bool)>> awaitingStart_;
    std::vector<std::function<void(const std::string&, Scene&)>> sceneChanged_;
    std::uint64_t nextSceneOrder_ = 0;
    std::uint64_t nextSceneKey_ = 0;
    std::uint64_t nextSiblingKey_ = 0;
    std::uint64_t nextStartSeq_ = 0;
    double fixedTime_ = 0;
    FrameStep step_ = FrameStep::Idle;
    bool building_ = false;
    bool quitting_ = false;
    bool inFrame_ = false;
    bool quitRequested_ = false;
};

template <class T> T& World::Service()
{
    const std::uint32_t id = TypeIds<ServiceFamily>::Of<T>();
    if (id < serviceSlots_.size() && serviceSlots_[id]) [[likely]]
        return *static_cast<T*>(serviceSlots_[id]);
    return MakeService<T>(id);
}

// Apart from the lookup, so the lookup stays a few loads where it is inlined.
template <class T> [[gnu::noinline]] T& World::MakeService(std::uint32_t id)
{
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, World&>)
        made = std::make_shared<T>(*this);
    else
        made = std::make_shared<T>();
    T* object = made.get();
    return *static_cast<T*>(MadeService(id, std::move(made), object));
}

template <class F> void World::Guard(const char* what, Component* c, F&& f)
{
    try
    {
        f();
    }
    catch (...)
    {
        std::string context = std::string(what);
        if (c) context += " of " + c->typeInfo().name + " on '" + c->gameObject().name() + "'";
        Log::Exception(std::current_exception(), context);
    }
}

template <class T> T* World::FindFirstActive() const
{
    TypeQuery& query = TypeQueryOf<T>();
    Component* c = index_.First(query);
    return c ? AdjustTo<T>(c, query.OffsetIn(c, c->typeId())) : nullptr;
}

template <class T, class F> void World::ForEachActive(F&& f) const
{
    TypeQuery& query = TypeQueryOf<T>();
    index_.Each(query, [&](Component* c) { f(AdjustTo<T>(c, query.OffsetIn(c, c->typeId()))); });
}

template <class T> std::vector<T*> World::FindAllActive() const
{
    TypeQuery& query = TypeQueryOf<T>();
    std::vector<Component*> found;
    index_.All(query, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found)
        out.push_back(AdjustTo<T>(c, query.OffsetIn(c, c->typeId())));
    return out;
}

} // namespace Engine
