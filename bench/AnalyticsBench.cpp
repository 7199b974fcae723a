// The analytics library on the game's paths: one game event with three parameters sent through the
// game's facade to the three analytics stand-ins (built, dispatched, recorded; the outbox written a
// frame's worth at a time, no fsync), and an idle frame with the analytics manager and its debug
// overlay present, which must allocate nothing.

#include "analytics/AnalyticsDebugMenu.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/testing/AnalyticsRig.h"
#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"
#include "game/services/AnalyticsManager.h"
#include "sdk/StandIns.h"
#include "utility/privacy/TrackingConsent.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr double kFrame = 1.0 / 64;

// A world whose analytics start-up has run, as after the splash scene.
struct Started
{
    Started()
    {
        Engine::Log::SetConsole(false);
        Norvale::Analytics::Testing::ResetAnalyticsState();
        Engine::Outboxes::For(world).SetFolder(folder / "sent");
        const Sdk::StandInScript script; // a named default: g++ 12 misreads the temporary
        Sdk::StandIns::Install(world, script);
        store.SetInt(Norvale::Utility::TrackingConsent::RESULT_PREF_KEY, 2);
        Engine::GameObject* o = world.CreateObject("Analytics");
        o->AddComponent<Norvale::Utility::TrackingConsent>();
        o->AddComponent<Norvale::Analytics::AnalyticsManager>();
        o->AddComponent<AnalyticsDebugMenu>();
        facade = world.CreateObject("Backend")->AddComponent<Backend::AnalyticsManager>();
        for (int i = 0; i < 600 && !Norvale::Analytics::AnalyticsManager::InitialisationComplete(); ++i)
            world.Frame(kFrame);
        for (int i = 0; i < 16; ++i) // Facebook's init answer, first GUI passes
            world.Frame(kFrame);
    }
    ~Started() { world.Quit(); }

    Engine::TestFolder folder;
    Engine::MemoryLocalStore store;
    Engine::LocalStore::Scope scope{store};
    Engine::World world;
    Backend::AnalyticsManager* facade = nullptr;
};

void GameEventToThreeServices(benchmark::State& state)
{
    Started run;
    if (!Norvale::Analytics::AnalyticsManager::InitialisationComplete()) state.SkipWithError("no start-up");
    Engine::Outboxes& outboxes = Engine::Outboxes::For(run.world);
    int inFrame = 0;
    int stage = 0;
    for (auto _ : state)
    {
        run.facade->SendEventLevelChoice(1, ++stage, 2);
        if (++inFrame == 16) // a busy frame's worth, then the frame-end write
        {
            outboxes.FlushAll();
            inFrame = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GameEventToThreeServices);

void IdleFrameWithTheManager(benchmark::State& state)
{
    Started run;
    for (int i = 0; i < 64; ++i)
        run.world.Frame(kFrame);
    const std::size_t before = Bench::allocations;
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        run.world.Frame(kFrame);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(Bench::allocations - before) / static_cast<double>(frames);
}
BENCHMARK(IdleFrameWithTheManager);

} // namespace
