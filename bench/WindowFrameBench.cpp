// A frame of the first part drawn in a 540 x 960 window with SDL's software renderer (the first
// puzzle idling: caption, music, looping idle timeline), beside a frame that only clears and
// presents. Run under a display (make bench starts it under xvfb-run). The two are timed in turn
// in one loop, each up to the end of its present (the software renderer draws its batch there);
// the figures are medians of each, and of the per-pair ratio. The drawn frames must not allocate.

#include "bench/AllocationCounter.h"
#include "bench/FirstPartIdle.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/render/GameWindow.h"
#include "engine/render/WindowPainter.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/localisation/LocalizationManager.h"
#include "game/progression/ProgressionManager.h"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr double kStep = 1.0 / 60;

double Median(std::vector<double>& v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void WindowPartFrame(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Engine::MemoryLocalStore store;
    Engine::LocalStore::Scope scope(store);
    Engine::World world;
    Engine::WindowSettings settings;
    settings.software = true;
    settings.vsync = false;
    std::string error;
    auto window = Engine::GameWindow::Open(settings, error);
    if (!window)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Engine::WindowPainter painter(world, *window, TOKIS_CONTENT_DIR);
        // Captions read in the current language, as the game's window shows them.
        painter.SetCaptionText(
            [&world, line = std::string()](const Engine::Caption& caption) mutable -> const std::string&
            {
                const auto* texts = world.FindFirstActive<LocalizationManager>();
                if (!texts) return caption.key;
                auto found = texts->localizationDictionary.find(caption.key);
                return found != texts->localizationDictionary.end() ? line.assign(found->second)
                                                                    : caption.key;
            });
        Gameplay::ChoicePuzzle* puzzle = Bench::RunToFirstIdle(world, error,
                                                               [&]
                                                               {
                                                                   world.Frame(kStep);
                                                                   painter.Draw();
                                                                   window->Present();
                                                               });
        if (!puzzle)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < 60 * 3; ++i) // a few laps of the idle: every text it shows is cached
        {
            world.Frame(kStep);
            painter.Draw();
            window->Present();
        }

        std::vector<double> drawn, bare, ratios;
        drawn.reserve(1 << 16);
        bare.reserve(1 << 16);
        ratios.reserve(1 << 16);
        std::size_t made = 0;
        using Clock = std::chrono::steady_clock;
        for (auto _ : state)
        {
            const std::size_t before = Bench::allocations;
            auto t0 = Clock::now();
            world.Frame(kStep);
            painter.Draw();
            window->Present();
            auto t1 = Clock::now();
            made += Bench::allocations - before;
            SDL_SetRenderDrawColor(window->renderer(), 0, 0, 0, 255);
            SDL_RenderClear(window->renderer());
            window->Present();
            auto t2 = Clock::now();
            if (drawn.size() < drawn.capacity())
            {
                double d = std::chrono::duration<double, std::milli>(t1 - t0).count();
                double b = std::chrono::duration<double, std::milli>(t2 - t1).count();
                drawn.push_back(d);
                bare.push_back(b);
                ratios.push_back(b > 0 ? d / b : 0);
            }
        }
        state.counters["frame_ms"] = Median(drawn);
        state.counters["clear_present_ms"] = Median(bare);
        state.counters["ratio"] = Median(ratios);
        state.counters["allocs"] = static_cast<double>(made);
        if (puzzle->ChoicePuzzleState() != Gameplay::ChoicePuzzleState::idle)
            state.SkipWithError("the puzzle left its idle during the run");
        else if (made != 0)
            state.SkipWithError("a steady-state drawn frame allocated");
    }
    world.Quit();
}

BENCHMARK(WindowPartFrame)->Unit(benchmark::kMillisecond);

} // namespace
