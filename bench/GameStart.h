#pragma once
// The game's start for benchmarks that play the shipped content: the application-wide context and
// the start scene (loaded in the next frame), as the runner starts them, with the SDK stand-ins
// installed, the installed content read from the build's pack and the packed downloadable content as
// the catalogue's origin, so the services the game talks to answer as they do in a run.

#include "bench/InstalledContent.h"
#include "engine/content/CatalogContentService.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "sdk/StandIns.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace Bench
{

// False (the benchmark skipped with the reason) when the context does not start.
inline bool StartGame(Engine::World& world, benchmark::State& state)
{
    world.Service<Engine::Application>().SetPersistentDataPath(std::filesystem::temp_directory_path());
    const Sdk::StandInScript script; // the stand-ins' defaults, as the runner has them
    Sdk::StandIns::Install(world, script);
    std::string error;
    if (!UseInstalledContent(world, error))
    {
        state.SkipWithError(error.c_str());
        return false;
    }
    world.Service<Engine::Content>().catalogService()->SetCatalogUrl(
        std::string("file://") + TOKIS_REMOTE_CONTENT_DIR + "/catalog.json");
    if (!Engine::DI::StartApplicationContext(world, "Context/ApplicationContext.template", error))
    {
        state.SkipWithError(("the application context did not start: " + error).c_str());
        return false;
    }
    world.Service<Engine::SceneManager>().LoadStartScene();
    return true;
}

} // namespace Bench
