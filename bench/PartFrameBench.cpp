// A frame of a part scene in play: the application-wide context and a part loaded from the shipped
// content, its first puzzle idling (looping idle timeline, music playing) with its option buttons
// shown. This is the game's steady state, so a frame must not allocate; the program counts heap
// allocations and fails the benchmark when its frames make any.

#include "bench/AllocationCounter.h"
#include "bench/FirstPartIdle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/ChoiceUI.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

constexpr double kStep = 1.0 / 60;

// `partIndex`'s first puzzle must show `buttons` option buttons.
void IdlePartFrame(benchmark::State& state, int partIndex, std::size_t buttons)
{
    Engine::Log::SetConsole(false);
    Engine::MemoryLocalStore store;
    Engine::LocalStore::Set(&store);
    {
        Engine::World world;
        std::string error;
        // Until the first puzzle idles, then a few laps of its idle timeline.
        Gameplay::ChoicePuzzle* puzzle = Bench::RunToFirstIdle(world, error, [&] { world.Frame(kStep); }, partIndex);
        if (!puzzle)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < 60 * 5; ++i)
            world.Frame(kStep);
        auto* ui = world.FindFirstActive<GameUI::ChoiceUI>();
        if (!ui || ui->buttonTemplateInstances.size() != buttons)
        {
            state.SkipWithError("the option buttons are not shown");
            return;
        }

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

// Part 1's first puzzle has two options; part 2's has three, the second premium.
BENCHMARK_CAPTURE(IdlePartFrame, FirstPartTwoOptions, 0, 2);
BENCHMARK_CAPTURE(IdlePartFrame, SecondPartThreeOptions, 1, 3);

} // namespace
