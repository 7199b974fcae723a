#pragma once
// The shipped content for benchmarks as the runner reads it: the content folder's path, its files
// from the build's pack.

#include "engine/core/World.h"
#include "engine/data/Resources.h"

#include <string>

namespace Bench
{

// False with `error` when the pack cannot be read.
inline bool UseInstalledContent(Engine::World& world, std::string& error)
{
    Engine::Resources& resources = world.Service<Engine::Resources>();
    resources.SetContentRoot(TOKIS_CONTENT_DIR);
    return resources.OpenContentPack(TOKIS_CONTENT_PACK, error);
}

} // namespace Bench
