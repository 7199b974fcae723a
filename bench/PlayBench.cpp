// The game played headless, release build: the application-wide context and the start scene from
// the shipped content, then parts 1 to 6 of act 1 opened one after the other the way the menu opens
// them, each played by the headless player (correct picks) until the level ends. The timed share
// is each part's own play: from the load request to the frame the level ends, so neither the
// start-up nor idle frames after a win count. Reported: simulated seconds per wall second
// ("x_realtime"), the same leaving out the frames that load a part scene ("x_realtime_play_frames",
// with the load frames' own time in "load_frame_ms") and the simulated frames ("frames"), which
// scripts/count-frame-instructions divides the same run's instruction count (callgrind) by. The store is the
// in-memory one: the durable store has a benchmark of its own.

#include "app/tokis/HeadlessPlayer.h"
#include "bench/GameStart.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RememberedFirst.h"
#include "engine/core/World.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/progression/ProgressionManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>
#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace
{

// Which frame loads a part scene is known only after it, so every frame up to the load is stamped. The
// processor's time-stamp counter costs a few instructions where the system clock costs some twenty,
// a good share of a frame as counted; its ticks are turned into seconds with the system clock's
// measure of the whole play.
inline std::uint64_t Stamp()
{
#if defined(__x86_64__)
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

constexpr double kStep = 1.0 / 60;
constexpr int kParts = 6;
constexpr int kMaxFramesPerPart = 60 * 600;

struct PlayStats
{
    std::int64_t frames = 0;
    int won = 0;
    std::uint64_t loadFrameStamps = 0; // Stamp() ticks of the frames that carried a scene load
    bool sceneChanged = false;
    bool secondLoad = false; // a part loaded a second scene
};

// The played share alone, kept out of line so callgrind can count just it (--toggle-collect).
[[gnu::noinline]] bool TokisPlayPart(Engine::World& world, int part, PlayStats& stats)
{
    auto* scenes = world.FindFirstActive<GameUI::GameSceneManager>();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    if (!scenes || !progression) return false;
    scenes->LoadPart(progression->GetPartData(part), 0);
    HeadlessPlayer player(PlayerStrategy::correct);
    Engine::AudioSystem& audio = Engine::AudioSystem::For(world);
    Engine::RememberedFirst<Gameplay::LevelManager> levels;
    // The level of the part before stays in its ended state until this part's scene replaces it.
    bool loaded = false;
    for (int i = 0; i < kMaxFramesPerPart; ++i)
    {
        stats.sceneChanged = false;
        // A part has one scene load: once it is behind, the frames need no stamps.
        const bool stamped = !loaded;
        const std::uint64_t start = stamped ? Stamp() : 0;
        world.Frame(kStep);
        if (stats.sceneChanged)
        {
            if (!stamped)
            {
                stats.secondLoad = true; // it would go untimed
                return false;
            }
            stats.loadFrameStamps += Stamp() - start;
        }
        ++stats.frames;
        player.Tick(world);
        audio.ClearPlayed(); // as the runner does, less its log lines
        loaded = loaded || stats.sceneChanged;
        auto* level = loaded ? levels.Get(world) : nullptr;
        if (level && level->LevelState() == Gameplay::LevelState::Engame)
        {
            stats.won += level->PlayerWon() ? 1 : 0;
            return true;
        }
    }
    return false;
}

void BM_PlayAct1Headless(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    std::int64_t frames = 0;
    double wall = 0;
    double loads = 0;
    for (auto _ : state)
    {
        Engine::MemoryLocalStore store;
        Engine::LocalStore::Scope installed(store);
        PlayStats stats; // outlives the world, whose scene-change listener counts into it
        Engine::World world;
        if (!Bench::StartGame(world, state)) return;
        for (int i = 0; i < 10; ++i)
            world.Frame(kStep);

        world.OnActiveSceneChanged([&stats](const std::string&, Engine::Scene&)
                                   { stats.sceneChanged = true; });
        auto start = std::chrono::steady_clock::now();
        const std::uint64_t startStamp = Stamp();
        for (int part = 0; part < kParts; ++part)
            if (!TokisPlayPart(world, part, stats))
            {
                state.SkipWithError(("part " + std::to_string(part + 1) +
                                     (stats.secondLoad ? " loaded a second scene" : " did not end"))
                                        .c_str());
                return;
            }
        std::chrono::duration<double> played = std::chrono::steady_clock::now() - start;
        const std::uint64_t playedStamps = Stamp() - startStamp;
        state.SetIterationTime(played.count());
        if (stats.won != kParts)
        {
            state.SkipWithError("a part was lost with correct picks");
            return;
        }
        frames = stats.frames;
        wall += played.count();
        if (playedStamps > 0)
            loads += played.count() * static_cast<double>(stats.loadFrameStamps) /
                     static_cast<double>(playedStamps);
        world.Quit();
    }
    const double simulated = static_cast<double>(frames) * kStep;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["simulated_s"] = simulated;
    state.counters["x_realtime"] = simulated * static_cast<double>(state.iterations()) / wall;
    // The same without the six frames that each read, build and wake a part scene.
    state.counters["x_realtime_play_frames"] =
        simulated * static_cast<double>(state.iterations()) / (wall - loads);
    state.counters["load_frame_ms"] = 1000 * loads / static_cast<double>(state.iterations()) / kParts;
}
BENCHMARK(BM_PlayAct1Headless)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
