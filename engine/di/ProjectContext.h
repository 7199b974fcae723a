#pragma once
// The application-wide context: on a persistent object, built once before the start scene (see
// BuildProjectContext); every scene context falls back to it.

#include "engine/di/Context.h"

namespace Engine::DI
{

class ProjectContext : public Context
{
};

} // namespace Engine::DI
