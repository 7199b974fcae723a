#include "engine/di/SceneBinding.h"

#include "engine/core/Log.h"
#include "engine/di/BindingText.h"
#include "engine/di/LiveComponents.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneContext.h"

#include <algorithm>
#include <fmt/format.h>

namespace Engine::DI
{
namespace
{

// The live components of a scene in scene order, listed once for the context search and the
// injection both; `stamp` is the world's tree stamp when it was listed.
struct LiveList
{
    std::vector<Component*> components;
    std::uint64_t stamp = 0;
};

struct ContextState
{
    explicit ContextState(World& world) : root(world, nullptr, "the root context") {}
    DiContainer root;
    DiContainer* project = nullptr;
    bool attempted = false;
    bool lateContextReported = false;
    std::string error;
    LiveList liveScratch;
};

std::string Where(const std::vector<Component*>& contexts)
{
    std::vector<std::string> names;
    for (Component* c : contexts)
        names.push_back(fmt::format("'{}'", ObjectPath(c->gameObject())));
    return Join(names, ", ");
}

// Lists the scene's live components and answers those that are a T (its contexts), in that order:
// one walk for both, as each component is met once.
template <class T> std::vector<T*> ListLive(World& world, const Scene& scene, LiveList& live)
{
    TypeQuery& query = TypeQueryOf<T>();
    std::vector<T*> found;
    live.components.clear();
    ForEachLiveComponent(scene,
                         [&](Component* c)
                         {
                             live.components.push_back(c);
                             if (std::ptrdiff_t at = query.OffsetIn(c, c->typeId()); at != TypeQuery::kNotA)
                                 found.push_back(AdjustTo<T>(c, at));
                         });
    live.stamp = world.TreeStamp();
    return found;
}

// The walk of ForEachLiveComponent from just after `after`: what it meets before is passed over
// (destroy-marked subtrees included, as `after` may have been marked since).
template <class F> void WalkAfter(GameObject* object, Component*& after, F& f)
{
    if (!after && object->IsDestroyMarked()) return;
    for (std::size_t i = 0; i < object->componentCount(); ++i)
    {
        Component* c = object->component(i);
        if (after)
        {
            if (c == after) after = nullptr;
        }
        else if (!c->IsDead())
            f(c);
    }
    for (std::size_t i = 0; i < object->childCount(); ++i)
        WalkAfter(object->child(i), after, f);
}

// Injects every component of the scene but `skip`, in scene order. From the list while the trees
// stay as listed; once an installer or an injection made or moved something, the rest is walked
// live from where the list stood.
void InjectScene(World& world, const Scene& scene, DiContainer& container,
                 const std::vector<Component*>& skip, const LiveList& live, std::vector<std::string>& errors)
{
    auto inject = [&](Component* c)
    {
        // Most components inject nothing: their type id answers that.
        if (const InjectableType* type = InjectableRegistry::Find(*c))
            if (std::find(skip.begin(), skip.end(), c) == skip.end())
                container.TryInjectAs(*c, *type, errors);
    };
    if (world.TreeStamp() != live.stamp)
    {
        ForEachLiveComponent(scene, inject);
        return;
    }
    for (std::size_t i = 0; i < live.components.size(); ++i)
    {
        Component* c = live.components[i];
        if (!c->IsDead()) inject(c);
        if (world.TreeStamp() != live.stamp && i + 1 < live.components.size())
        {
            Component* after = c;
            for (std::size_t r = 0; r < scene.rootCount(); ++r)
                WalkAfter(scene.root(r), after, inject);
            return;
        }
    }
}

template <class T> std::vector<Component*> AsComponents(const std::vector<T*>& list)
{
    return std::vector<Component*>(list.begin(), list.end());
}

} // namespace

DiContainer& RootContainer(World& world)
{
    return world.Service<ContextState>().root;
}

bool BuildProjectContext(World& world, std::string& error)
{
    ContextState& state = world.Service<ContextState>();
    if (state.attempted)
    {
        // A project context made after the first build would otherwise be ignored without a word.
        if (state.project == &state.root && !state.lateContextReported)
            for (ProjectContext* late : LiveComponentsIn<ProjectContext>(world.persistentScene()))
                if (!late->container())
                {
                    state.lateContextReported = true;
                    Log::Error("The project context on '{0}' came after the project context was built, "
                               "without it; it is not used",
                               ObjectPath(late->gameObject()));
                }
        error = state.error;
        return state.project != nullptr;
    }
    state.attempted = true;
    Scene& persistent = world.persistentScene();
    LiveList live;
    std::vector<ProjectContext*> contexts = ListLive<ProjectContext>(world, persistent, live);
    std::vector<std::string> errors;
    DiContainer* container = &state.root;
    std::vector<Component*> installers;
    if (contexts.size() > 1)
        errors.push_back(fmt::format("the persistent objects hold {} project contexts ({}); there is one",
                                     contexts.size(), Where(AsComponents(contexts))));
    else if (contexts.size() == 1)
    {
        if (contexts[0]->Install(state.root, "the project context", errors))
            container = contexts[0]->container();
        installers = contexts[0]->LiveInstallers();
    }
    if (errors.empty()) InjectScene(world, persistent, *container, installers, live, errors);
    if (!errors.empty())
    {
        state.error = fmt::format("project context: {}", Join(errors));
        error = state.error;
        return false;
    }
    state.project = container;
    return true;
}

DiContainer& ProjectContainer(World& world)
{
    std::string error;
    if (!BuildProjectContext(world, error)) throw BindingError(error);
    return *world.Service<ContextState>().project;
}

bool BindScene(World& world, Scene& scene, std::string& error)
{
    std::string projectError;
    if (!BuildProjectContext(world, projectError))
    {
        error = projectError;
        return false;
    }
    DiContainer& project = *world.Service<ContextState>().project;
    ContextState& state = world.Service<ContextState>();
    LiveList live = std::move(state.liveScratch); // kept between loads, unless a bind inside took it
    std::vector<SceneContext*> contexts = ListLive<SceneContext>(world, scene, live);
    std::vector<std::string> errors;
    DiContainer* container = &project;
    std::vector<Component*> installers;
    if (contexts.size() > 1)
        errors.push_back(fmt::format("scene '{}' holds {} scene contexts ({}); a scene has one", scene.name(),
                                     contexts.size(), Where(AsComponents(contexts))));
    else if (contexts.size() == 1)
    {
        contexts[0]->Install(project, "the scene context of '" + scene.name() + "'", errors);
        container = contexts[0]->container();
        installers = contexts[0]->LiveInstallers();
    }
    // Injecting after a failed install would only repeat its consequences as missing bindings.
    if (errors.empty()) InjectScene(world, scene, *container, installers, live, errors);
    if (live.components.capacity() > state.liveScratch.components.capacity())
        state.liveScratch = std::move(live);
    if (!errors.empty())
    {
        error = Join(errors);
        return false;
    }
    return true;
}

} // namespace Engine::DI
