#pragma once
// The game's start for benchmarks that play the shipped content: the application-wide context and
// the start scene (loaded in the next frame), as the runner starts them, with the SDK stand-ins
// installed and the packed content as the catalogue's origin, so the services the game talks to
// answer as they do in a run.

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
    world.Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
    world.Service<Engine::Content>().catalogService()->SetCatalogUrl(
        std::string("file://") + TOKIS_REMOTE_CONTENT_DIR + "/catalog.json");
    std::string error;
    if (!Engine::DI::StartApplicationContext(world, "Context/ApplicationContext.template", error))
    {
        state.SkipWithError(("the application context did not start: " + error).c_str());
        return false;
    }
    world.Service<Engine::SceneManager>().LoadStartScene();
    return true;
}

} // namespace Bench
