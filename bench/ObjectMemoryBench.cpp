// The memory of a part's objects and components, made as a scene build makes them and freed as its
// teardown frees them: the engine's pooled blocks (BlockPool.h) against the global allocator, paired
// and interleaved. The mix is a part scene's: about 60 objects with their component lists and 150
// components of the engine's common types.

#include "Paired.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>
#include <new>
#include <utility>
#include <vector>

namespace
{

using namespace Engine;

std::vector<std::size_t> PartSizes()
{
    const std::pair<std::size_t, int> mix[] = {
        {sizeof(GameObject), 63},    {3 * sizeof(void*), 63}, // each object's component list
        {sizeof(RectTransform), 34}, {sizeof(Image), 22},          {sizeof(PlayableDirector), 11},
        {sizeof(Button), 8},         {sizeof(Animator), 6},        {sizeof(Text), 6},
        {sizeof(AudioSource), 4},    {sizeof(Component) + 64, 55}, // the game's own, smaller ones
    };
    std::vector<std::size_t> sizes;
    // Interleaved as a build makes them, round by round over the mix.
    for (int round = 0; round < 63; ++round)
        for (const auto& [size, count] : mix)
            if (round < count) sizes.push_back(size);
    return sizes;
}

void BM_PartObjectMemory(benchmark::State& state)
{
    const std::vector<std::size_t> sizes = PartSizes();
    std::vector<void*> blocks(sizes.size());
    auto pooled = [&]
    {
        for (std::size_t i = 0; i < sizes.size(); ++i)
            blocks[i] = PooledNew(sizes[i]);
        benchmark::DoNotOptimize(blocks.data());
        for (std::size_t i = 0; i < sizes.size(); ++i)
            PooledDelete(blocks[i], sizes[i]);
    };
    auto global = [&]
    {
        for (std::size_t i = 0; i < sizes.size(); ++i)
            blocks[i] = ::operator new(sizes[i]);
        benchmark::DoNotOptimize(blocks.data());
        for (std::size_t i = 0; i < sizes.size(); ++i)
            ::operator delete(blocks[i], sizes[i]);
    };
    for (auto _ : state)
        Bench::Report(state, Bench::RunPaired(200, 20, pooled, global));
    state.counters["blocks"] = static_cast<double>(sizes.size());
}
BENCHMARK(BM_PartObjectMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
