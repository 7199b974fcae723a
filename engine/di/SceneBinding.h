#pragma once
// Context builds at scene load. The chain of containers is: the root (empty unless engine code binds
// there), the project context's container, then one per scene with a SceneContext.
//
// A scene's binding: its SceneContext (at most one; none: its components are injected from the
// project container) installs, each installer injected from the project container first, then
// every other component of the scene is injected, inactive objects included, before any wake.
// SceneSource::Bind implementations call BindScene.

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/DiContainer.h"

#include <string>

namespace Engine::DI
{

DiContainer& RootContainer(World& world);

// Builds the project context from the ProjectContext on the persistent objects (none: the root
// stands in for it) and injects every other component of the persistent scene. Runs once; later
// calls answer the first outcome. The persistent objects should be built with World::BuildDetached
// and activated after this, so that nothing wakes before it is injected.
bool BuildProjectContext(World& world, std::string& error);
// The project context's container, built on first use. Throws BindingError if the build failed.
DiContainer& ProjectContainer(World& world);

// Builds the scene's context and injects the scene. False with every problem in `error`, each
// naming scene, object, component, field and type.
bool BindScene(World& world, Scene& scene, std::string& error);

} // namespace Engine::DI
