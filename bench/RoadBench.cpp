// The whole road played headless, release build, as the runner plays it: a first launch on a fresh
// data folder with the durable store, the start scene, then the road player and the headless player
// (correct picks) through all 18 parts in order until the game wraps to part 1. Parts 7-13 and
// 15-18 download from the packed content, so their loads carry the downloads. Reported: simulated
// seconds per wall second of all frames ("x_realtime") and of the play frames alone, leaving out the
// frames that carry a scene load, a part load in flight or a store write ("x_realtime_play_frames");
// beside it the wall time of each kind of frame per road ("load_ms", "download_ms" for the loads
// of downloadable parts, "save_ms"; a frame may count in more than one).

#include "app/tokis/HeadlessPlayer.h"
#include "app/tokis/RoadPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/CatalogContentService.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/SqliteLocalStore.h"
#include "game/core/GameSceneManager.h"
#include "game/progression/ProgressionManager.h"
#include "sdk/StandIns.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

constexpr double kStep = 1.0 / 60;
constexpr int kParts = 18;
constexpr std::int64_t kMaxFrames = 60LL * 600 * kParts;

// The durable store, noting whether a frame wrote to it.
class WriteNotingStore final : public Engine::ILocalStore
{
public:
    explicit WriteNotingStore(std::filesystem::path file) : store_(std::move(file)) {}
    bool wrote = false;

    int GetInt(std::string_view key, int d) override { return store_.GetInt(key, d); }
    float GetFloat(std::string_view key, float d) override { return store_.GetFloat(key, d); }
    std::string GetString(std::string_view key, std::string_view d) override
    {
        return store_.GetString(key, d);
    }
    void SetInt(std::string_view key, int v) override { wrote = true, store_.SetInt(key, v); }
    void SetFloat(std::string_view key, float v) override { wrote = true, store_.SetFloat(key, v); }
    void SetString(std::string_view key, std::string_view v) override
    {
        wrote = true, store_.SetString(key, v);
    }
    bool HasKey(std::string_view key) override { return store_.HasKey(key); }
    void DeleteKey(std::string_view key) override { wrote = true, store_.DeleteKey(key); }
    void DeleteAll() override { wrote = true, store_.DeleteAll(); }

private:
    Engine::SqliteLocalStore store_;
};

bool Downloadable(int part)
{
    return (part >= 6 && part <= 12) || part >= 14;
}

struct RoadStats
{
    std::int64_t frames = 0;
    double wall = 0;
    double play = 0;
    double load = 0;
    double download = 0;
    double save = 0;
};

// False with `error` set when the road did not wrap to part 1.
bool PlayRoad(const std::filesystem::path& folder, RoadStats& stats, std::string& error)
{
    WriteNotingStore store(folder / "prefs.db");
    Engine::LocalStore::Scope installed(store);
    bool sceneChanged = false; // outlives the world, whose listener sets it
    Engine::World world;
    world.Service<Engine::Application>().SetPersistentDataPath(folder);
    Engine::Outboxes::For(world).SetFolder(folder / "sent");
    Sdk::StandInScript script; // as the runner holds it, for the stand-ins' whole run
    Sdk::StandIns::Install(world, script);
    world.Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
    world.Service<Engine::Content>().catalogService()->SetCatalogUrl(
        std::string("file://") + TOKIS_REMOTE_CONTENT_DIR + "/catalog.json");
    if (!Engine::DI::StartApplicationContext(world, "Context/ApplicationContext.template", error))
    {
        error = "the application context did not start: " + error;
        return false;
    }
    world.OnActiveSceneChanged([&sceneChanged](const std::string&, Engine::Scene&) { sceneChanged = true; });
    world.Service<Engine::SceneManager>().LoadStartScene();
    HeadlessPlayer player(PlayerStrategy::correct);
    RoadPlayer road;
    int highestPart = 0;
    for (std::int64_t i = 0; i < kMaxFrames; ++i)
    {
        auto* scenes = world.FindFirstActive<GameUI::GameSceneManager>();
        auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
        const int part = progression ? progression->CurrentPartIndex() : 0;
        const bool loadingBefore = scenes && scenes->PartLoadInFlight();
        sceneChanged = false;
        store.wrote = false;
        const auto start = std::chrono::steady_clock::now();
        world.Frame(kStep);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++stats.frames;
        scenes = world.FindFirstActive<GameUI::GameSceneManager>();
        const bool loading = loadingBefore || (scenes && scenes->PartLoadInFlight()) || sceneChanged;
        stats.wall += took;
        if (loading) stats.load += took;
        if (loading && Downloadable(part)) stats.download += took;
        if (store.wrote) stats.save += took;
        if (!loading && !store.wrote) stats.play += took;
        player.Tick(world);
        road.Tick(world);
        Engine::AudioSystem::For(world).ClearPlayed();
        progression = world.FindFirstActive<Progression::ProgressionManager>();
        const int now = progression ? progression->CurrentPartIndex() : 0;
        if (now > highestPart) highestPart = now;
        if (highestPart == kParts - 1 && now == 0)
        {
            world.Quit();
            return true;
        }
    }
    error = "the road did not wrap to part 1; it reached part index " + std::to_string(highestPart);
    return false;
}

void BM_PlayAllPartsHeadless(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    RoadStats total;
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tokis-road-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
        {
            state.SkipWithError("no temporary data folder");
            return;
        }
        const std::filesystem::path folder(pattern);
        RoadStats stats;
        std::string error;
        const bool wrapped = PlayRoad(folder, stats, error);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        if (!wrapped)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(stats.wall);
        frames = stats.frames;
        total.wall += stats.wall;
        total.play += stats.play;
        total.load += stats.load;
        total.download += stats.download;
        total.save += stats.save;
    }
    const double runs = static_cast<double>(state.iterations());
    const double simulated = static_cast<double>(frames) * kStep;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["simulated_s"] = simulated;
    state.counters["x_realtime"] = simulated * runs / total.wall;
    state.counters["x_realtime_play_frames"] = simulated * runs / total.play;
    state.counters["load_ms"] = 1000 * total.load / runs;
    state.counters["download_ms"] = 1000 * total.download / runs;
    state.counters["save_ms"] = 1000 * total.save / runs;
}
BENCHMARK(BM_PlayAllPartsHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
