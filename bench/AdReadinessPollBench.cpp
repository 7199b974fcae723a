// A screen asking every frame whether a rewarded ad is ready (the coin-claim button does) while
// none is: the ad manager over the MAX service and the stand-in SDK, whose load is on its way and
// does not fill. Each poll must allocate nothing and start no load after the first; the frames
// between polls are run outside the timing.

#include "ads/manager/AdManager.h"
#include "bench/AllocationCounter.h"
#include "bench/InstalledContent.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"
#include "sdk/StandIns.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace
{

void RewardedReadinessPollWhileLoading(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Engine::TestFolder folder;
    {
        Engine::World world;
        Engine::Outboxes::For(world).SetFolder(folder.Path() / "sent");
        Sdk::StandInScript script;
        Sdk::MaxRewardedPhase slow;
        slow.loadSeconds = 1e6; // on its way for the whole run
        script.max.rewarded = {slow};
        Sdk::StandIns::Install(world, script);
        if (std::string error; !Bench::UseInstalledContent(world, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        auto* manager = world.CreateObject("AdManager")->AddComponent<Norvale::Ads::AdManager>();
        if (!manager->AreAdsReady())
        {
            state.SkipWithError("the ad manager did not set up");
            return;
        }
        const std::string placement; // the facade's empty placement
        // Warm: the first poll's query line, then a repeat, which sizes the outbox's scratch line.
        for (int i = 0; i < 3; ++i)
        {
            benchmark::DoNotOptimize(
                manager->CanPlayAd(Norvale::Ads::AdType::RewardedVideo, placement, true));
            world.Frame(1.0 / 64);
        }
        std::size_t allocations = 0;
        int inFrame = 0;
        bool ready = false;
        for (auto _ : state)
        {
            const std::size_t before = Bench::allocations;
            ready |= manager->CanPlayAd(Norvale::Ads::AdType::RewardedVideo, placement, true);
            allocations += Bench::allocations - before;
            if (++inFrame == 64)
            {
                state.PauseTiming();
                world.Frame(1.0 / 64);
                inFrame = 0;
                state.ResumeTiming();
            }
        }
        Engine::Outboxes::For(world).FlushAll(true);
        int loads = 0;
        std::ifstream in(folder.Path() / "sent" / "max.jsonl");
        for (std::string line; std::getline(in, line);)
            loads += line.find(R"("call":"LoadRewardedAd")") != std::string::npos;
        state.counters["allocs"] = static_cast<double>(allocations);
        state.counters["loads"] = loads;
        if (ready) state.SkipWithError("an ad became ready");
        if (allocations != 0) state.SkipWithError("a poll allocated");
        if (loads != 1) state.SkipWithError("a poll asked for another load");
    }
    Engine::Log::SetConsole(true);
}
BENCHMARK(RewardedReadinessPollWhileLoading);

} // namespace
