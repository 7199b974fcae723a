#pragma once
// Start-up of the injection container for a run: the application-wide context is built once, from
// a template file of the objects that serve the whole run (made persistent), before the start
// scene; every scene loaded afterwards is injected through its own context, which falls back to it.

#include "engine/core/World.h"

#include <string>
#include <string_view>

namespace Engine::DI
{

// `contextTemplate` is relative to the content folder ("Context/ApplicationContext.template").
// False with the reason in `error` when the file is bad or a binding fails; nothing of it then runs.
bool StartApplicationContext(World& world, std::string_view contextTemplate, std::string& error);

} // namespace Engine::DI
