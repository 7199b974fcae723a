// A frame of a part scene in play: the application-wide context and the first part loaded from the
// shipped content, its first puzzle idling (looping idle timeline, music playing). This is the
// game's steady state, so a frame must not allocate; the program counts heap allocations and
// fails the benchmark when its frames make any.

#include "bench/AllocationCounter.h"
#include "bench/GameStart.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/progression/ProgressionManager.h"

#include <benchmark/benchmark.h>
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
        if (!Bench::StartGame(world, state)) return;
        world.Frame(kStep);
        auto* scenes = world.FindFirstActive<GameUI::GameSceneManager>();
        auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
        if (!scenes || !progression)
        {
            state.SkipWithError("no scene manager or progression manager");
            return;
        }
        scenes->LoadPart(progression->GetPartData(0), 0);

        // Until the first puzzle idles, then a few laps of its idle timeline.
        Gameplay::ChoicePuzzle* puzzle = nullptr;
        for (int i = 0; i < 60 * 30 && !puzzle; ++i)
        {
            world.Frame(kStep);
            auto* manager = world.FindFirstActive<Gameplay::ChoicePartManager>();
            Gameplay::ChoicePuzzle* current = manager ? manager->CurrentPuzzle() : nullptr;
            if (current && current->ChoicePuzzleState() == Gameplay::ChoicePuzzleState::idle)
                puzzle = current;
        }
        if (!puzzle)
        {
            state.SkipWithError("the first puzzle did not reach its idle");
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
