#include "engine/di/SceneBinding.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/di/BindingText.h"
#include "engine/di/LiveComponents.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneContext.h"

#include <algorithm>

namespace Engine::DI
{
namespace
{

struct ContextState
{
    explicit ContextState(World& world) : root(world, nullptr, "the root context") {}
    DiContainer root;
    DiContainer* project = nullptr;
    bool attempted = false;
    bool lateContextReported = false;
    std::string error;
};

std::string Where(const std::vector<Component*>& contexts)
{
    std::vector<std::string> names;
    for (Component* c : contexts)
        names.push_back(fmt::format("'{}'", ObjectPath(c->gameObject())));
    return Join(names, ", ");
}

// Injects every component of the scene but `skip`, in scene order.
void InjectScene(const Scene& scene, DiContainer& container, const std::vector<Component*>& skip,
                 std::vector<std::string>& errors)
{
    ForEachLiveComponent(scene,
                         [&](Component* c)
                         {
                             if (std::find(skip.begin(), skip.end(), c) == skip.end())
                                 container.TryInject(*c, errors);
                         });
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
    std::vector<ProjectContext*> contexts = LiveComponentsIn<ProjectContext>(persistent);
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
    if (errors.empty()) InjectScene(persistent, *container, installers, errors);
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
    std::vector<SceneContext*> contexts = LiveComponentsIn<SceneContext>(scene);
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
    if (errors.empty()) InjectScene(scene, *container, installers, errors);
    if (!errors.empty())
    {
        error = Join(errors);
        return false;
    }
    return true;
}

} // namespace Engine::DI
