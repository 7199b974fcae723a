// Advancing many playing timelines per frame: each drives a position, a scale, an alpha and an
// activation track and crosses two signals per lap. Target: under 50 ns per timeline per frame.

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineSystem.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

using namespace Engine;

class Image : public Component, public IAlphaTarget
{
public:
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    float alpha = 1;
};

std::shared_ptr<const TimelineAsset> MakeAsset()
{
    auto asset = std::make_shared<TimelineAsset>();
    asset->duration = 2;
    asset->tracks.push_back(
        {TrackKind::Position, "target", {}, {{0, {0, 0, 0}}, {1, {10, 5, 0}}, {2, {0, 0, 0}}}, {}});
    asset->tracks.push_back({TrackKind::Scale, "target", {}, {{0, {1, 1, 1}}, {2, {2, 2, 2}}}, {}});
    asset->tracks.push_back({TrackKind::Alpha, "target", {}, {}, {{0, 0}, {0.5, 1}, {1.5, 1}, {2, 0}}});
    asset->tracks.push_back({TrackKind::Activation, "target", {{0, 2}}, {}, {}});
    asset->signals = {{0.5, "a"}, {1.5, "b"}};
    return asset;
}

struct Timelines
{
    explicit Timelines(int count)
    {
        auto asset = MakeAsset();
        for (int i = 0; i < count; ++i)
        {
            GameObject* target = world.CreateObject("target");
            target->AddComponent<Image>();
            auto* d = world.CreateObject("director")->AddComponent<PlayableDirector>();
            d->wrapMode = WrapMode::Loop;
            d->SetAsset(asset);
            d->Bind("target", target);
            d->BindSignal("a", [this] { ++signals; });
            d->BindSignal("b", [this] { ++signals; });
            // Spread over the lap, so signals fall in different frames.
            d->SetTime(2.0 * i / count);
            d->Play();
        }
        world.Frame(1.0 / 64);
    }
    World world;
    long signals = 0;
};

void BM_TimelineStep(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    Timelines scene(count);
    TimelineSystem& system = TimelineSystem::For(scene.world);
    for (auto _ : state)
        system.OnTimelines(); // the frame's delta stays 1/64 s
    benchmark::DoNotOptimize(scene.signals);
    state.counters["per_timeline"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimelineStep)->Arg(1000);

// The same inside whole frames, for the frame loop's share.
void BM_FrameWithTimelines(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    Timelines scene(count);
    for (auto _ : state)
        scene.world.Frame(1.0 / 64);
    state.counters["per_timeline"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithTimelines)->Arg(1000);

} // namespace
