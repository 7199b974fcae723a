#pragma once
// A scene's context: one per scene, built when the scene loads (see BindScene); its lookups fall
// back to the project context, and it dies with the scene.

#include "engine/di/Context.h"

namespace Engine::DI
{

class SceneContext : public Context
{
};

} // namespace Engine::DI
