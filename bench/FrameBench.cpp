// A frame of 10,000 components with empty updates beside a bare loop of virtual calls over the
// same objects, measured in pairs (Paired.h); and 1,000 live routines resumed per frame.

#include "bench/Paired.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

int gSink = 0;

class Empty : public Engine::Component
{
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

constexpr int kComponents = 10000;

// The whole frame loop (every step, empty but for the updates) against the updates alone.
void BM_FrameOf10kEmptyUpdatesPaired(benchmark::State& state)
{
    Engine::World world;
    std::vector<Engine::Component*> components;
    for (int i = 0; i < kComponents; ++i)
        components.push_back(world.CreateObject("o")->AddComponent<Empty>());
    world.Frame(1.0 / 60); // starts
    Bench::PairedResult result;
    for (auto _ : state)
        result = Bench::RunPaired(
            200, 5, [&] { world.Frame(1.0 / 60); },
            [&]
            {
                for (Engine::Component* c : components)
                    c->Update();
            });
    Bench::Report(state, result);
    state.counters["per_component_ns"] = result.medianEngineNs / kComponents;
}
BENCHMARK(BM_FrameOf10kEmptyUpdatesPaired)->Iterations(1)->Unit(benchmark::kMillisecond);

class Spinner : public Engine::Component
{
};

Engine::Routine Forever()
{
    while (true)
    {
        ++gSink;
        co_await Engine::WaitFrame();
    }
}

void BM_Resume1000Routines(benchmark::State& state)
{
    Engine::World world;
    auto* owner = world.CreateObject("o")->AddComponent<Spinner>();
    for (int i = 0; i < 1000; ++i)
        owner->StartRoutine(Forever());
    world.Frame(1.0 / 60);
    for (auto _ : state)
        world.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Resume1000Routines);

} // namespace
