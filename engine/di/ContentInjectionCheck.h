#pragma once
// The content checker's injection rule: every required injected field of every component of every
// scene and template resolves in its own context or above, the application-wide context included.

#include "engine/data/ContentChecker.h"

#include <string>

namespace Engine::DI
{

// `contextTemplate`: the application-wide context's file, relative to the content folder.
void AddInjectionChecks(ContentChecker& checker, std::string contextTemplate);

} // namespace Engine::DI
