// Raising an event with a few member handlers: the per-frame path. It must not allocate, so
// this program counts heap allocations and fails a benchmark whose raises make any.

#include "bench/AllocationCounter.h"
#include "engine/core/Event.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

class Listener : public Engine::HandleTarget
{
public:
    void OnValue(int value) { benchmark::DoNotOptimize(sum += value); }
    long sum = 0;
};

void RaiseMemberHandlers(benchmark::State& state)
{
    std::vector<std::unique_ptr<Listener>> listeners;
    Engine::Event<int> event;
    for (int i = 0; i < state.range(0); ++i)
    {
        listeners.push_back(std::make_unique<Listener>());
        event.Add(listeners.back().get(), &Listener::OnValue);
    }

    const std::size_t before = Bench::allocations;
    for (auto _ : state)
        event.Raise(1);
    const std::size_t made = Bench::allocations - before;

    state.counters["allocs"] = static_cast<double>(made);
    if (made != 0) state.SkipWithError("a steady-state raise allocated");
}

BENCHMARK(RaiseMemberHandlers)->Arg(4)->Arg(static_cast<int>(Engine::Event<int>::kInlineHandlers));

} // namespace
