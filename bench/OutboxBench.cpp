// The stand-in SDKs' outbox on the frame path: one analytics event with five parameters recorded
// as the analytics library sends it (event built, recorded, its action run), the lines written to
// the file a frame's worth at a time as at frame end (no fsync); and a readiness query asked every
// frame, whose repeats collapse into one line and must allocate nothing; and a button's haptic
// pulse, recorded by the headless haptics device and sent to its outbox, which must allocate
// nothing once the outbox's buffer has grown to a frame's worth.

#include "bench/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"
#include "sdk/StandIns.h"
#include "sdk/deltadna/DDNA.h"
#include "sdk/max/MaxSdk.h"

#include <benchmark/benchmark.h>

namespace
{

struct Run
{
    Run()
    {
        Engine::Outboxes::For(world).SetFolder(folder / "sent");
        const Sdk::StandInScript script; // a named default: g++ 12 misreads the temporary
        Sdk::StandIns::Install(world, script);
    }
    Engine::TestFolder folder;
    Engine::World world;
};

void RecordEventWithFiveParameters(benchmark::State& state)
{
    Run run;
    DeltaDNA::DDNA& ddna = DeltaDNA::DDNA::Instance();
    ddna.StartSDK(DeltaDNA::Configuration{});
    Engine::Outboxes& outboxes = Engine::Outboxes::For(run.world);
    int inFrame = 0;
    for (auto _ : state)
    {
        ddna.RecordEvent(DeltaDNA::GameEvent("levelChoice")
                             .AddParam("levelIndex", std::int32_t{12})
                             .AddParam("puzzleIndex", std::int32_t{3})
                             .AddParam("choiceIndex", std::int32_t{1})
                             .AddParam("correct", true)
                             .AddParam("timeTaken", 2.75f))
            .Run();
        if (++inFrame == 16) // a busy frame's worth, then the frame-end write
        {
            outboxes.FlushAll();
            inFrame = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RecordEventWithFiveParameters);

void CollapsedReadinessQuery(benchmark::State& state)
{
    Run run;
    const std::string unit = "rewardedAd";
    // The first line of the run of repeats, then the first repeat, which sizes the scratch line.
    MaxSdk::IsRewardedAdReady(unit);
    MaxSdk::IsRewardedAdReady(unit);
    const std::size_t before = Bench::allocations;
    for (auto _ : state)
        benchmark::DoNotOptimize(MaxSdk::IsRewardedAdReady(unit));
    const std::size_t made = Bench::allocations - before;
    state.counters["allocs"] = static_cast<double>(made);
    if (made != 0) state.SkipWithError("a collapsed query allocated");
}
BENCHMARK(CollapsedReadinessQuery);

void HapticPulseSent(benchmark::State& state)
{
    Run run;
    Engine::Haptics& haptics = Engine::Haptics::For(run.world);
    Engine::Outboxes& outboxes = Engine::Outboxes::For(run.world);
    // A pulse a frame, written at the frame's end; the first one sizes the buffer.
    haptics.PlayTransient(0.1f, 0.35f);
    outboxes.FlushAll();
    const std::size_t before = Bench::allocations;
    for (auto _ : state)
    {
        haptics.PlayTransient(0.1f, 0.35f);
        outboxes.FlushAll();
    }
    const std::size_t made = Bench::allocations - before;
    state.counters["allocs"] = static_cast<double>(made);
    state.SetItemsProcessed(state.iterations());
    if (made != 0) state.SkipWithError("a haptic pulse allocated");
}
BENCHMARK(HapticPulseSent);

} // namespace
