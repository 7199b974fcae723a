// A frame of a part scene in play: the application-wide context and the first part loaded from the
// shipped content, its first puzzle idling (looping idle timeline, music playing). This is the
// game's steady state, so a frame must not allocate; the program counts heap allocations and
// fails the benchmark when its frames make any.

#include "bench/AllocationCounter.h"
#include "bench/FirstPartIdle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/progression/ProgressionManager.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace
{

constexpr double kStep = 1.0 / 60;

void IdlePartFrame(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Engine::MemoryLocalStore store;
    Engine::LocalStore::Set(&store);
    {
        Engine::World world;
        std::string error;
        // Until the first puzzle idles, then a few laps of its idle timeline.
        Gameplay::ChoicePuzzle* puzzle = Bench::RunToFirstIdle(world, error, [&] { world.Frame(kStep); });
        if (!puzzle)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < 60 * 5; ++i)
            world.Frame(kStep);

        const std::size_t before = Bench::allocations;
        for (auto _ : state)
            world.Frame(kStep);
        const std::size_t made = Bench::allocations - before;

        state.counters["allocs"] = static_cast<double>(made);
        if (puzzle->ChoicePuzzleState() != Gameplay::ChoicePuzzleState::idle)
            state.SkipWithError("the puzzle left its idle during the run");
        else if (made != 0)
            state.SkipWithError("a steady-state frame allocated");
        world.Quit();
    }
    Engine::LocalStore::Set(nullptr);
}

BENCHMARK(IdlePartFrame);

} // namespace
