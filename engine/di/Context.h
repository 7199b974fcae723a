#pragma once
// The base of the project and scene contexts: an ordered list of installers and, once built, the
// container they installed into. The container lives as long as the context component, so the
// context's object is never destroyed on its own (it goes with its scene).
//
// Authored as "DI.ProjectContext" or "DI.SceneContext": "installers", the ids of installer
// components in the order they run.

#include "engine/core/Component.h"
#include "engine/di/DiContainer.h"
#include "engine/di/MonoInstaller.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::DI
{

class Context : public Component
{
public:
    // Authored; run in this order.
    std::vector<Handle<MonoInstaller>> installers;

    template <class V> void Fields(V& v) { v("installers", installers); }

    // Null until built.
    DiContainer* container() const { return container_.get(); }

    // Makes the container under `parent`, then for each installer in list order: injects it from
    // `parent` and runs its InstallBindings. Problems are appended to `errors`; false when any.
    bool Install(DiContainer& parent, std::string containerName, std::vector<std::string>& errors);
    // The installers in the list that are alive, for callers that must not inject them twice.
    std::vector<Component*> LiveInstallers() const;

private:
    std::unique_ptr<DiContainer> container_;
};

} // namespace Engine::DI
