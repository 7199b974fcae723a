#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <limits>

namespace Engine
{
namespace
{

void CollectActive(GameObject* object, std::vector<GameObject*>& out)
{
    out.push_back(object);
    for (std::size_t i = 0; i < object->childCount(); ++i)
    {
        GameObject* child = object->child(i);
        if (child->activeSelf() && !child->IsDestroyMarked()) CollectActive(child, out);
    }
}

bool StartsBefore(const Component* a, const Component* b)
{
    if (a->typeInfo().order != b->typeInfo().order) return a->typeInfo().order < b->typeInfo().order;
    return false;
}

} // namespace

const char* ToString(FrameStep step)
{
    static const char* names[] = {"idle",   "begin",      "starts",    "input",     "physics",
                                  "update", "work",       "timelines", "routines",  "late",
                                  "render", "endOfFrame", "destroys",  "sceneLoads"};
    return names[static_cast<int>(step)];
}

namespace
{
World* gCurrentWorld = nullptr;
}

World* World::Current()
{
    return gCurrentWorld;
}

World::World() : routines_(clock_)
{
    gCurrentWorld = this;
    Log::SetMainThread();
    MainThreadQueue::SetCurrent(&mainThread_);
    Clock::SetCurrent(&clock_);
    NewScene("DontDestroyOnLoad", true);
    activeScene_ = &NewScene("", false);
    for (auto& list : stepSystems_)
        list.push_back(nullptr);
    removed_.unusedSteps_ = ~0u;
}

World::~World()
{
    routines_.Clear();
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
        TearDownScene(**it);
    scenes_.clear();
    systems_.clear();
    for (auto& list : stepSystems_)
        list.clear();
    // Services go last, newest first, so one may use an older one while it shuts down.
    while (!services_.empty())
    {
        auto [id, service] = std::move(services_.back());
        services_.pop_back();
        serviceSlots_[id] = nullptr;
        service.reset();
    }
    if (MainThreadQueue::Current() == &mainThread_) MainThreadQueue::SetCurrent(nullptr);
    if (Clock::Current() == &clock_) Clock::SetCurrent(nullptr);
    if (gCurrentWorld == this) gCurrentWorld = nullptr;
}

Scene& World::NewScene(std::string name, bool persistent)
{
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(*this, std::move(name), persistent, nextSceneKey_++)));
    return *scenes_.back();
}

void* World::MadeService(std::uint32_t id, std::shared_ptr<void> made, void* object)
{
    if (id >= serviceSlots_.size()) serviceSlots_.resize(id + 1, nullptr);
    serviceSlots_[id] = object;
    services_.emplace_back(id, std::move(made));
    return object;
}

void World::AddSystem(FrameSystem* system)
{
    systems_.push_back(system);
    system->stepWorld_ = this;
    system->asleepSteps_ = 0;
    system->addedOrder_ = ++nextSystemOrder_;
    for (unsigned step = 0; step < FrameSystem::kSteps; ++step)
        if (!(system->unusedSteps_ & (1u << step)))
        {
            auto& list = stepSystems_[step];
            list.insert(list.end() - 1, system); // before the null that ends it
        }
}

void World::RemoveSystem(FrameSystem* system)
{
    std::erase(systems_, system);
    system->stepWorld_ = nullptr;
    std::erase_if(deferredSleeps_, [system](const auto& w) { return w.first == system; });
    if (!inFrame_)
    {
        for (auto& list : stepSystems_)
            std::erase(list, system);
        return;
    }
    // A step's walk may be under way: the places stay, taken by a system that uses no step, and
    // go when the frame's end prunes the lists.
    for (auto& list : stepSystems_)
        std::replace(list.begin(), list.end(), system, static_cast<FrameSystem*>(&removed_));
    FrameSystem::unusedNoted_ = true;
}

void FrameSystem::SleepStep(Step step)
{
    if (stepWorld_ && !(asleepSteps_ & (1u << step))) stepWorld_->SleepSystem(this, step);
}

void FrameSystem::Wake(Step step)
{
    if (stepWorld_)
        stepWorld_->WakeSystem(this, step);
    else
        asleepSteps_ &= ~(1u << step);
}

void World::SleepSystem(FrameSystem* system, FrameSystem::Step step)
{
    system->asleepSteps_ |= 1u << step;
    std::vector<FrameSystem*>& list = stepSystems_[step];
    const auto at = std::find(list.begin(), list.end() - 1, system);
    if (at == list.end() - 1) return; // the step is one it leaves to the default
    // The one called, or one the walk under way has passed: it leaves at the walk's end, so the
    // places of the walk stay as they are.
    if (walked_ == &list && static_cast<std::size_t>(at - list.begin()) < walkNext_)
        deferredSleeps_.emplace_back(system, step);
    else
        list.erase(at);
}

void World::WakeSystem(FrameSystem* system, FrameSystem::Step step)
{
    system->asleepSteps_ &= ~(1u << step);
    if (system->unusedSteps_ & (1u << step)) return;
    std::vector<FrameSystem*>& list = stepSystems_[step];
    if (walked_ == &list)
    {
        const auto waiting =
            std::find(deferredSleeps_.begin(), deferredSleeps_.end(), std::pair{system, step});
        if (waiting != deferredSleeps_.end())
        {
            deferredSleeps_.erase(waiting); // still in its place
            return;
        }
    }
    // Its place by the order added; the stand-ins of removed systems (order 0) are passed over.
    std::size_t place = 0;
    while (list[place] && list[place]->addedOrder_ < system->addedOrder_)
        ++place;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), system);
    // Before the one called: its turn in this walk has passed.
    if (walked_ == &list && place < walkNext_) ++walkNext_;
}

void World::EndSystemWalk()
{
    walked_ = nullptr;
    for (auto [system, step] : deferredSleeps_)
        std::erase(stepSystems_[step], system);
    deferredSleeps_.clear();
}

template <class F> void World::RunSystems(FrameSystem::Step step, F&& call)
{
    // A system may remove itself (and go), sleep or wake, or add others in its call: the walk reads
    // the list afresh after each call. Removals in a frame leave the places (RemoveSystem), so do
    // sleeps at or before the place of the walk (till its end); wakes before it move the place on,
    // and additions go at the end, so the walk goes on over the list as it is then.
    std::vector<FrameSystem*>& list = stepSystems_[step];
    FrameSystem* s = list.data()[0];
    if (!s) return;
    walked_ = &list;
    std::size_t i = 0;
    do
    {
        walkNext_ = ++i;
        call(s);
        i = walkNext_;
        s = list.data()[i];
    } while (s);
    walked_ = nullptr;
    if (!deferredSleeps_.empty()) [[unlikely]]
        EndSystemWalk();
}

void World::PruneUnusedSteps()
{
    FrameSystem::unusedNoted_ = false;
    for (unsigned step = 0; step < FrameSystem::kSteps; ++step)
    {
        const unsigned bit = 1u << step;
        std::erase_if(stepSystems_[step],
                      [bit](const FrameSystem* s) { return s && (s->unusedSteps_ & bit); });
    }
}

void World::OnActiveSceneChanged(std::function<void(const std::string&, Scene&)> listener)
{
    sceneChanged_.push_back(std::move(listener));
}

// ---- objects -------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent, ObjectFlags flags)
{
    if (quitting_)
    {
        Log::Error("CreateObject '{0}' refused: the application is quitting", name);
        return nullptr;
    }
    if (parent && parent->IsDestroyMarked())
    {
        Log::Error("CreateObject '{0}' refused: its parent '{1}' is destroyed", name, parent->name());
        return nullptr;
    }
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* o = object.get();
    o->flags_ = flags;
    o->siblingKey_ = NextSiblingKey();
    if (parent)
    {
        o->parent_ = parent;
        o->depth_ = parent->depth_ + 1;
        o->scene_ = parent->scene_;
        o->activeInHierarchy_ = !building_ && parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
    }
    else
    {
        Scene* scene = flags.persistent ? &persistentScene() : activeScene_;
        o->scene_ = scene;
        o->activeInHierarchy_ = !building_;
        scene->roots_.push_back(std::move(object));
    }
    return o;
}

void World::MarkPersistent(GameObject* object)
{
    if (!object || object->IsDestroyMarked()) return;
    while (object->parent_)
        object = object->parent_; // the whole tree moves, as its root does
    if (object->persistent()) return;
    auto& roots = object->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == object; });
    std::unique_ptr<GameObject> moved = std::move(*it);
    roots.erase(it);
    Scene& target = persistentScene();
    target.roots_.push_back(std::move(moved));
    object->siblingKey_ = NextSiblingKey();
    std::vector<GameObject*> stack{object};
    while (!stack.empty())
    {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = &target;
        for (auto& c : o->children_)
            stack.push_back(c.get());
    }
    ReindexSubtree(object);
}

void World::OnComponentCreated(Component* c)
{
    c->sceneOrder_ = nextSceneOrder_++;
    if (c->gameObject_->activeInHierarchy_ && !c->gameObject_->IsDestroyMarked()) index_.Insert(c);
}

// ---- index ---------------------------------------------------------------------------------

void World::SyncIndex(GameObject* object)
{
    const bool live = object->activeInHierarchy_ && !object->IsDestroyMarked();
    // Mostly called again for what the index already holds (a subtree built, then activated):
    // those are passed over without a call.
    for (auto& c : object->components_)
    {
        if (live && !c->IsDead())
        {
            if (!c->indexed_) index_.Insert(c.get());
        }
        else if (c->indexed_)
            index_.Remove(c.get());
    }
}

void World::ReindexSubtree(GameObject* root)
{
    // All out first, so each list is tidied once, then back in at their new places.
    std::vector<Component*> moved;
    std::vector<GameObject*> stack{root};
    while (!stack.empty())
    {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_)
            if (c->indexed_)
            {
                index_.Remove(c.get());
                moved.push_back(c.get());
            }
        for (auto& child : o->children_)
            stack.push_back(child.get());
    }
    for (Component* c : moved)
        index_.Insert(c);
}

// ---- activation ----------------------------------------------------------------------------

void World::QueueStart(Component* c)
{
    if (c->started_ || c->startQueued_) return;
    // A type with no start and no update of its own has nothing for the start step to do: it
    // counts as started at once, so the step neither sorts nor visits it.
    if (const ComponentTypeInfo& type = c->typeInfo();
        !type.hasStart && !type.hasUpdate && !type.hasLateUpdate)
    {
        c->started_ = true;
        return;
    }
    c->startQueued_ = true;
    pendingStarts_.push_back(c);
}

void World::EnableComponent(Component* c)
{
    if (!c->IsActiveAndEnabled()) return;
    if (!c->awoken_)
    {
        c->awoken_ = true;
        if (c->typeInfo().hasAwake)
        {
            Guard("Awake", c, [c] { c->Awake(); });
            if (!c->IsActiveAndEnabled()) return;
        }
    }
    if (c->enableDelivered_) return;
    c->enableDelivered_ = true;
    if (!c->typeInfo().hasOnEnable)
    {
        QueueStart(c); // nothing ran that could have changed it
        return;
    }
    Guard("OnEnable", c, [c] { c->OnEnable(); });
    if (c->IsActiveAndEnabled()) QueueStart(c);
}

void World::DisableComponent(Component* c)
{
    routines_.StopAll(c);
    if (!c->enableDelivered_) return;
    c->enableDelivered_ = false;
    if (c->typeInfo().hasOnDisable) Guard("OnDisable", c, [c] { c->OnDisable(); });
}

void World::ActivateAttached(Component* c)
{
    if (building_ || !c->gameObject_->activeInHierarchy_ || c->IsDead()) return;
    if (!c->awoken_)
    {
        c->awoken_ = true;
        if (c->typeInfo().hasAwake) Guard("Awake", c, [c] { c->Awake(); });
    }
    EnableComponent(c);
}

void World::RunActivation(GameObject* root)
{
    RunActivationBatch({&root, 1});
}

void World::RunActivationBatch(std::span<GameObject* const> roots)
{
    std::vector<GameObject*> objects = std::move(activationScratch_);
    objects.clear();
    for (GameObject* root : roots)
        if (!root->IsDestroyMarked() && root->activeSelf()) CollectActive(root, objects);
    RunListedActivation(objects);
}

void World::RunListedActivation(std::vector<GameObject*>& objects)
{
    // One already active in the hierarchy (a scene just built and bound) has its components listed.
    for (GameObject* o : objects)
        if (!o->activeInHierarchy_)
        {
            o->activeInHierarchy_ = true;
            SyncIndex(o);
        }

    // Every wake of the batch before its enables, parents first; each callback re-checks its
    // object, which an earlier callback may have deactivated or destroyed.
    for (GameObject* o : objects)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
        {
            if (!o->activeInHierarchy_ || o->IsDestroyMarked()) break;
            Component* c = o->components_[i].get();
            if (c->awoken_ || c->IsDead()) continue;
            c->awoken_ = true;
            if (c->typeInfo().hasAwake) Guard("Awake", c, [c] { c->Awake(); });
        }
    for (GameObject* o : objects)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
        {
            if (!o->activeInHierarchy_ || o->IsDestroyMarked()) break;
            Component* c = o->components_[i].get();
            if (!c->awoken_ || !c->enabled_ || c->enableDelivered_ || c->IsDead()) continue;
            if (c->typeInfo().hasOnEnable)
                EnableComponent(c);
            else
            {
                // What EnableComponent comes to for a woken one with no OnEnable on a live object.
                c->enableDelivered_ = true;
                QueueStart(c);
            }
        }
    // Kept for the next pass, unless one run from a callback kept a larger list.
    if (objects.capacity() > activationScratch_.capacity()) activationScratch_ = std::move(objects);
}

GameObject* World::BuildDetached(const std::function<GameObject*(World&, GameObject*)>& build,
                                 GameObject* parent)
{
    if (building_) return build(*this, parent);
    // What the build adds goes last among the parent's children or the scenes' roots.
    std::size_t children = parent ? parent->children_.size() : 0;
    std::size_t roots = activeScene_->roots_.size();
    std::size_t persistentRoots = persistentScene().roots_.size();
    GameObject* root = nullptr;
    building_ = true;
    try
    {
        root = build(*this, parent);
    }
    catch (...)
    {
        building_ = false;
        auto destroyFrom = [this](auto& list, std::size_t from)
        {
            for (std::size_t i = from; i < list.size(); ++i)
                MarkObject(list[i].get());
        };
        if (parent)
            destroyFrom(parent->children_, children);
        else
        {
            destroyFrom(activeScene_->roots_, roots);
            destroyFrom(persistentScene().roots_, persistentRoots);
        }
        throw;
    }
    building_ = false;
    if (root && !root->IsDestroyMarked())
        RecomputeActive(root, root->parent_ ? root->parent_->activeInHierarchy_ : true);
    return root;
}

void World::ActivateBuilt(GameObject* root)
{
    if (building_ || !root || root->IsDestroyMarked()) return;
    // The walk that settles the subtree's active state lists what the activation visits, so the
    // subtree is walked once.
    std::vector<GameObject*> objects = std::move(activationScratch_);
    objects.clear();
    RecomputeActive(root, root->parent_ ? root->parent_->activeInHierarchy_ : true, &objects);
    if (root->activeInHierarchy_)
        RunListedActivation(objects);
    else if (objects.capacity() > activationScratch_.capacity())
        activationScratch_ = std::move(objects);
}

void World::RunDeactivation(GameObject* root)
{
    std::vector<GameObject*> objects;
    CollectActive(root, objects);
    for (GameObject* o : objects)
    {
        o->activeInHierarchy_ = false;
        SyncIndex(o);
    }
    for (GameObject* o : objects)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
        {
            if (o->activeInHierarchy_) break; // an earlier callback brought it back
            DisableComponent(o->components_[i].get());
        }
}

void World::RecomputeActive(GameObject* object, bool parentActive, std::vector<GameObject*>* active)
{
    object->activeInHierarchy_ = parentActive && object->activeSelf_ && !object->IsDestroyMarked();
    SyncIndex(object);
    // Nothing under an inactive object is active: below one the walk only settles flags.
    if (!object->activeInHierarchy_)
        active = nullptr;
    else if (active)
        active->push_back(object);
    for (auto& c : object->children_)
        RecomputeActive(c.get(), object->activeInHierarchy_, active);
}

void World::IndexBuiltScene(Scene& scene)
{
    // The walk meets the components in scene order, and the scene is the newest, so each goes last
    // in its type's list; that holds while every list of siblings is in the order of the keys the
    // index ranks siblings by, which the walk checks on the way. Otherwise each is placed by search.
    std::vector<Component*> live = std::move(builtScratch_);
    live.clear();
    bool keysInOrder = true;
    auto walk = [&](auto& self, GameObject* object, bool parentActive) -> void
    {
        object->activeInHierarchy_ = parentActive && object->activeSelf_ && !object->IsDestroyMarked();
        for (auto& c : object->components_)
            if (object->activeInHierarchy_ && !c->IsDead())
                live.push_back(c.get());
            else
                index_.Remove(c.get());
        const auto& children = object->children_;
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            if (i > 0 && children[i]->siblingKey_ <= children[i - 1]->siblingKey_) keysInOrder = false;
            self(self, children[i].get(), object->activeInHierarchy_);
        }
    };
    for (std::size_t i = 0; i < scene.roots_.size(); ++i)
    {
        if (i > 0 && scene.roots_[i]->siblingKey_ <= scene.roots_[i - 1]->siblingKey_) keysInOrder = false;
        walk(walk, scene.roots_[i].get(), true);
    }
    index_.AddAll(live, keysInOrder);
    if (live.capacity() > builtScratch_.capacity()) builtScratch_ = std::move(live);
}

// ---- destroy -------------------------------------------------------------------------------

void World::Destroy(GameObject* object, double delay)
{
    if (!object || object->IsDestroyMarked()) return;
    if (delay > 0)
    {
        timedDestroys_.push_back({Handle<HandleTarget>(object), true, clock_.time() + delay});
        nextTimedDestroy_ = std::min(nextTimedDestroy_, timedDestroys_.back().due);
        return;
    }
    MarkObject(object);
}

void World::Destroy(Component* component, double delay)
{
    if (!component || component->IsDead()) return;
    if (delay > 0)
    {
        timedDestroys_.push_back({Handle<HandleTarget>(component), false, clock_.time() + delay});
        nextTimedDestroy_ = std::min(nextTimedDestroy_, timedDestroys_.back().due);
        return;
    }
    MarkComponent(component);
}

void World::MarkComponent(Component* c)
{
    if (c->IsDead()) return;
    routines_.StopAll(c);
    c->MarkDead();
    index_.Remove(c);
    markedComponents_.push_back(c);
}

void World::MarkObject(GameObject* object)
{
    if (object->IsDestroyMarked()) return;
    object->MarkDead();
    markedObjects_.push_back(object);
    // Dead with its object: out of the index in the same pass.
    for (auto& c : object->components_)
    {
        if (!c->IsDead())
        {
            if (!c->routines_.empty()) routines_.StopAll(c.get());
            c->MarkDead();
        }
        index_.Remove(c.get());
    }
    for (auto& child : object->children_)
        MarkObject(child.get());
}

void World::RunDestroys()
{
    for (std::size_t i = 0; i < timedDestroys_.size();)
    {
        TimedDestroy& t = timedDestroys_[i];
        if (clock_.time() < t.due)
        {
            ++i;
            continue;
        }
        if (HandleTarget* target = t.target.Get())
        {
            if (t.isObject)
                MarkObject(static_cast<GameObject*>(target));
            else
                MarkComponent(static_cast<Component*>(target));
        }
        timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    nextTimedDestroy_ = std::numeric_limits<double>::infinity();
    for (const TimedDestroy& t : timedDestroys_)
        nextTimedDestroy_ = std::min(nextTimedDestroy_, t.due);
    if (!markedObjects_.empty() || !markedComponents_.empty()) FlushDestroys();
    index_.Normalize(); // what the frame flagged or appended, tidied once
}

void World::FlushDestroys()
{
    // Rounds: callbacks of a round may destroy more, which form the next round.
    std::vector<GameObject*> objects = std::move(flushObjects_);
    std::vector<Component*> components = std::move(flushComponents_);
    while (!markedObjects_.empty() || !markedComponents_.empty())
    {
        objects.clear();
        components.clear();
        objects.swap(markedObjects_);
        for (GameObject* o : objects)
            for (auto& c : o->components_)
                components.push_back(c.get());
        // A marked object is always in this round (marking it marks its components, so none of
        // them is marked alone afterwards): its components are already listed above.
        for (Component* c : markedComponents_)
            if (!c->gameObject_->IsDestroyMarked()) components.push_back(c);
        markedComponents_.clear();

        for (Component* c : components)
            if (c->enableDelivered_)
            {
                c->enableDelivered_ = false;
                if (c->typeInfo().hasOnDisable) Guard("OnDisable", c, [c] { c->OnDisable(); });
            }
        for (Component* c : components)
            if (c->awoken_ && !c->destroyCallbacksDone_)
            {
                c->destroyCallbacksDone_ = true;
                if (c->typeInfo().hasOnDestroy) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
            }

        // Freed only after every destroy callback of the round, and once the index holds none.
        index_.Normalize();
        for (GameObject* o : objects)
            o->destroyQueued_ = true;
        // Owners are gathered in the same pass: erasing frees every queued component of that owner,
        // so a later entry of `components` may already be gone. A whole scene torn down has none
        // (every owner goes itself).
        std::vector<GameObject*> owners;
        for (Component* c : components)
        {
            c->destroyQueued_ = true;
            if (GameObject* owner = c->gameObject_;
                !owner->destroyQueued_ && std::find(owners.begin(), owners.end(), owner) == owners.end())
                owners.push_back(owner);
        }
        auto gone = [](Component* c) { return c->destroyQueued_; };
        std::erase_if(pendingStarts_, gone);
        std::erase_if(updates_, gone);
        std::erase_if(lateUpdates_, gone);
        for (GameObject* owner : owners)
            std::erase_if(owner->components_, [](const auto& p) { return p->destroyQueued_; });
        // Only the tops of the marked trees are taken out, each container once; the rest go with them.
        std::vector<PooledVector<std::unique_ptr<GameObject>>*> containers;
        for (GameObject* o : objects)
        {
            if (o->parent_ && o->parent_->destroyQueued_) continue;
            auto* siblings = o->parent_ ? &o->parent_->children_ : &o->scene_->roots_;
            if (std::find(containers.begin(), containers.end(), siblings) == containers.end())
                containers.push_back(siblings);
        }
        for (auto* siblings : containers)
            std::erase_if(*siblings, [](const auto& p) { return p->destroyQueued_; });
    }
    // Kept for the next flush, unless one run from a callback kept larger lists.
    objects.clear();
    components.clear();
    if (objects.capacity() > flushObjects_.capacity()) flushObjects_ = std::move(objects);
    if (components.capacity() > flushComponents_.capacity()) flushComponents_ = std::move(components);
}

void World::TearDownScene(Scene& scene)
{
    for (auto& root : scene.roots_)
        MarkObject(root.get());
    FlushDestroys();
}

// ---- frame ---------------------------------------------------------------------------------

void World::RunPendingStarts()
{
    // Also with nothing to start when a load waits for its report.
    startBatch_.swap(pendingStarts_);
    // Scene order is unique, so any sort gives this order; a batch that is in order already (the
    // usual one made inside a frame) is left as it is.
    auto startsFirst = [](const Component* a, const Component* b)
    {
        if (a->typeInfo().order != b->typeInfo().order) return a->typeInfo().order < b->typeInfo().order;
        return a->sceneOrder_ < b->sceneOrder_;
    };
    if (!std::is_sorted(startBatch_.begin(), startBatch_.end(), startsFirst))
        std::sort(startBatch_.begin(), startBatch_.end(), startsFirst);
    std::size_t updatesBefore = updates_.size();
    std::size_t lateBefore = lateUpdates_.size();
    updateLists_ = UpdateLists::Starting;
    for (Component* c : startBatch_)
    {
        c->startQueued_ = false;
        if (c->started_ || !c->IsActiveAndEnabled()) continue; // queued again when next enabled
        c->started_ = true;
        c->startSeq_ = nextStartSeq_++;
        if (!c->updatesAsleep_)
        {
            if (c->typeInfo().hasUpdate) updates_.push_back(c);
            if (c->typeInfo().hasLateUpdate) lateUpdates_.push_back(c);
        }
        Guard("Start", c, [c] { c->Start(); });
    }
    updateLists_ = UpdateLists::Free;
    startBatch_.clear();
    // Newly started go after those of their order value that started before them.
    auto merge = [](std::vector<Component*>& list, std::size_t before)
    {
        if (before == list.size()) return;
        auto mid = list.begin() + static_cast<std::ptrdiff_t>(before);
        std::stable_sort(mid, list.end(), StartsBefore);
        std::inplace_merge(list.begin(), mid, list.end(), StartsBefore);
    };
    merge(updates_, updatesBefore);
    merge(lateUpdates_, lateBefore);
    if (sleepersListed_) DropSleepers();
    if (!wokenInStarts_.empty())
    {
        std::vector<Component*> woken = std::move(wokenInStarts_);
        wokenInStarts_.clear();
        for (Component* c : woken)
            if (!c->updatesAsleep_) Relist(c);
    }

    for (auto& done : awaitingStart_)
        mainThread_.Post([done = std::move(done)] { done(true); });
    awaitingStart_.clear();
}

inline void World::RunUpdates(bool late)
{
    std::vector<Component*>& list = late ? lateUpdates_ : updates_;
    Component* const* items = list.data();
    std::size_t count = list.size();
    relisted_ = 0;
    updateLists_ = UpdateLists::Walked;
    // `indexed_` is "object active in the hierarchy, neither destroy-marked": with `enabled_` it is
    // IsActiveAndEnabled without reaching into the object, which the hot loop would pay a cache
    // line per component for.
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* c = items[i];
        if (!c->enabled_ || !c->indexed_) continue;
        if (late)
            Guard("LateUpdate", c, [c] { c->LateUpdate(); });
        else
            Guard("Update", c, [c] { c->Update(); });
        if (relisted_) [[unlikely]]
        {
            // A component woken by this call went in: the walk goes on after `c`, wherever it is now.
            relisted_ = 0;
            items = list.data();
            count = list.size();
            i = static_cast<std::size_t>(std::find(items + i, items + count, c) - items);
        }
    }
    updateLists_ = UpdateLists::Free;
    if (sleepersListed_) [[unlikely]]
        DropSleepers();
}

void World::SleepUpdates(Component* c)
{
    if (c->updatesAsleep_) return;
    c->updatesAsleep_ = true;
    if (!c->started_) return; // the start step leaves it out
    if (updateLists_ != UpdateLists::Free)
    {
        sleepersListed_ = true;
        return;
    }
    std::erase(updates_, c);
    std::erase(lateUpdates_, c);
}

void World::WakeUpdates(Component* c)
{
    if (!c->updatesAsleep_) return;
    c->updatesAsleep_ = false;
    if (!c->started_ || c->destroyQueued_) return;
    if (updateLists_ == UpdateLists::Starting)
    {
        wokenInStarts_.push_back(c);
        return;
    }
    Relist(c);
}

void World::Relist(Component* c)
{
    const ComponentTypeInfo& type = c->typeInfo();
    bool inserted = type.hasUpdate && Relist(updates_, c);
    if (type.hasLateUpdate && Relist(lateUpdates_, c)) inserted = true;
    if (inserted) ++relisted_;
}

bool World::Relist(std::vector<Component*>& list, Component* c)
{
    // The lists are in (order value, start) order, which is unique per component.
    auto before = [](const Component* a, const Component* b)
    {
        if (a->typeInfo().order != b->typeInfo().order) return a->typeInfo().order < b->typeInfo().order;
        return a->startSeq_ < b->startSeq_;
    };
    auto at = std::lower_bound(list.begin(), list.end(), c, before);
    if (at != list.end() && *at == c) return false; // put to sleep and woken in one walk
    list.insert(at, c);
    return true;
}

void World::DropSleepers()
{
    sleepersListed_ = false;
    auto asleep = [](const Component* c) { return c->updatesAsleep_; };
    std::erase_if(updates_, asleep);
    std::erase_if(lateUpdates_, asleep);
}

void World::Notify(const std::function<void(Component*)>& f)
{
    std::vector<Component*> targets;
    for (const auto& s : scenes_)
        s->ForEachObject(
            [&](GameObject* o)
            {
                if (o->activeInHierarchy_ && !o->IsDestroyMarked())
                    for (auto& c : o->components_)
                        if (!c->IsDead() && c->awoken_) targets.push_back(c.get());
            });
    for (Component* c : targets)
        if (!c->IsDead()) Guard("notification", c, [&] { f(c); });
}

void World::Frame(double unscaledDelta)
{
    if (quitting_) return;
    // A step marks itself in `step_` only where something of it may run and look: a step with
    // nothing to do leaves the mark of the one before, which nothing can see meanwhile.
    inFrame_ = true;
    clock_.BeginFrame(unscaledDelta);
    routines_.SetPhase(RoutineScheduler::Phase::BeforeEndOfFrame);
    try
    {
        if (!appNotifications_.empty()) [[unlikely]]
        {
            step_ = FrameStep::Begin;
            auto notes = std::move(appNotifications_);
            appNotifications_.clear();
            // Named copies, not structured bindings: clang 14 (the fuzzing build) cannot capture those.
            for (const auto& note : notes)
                Notify([isFocus = note.first, value = note.second](Component* c)
                       { isFocus ? c->OnApplicationFocus(value) : c->OnApplicationPause(value); });
        }

        // The steps' common idle cases are tested here: most frames start, late-update and destroy
        // nothing, and a call that finds so would cost more than the test.
        if (!pendingStarts_.empty() || !awaitingStart_.empty())
        {
            step_ = FrameStep::Starts;
            RunPendingStarts();
        }

        step_ = FrameStep::Input;
        RunSystems(FrameSystem::kInputStep, [](FrameSystem* s) { s->OnInput(); });

        // The steps owed are counted the same way with no physics system (the usual case), so the
        // fixed time one added later finds is the same; only the calls are left out. Neither the
        // frame's time nor the fixed time changes in a step's calls.
        if (const double fixedDelta = clock_.fixedDeltaTime(), due = clock_.time() + 1e-9;
            fixedDelta > 0 && fixedTime_ + fixedDelta <= due)
        {
            double fixedTime = fixedTime_;
            int steps = 0;
            if (stepSystems_[FrameSystem::kFixedStep].front() == nullptr)
            {
                do
                {
                    fixedTime += fixedDelta;
                } while (++steps < 8 && fixedTime + fixedDelta <= due);
            }
            else
            {
                step_ = FrameStep::Physics;
                do
                {
                    fixedTime += fixedDelta;
                    fixedTime_ = fixedTime;
                    RunSystems(FrameSystem::kFixedStep,
                               [fixedDelta](FrameSystem* s) { s->OnFixedStep(fixedDelta); });
                } while (++steps < 8 && fixedTime + fixedDelta <= due);
            }
            // Too far behind: what is owed is dropped rather than let to spiral.
            fixedTime_ = steps == 8 ? clock_.time() : fixedTime;
        }

        step_ = FrameStep::Update;
        RunUpdates(false);
        step_ = FrameStep::MainThread;
        mainThread_.RunPending(clock_.unscaledTime());
        step_ = FrameStep::Timelines;
        RunSystems(FrameSystem::kTimelinesStep, [](FrameSystem* s) { s->OnTimelines(); });
        routines_.RunRoutineStep([this] { step_ = FrameStep::Routines; });
        if (!lateUpdates_.empty())
        {
            step_ = FrameStep::LateUpdate;
            RunUpdates(true);
        }
        step_ = FrameStep::Render;
        RunSystems(FrameSystem::kLayoutStep, [](FrameSystem* s) { s->OnLayout(); });
        RunSystems(FrameSystem::kRenderStep, [](FrameSystem* s) { s->OnRender(); });
        RunSystems(FrameSystem::kGuiStep, [](FrameSystem* s) { s->OnGui(); });
        routines_.RunEndOfFrameStep([this] { step_ = FrameStep::EndOfFrame; });
        if (clock_.time() >= nextTimedDestroy_ || !markedObjects_.empty() || !markedComponents_.empty() ||
            index_.NeedsNormalize())
        {
            step_ = FrameStep::Destroys;
            RunDestroys();
        }
        step_ = FrameStep::SceneLoads;
        if (!loads_.empty()) RunSceneLoads();
        RunSystems(FrameSystem::kFrameEndStep, [](FrameSystem* s) { s->OnFrameEnd(); });
        // Steps a system left to the defaults this frame are dropped from its lists once, here.
        if (FrameSystem::unusedNoted_) [[unlikely]]
            PruneUnusedSteps();
    }
    catch (...)
    {
        // A step that throws leaves the frame; the world must not stay "inside" it, or a later
        // Quit would only be recorded for a frame end that never comes.
        inFrame_ = false;
        EndSystemWalk();
        step_ = FrameStep::Idle;
        throw;
    }
    step_ = FrameStep::Idle;
    inFrame_ = false;
    if (quitRequested_) Quit();
}

// ---- scenes --------------------------------------------------------------------------------

void World::LoadScene(std::unique_ptr<SceneSource> source, std::function<void(bool)> done)
{
    if (quitting_)
    {
        Log::Error("Scene load of '{0}' refused: the application is quitting", source->Name());
        return;
    }
    loads_.push_back({std::move(source), std::move(done)});
}

void World::RunSceneLoads()
{
    std::vector<PendingLoad> loads;
    loads.swap(loads_); // loads asked for from here on wait for the next frame
    auto fail = [this](std::function<void(bool)>& done)
    {
        if (done) mainThread_.Post([done = std::move(done)] { done(false); });
    };
    for (std::size_t i = 0; i + 1 < loads.size(); ++i)
    {
        Log::Info("Scene load of '{0}' dropped: '{1}' was asked for later in the same frame",
                  loads[i].source->Name(), loads.back().source->Name());
        fail(loads[i].done);
    }
    PendingLoad& load = loads.back();
    std::string name = load.source->Name();
    std::string error;
    bool valid = false;
    try
    {
        valid = load.source->Validate(error);
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    if (!valid)
    {
        Log::Error("Scene '{0}' not loaded: {1}", name, error);
        fail(load.done);
        return;
    }

    std::string previous = activeScene_ ? activeScene_->name() : std::string();
    for (std::size_t i = scenes_.size(); i-- > 1;)
    {
        TearDownScene(*scenes_[i]);
        scenes_.erase(scenes_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    Scene& scene = NewScene(name, false);
    activeScene_ = &scene;

    bool bound = false;
    building_ = true;
    try
    {
        load.source->Build(*this, scene);
        building_ = false;
        IndexBuiltScene(scene);
        bound = load.source->Bind(*this, scene, error);
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    building_ = false;
    if (!bound)
    {
        Log::Error("Scene '{0}' discarded before it woke: {1}", name, error);
        TearDownScene(scene); // nothing woke, so no callback runs
        scenes_.pop_back();
        activeScene_ = &NewScene("", false);
        fail(load.done);
        return;
    }

    std::vector<GameObject*> roots;
    roots.reserve(scene.roots_.size());
    for (auto& root : scene.roots_)
        roots.push_back(root.get());
    RunActivationBatch(roots);
    for (auto& listener : sceneChanged_)
        try
        {
            listener(previous, scene);
        }
        catch (...)
        {
            Log::Exception(std::current_exception(), "active-scene-changed listener");
        }
    if (load.done) awaitingStart_.push_back(std::move(load.done));
}

void World::Quit()
{
    if (quitting_) return;
    if (inFrame_)
    {
        quitRequested_ = true;
        return;
    }
    Notify([](Component* c) { c->OnApplicationQuit(); });
    quitting_ = true;
    routines_.Clear();
    for (std::size_t i = scenes_.size(); i-- > 0;)
        TearDownScene(*scenes_[i]);
    for (std::size_t i = 0; i < systems_.size(); ++i)
        try
        {
            systems_[i]->OnQuit();
        }
        catch (...)
        {
            Log::Exception(std::current_exception(), "quit notification");
        }
}

} // namespace Engine
