#pragma once
// Benchmark set-up shared by the part-frame benchmarks: the application-wide context and a part from
// the shipped content, run until its first puzzle idles.

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/progression/ProgressionManager.h"

#include <filesystem>
#include <string>

namespace Bench
{

// The idling puzzle of the part at `partIndex`, or null with `error` set. `frame` runs each frame.
template <class F>
Gameplay::ChoicePuzzle* RunToFirstIdle(Engine::World& world, std::string& error, F frame, int partIndex = 0)
{
    world.Service<Engine::Application>().SetPersistentDataPath(std::filesystem::temp_directory_path());
    world.Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
    if (!Engine::DI::StartApplicationContext(world, "Context/ApplicationContext.template", error))
    {
        error = "the application context did not start: " + error;
        return nullptr;
    }
    world.Service<Engine::SceneManager>().LoadStartScene();
    frame();
    auto* scenes = world.FindFirstActive<GameUI::GameSceneManager>();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    if (!scenes || !progression)
    {
        error = "no scene manager or progression manager";
        return nullptr;
    }
    scenes->LoadPart(progression->GetPartData(partIndex), 0);
    for (int i = 0; i < 60 * 30; ++i)
    {
        frame();
        auto* manager = world.FindFirstActive<Gameplay::ChoicePartManager>();
        Gameplay::ChoicePuzzle* current = manager ? manager->CurrentPuzzle() : nullptr;
        if (current && current->ChoicePuzzleState() == Gameplay::ChoicePuzzleState::idle) return current;
    }
    error = "the first puzzle did not reach its idle";
    return nullptr;
}

} // namespace Bench
