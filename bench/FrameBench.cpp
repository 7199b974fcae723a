// A frame of 10,000 components with empty updates, beside a bare loop of virtual calls over the
// same objects; and 1,000 live routines resumed per frame.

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

void BM_FrameOf10kEmptyUpdates(benchmark::State& state)
{
    Engine::World world;
    for (int i = 0; i < kComponents; ++i)
        world.CreateObject("o")->AddComponent<Empty>();
    world.Frame(1.0 / 60); // starts
    for (auto _ : state)
        world.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameOf10kEmptyUpdates);

void BM_BareVirtualLoopOver10k(benchmark::State& state)
{
    Engine::World world;
    std::vector<Engine::Component*> components;
    for (int i = 0; i < kComponents; ++i)
        components.push_back(world.CreateObject("o")->AddComponent<Empty>());
    for (auto _ : state)
        for (Engine::Component* c : components)
            c->Update();
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_BareVirtualLoopOver10k);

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
