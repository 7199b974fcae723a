// Advancing many playing timelines per frame: each drives a position, a scale, an alpha and an
// activation track and crosses two signals per lap. Target: under 50 ns per timeline per frame.

#include "bench/Paired.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineSystem.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace Engine;

// Gives the alpha track a target that only stores the value, so the figures include the virtual
// call but no drawing work.
class Image : public Component, public IAlphaTarget
{
public:
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    float alpha = 1;
};

// Builds a 2 s lap. Position and alpha end on their first values, while scale jumps from 2 back to
// 1 at the wrap. The bare loop in BM_TimelineStepPaired repeats these keys and signal times by
// hand, so a change here must be made there too or the pair no longer compares like with like.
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
    // The signal handlers capture `this`, so the object must stay where it was built for as long
    // as its world runs.
    explicit Timelines(int count)
    {
        // One asset serves every director; only the playing state is separate per timeline.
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
        // Sets the frame delta that benches calling the system directly go on using, and keeps the
        // first frame's work out of the timed loop.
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
    // The invariant rate is count times iterations over the elapsed time, and the inversion turns
    // it into time per timeline: 1000 timelines stepped in 50 us read as 50 ns.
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

// The same 1,000 timelines paired with a bare loop doing the same work by hand on plain structs
// (loop the time, interpolate the keys of four tracks, test two signals), so that a busy machine
// slows both sides of a pair alike; "per_timeline_ns" is the engine side's median.
struct BareTimeline
{
    double time = 0;
    float position[3] = {};
    float scale[3] = {};
    float alpha = 0;
    bool active = false;
};

// Interpolates linearly in the first segment whose end is at or after `t`, and holds the last
// value beyond the last key. Key times must ascend strictly, or the division meets a zero or
// negative span. For the alpha keys at t = 1.75 the loop stops at k = 3, u is 0.5 and the result
// is 0.5.
template <int N> float Sample(const double (&at)[N], const float (&value)[N], double t)
{
    for (int k = 1; k < N; ++k)
        if (t <= at[k])
        {
            const double u = (t - at[k - 1]) / (at[k] - at[k - 1]);
            return static_cast<float>(value[k - 1] + (value[k] - value[k - 1]) * u);
        }
    return value[N - 1];
}

void BM_TimelineStepPaired(benchmark::State& state)
{
    constexpr int kCount = 1000;
    constexpr double kDelta = 1.0 / 64;
    Timelines scene(kCount);
    TimelineSystem& system = TimelineSystem::For(scene.world);
    std::vector<BareTimeline> bare(kCount);
    // The same start offsets as in Timelines, so both sides meet their signals equally spread.
    for (int i = 0; i < kCount; ++i)
        bare[static_cast<std::size_t>(i)].time = 2.0 * i / kCount;
    long bareSignals = 0;
    static constexpr double kPosAt[3] = {0, 1, 2};
    static constexpr float kPosX[3] = {0, 10, 0};
    static constexpr float kPosY[3] = {0, 5, 0};
    static constexpr double kScaleAt[2] = {0, 2};
    static constexpr float kScale[2] = {1, 2};
    static constexpr double kAlphaAt[4] = {0, 0.5, 1.5, 2};
    static constexpr float kAlpha[4] = {0, 1, 1, 0};
    auto bareStep = [&]
    {
        for (BareTimeline& b : bare)
        {
            const double previous = b.time;
            double t = previous + kDelta;
            const bool wrapped = t >= 2;
            if (wrapped) t = std::fmod(t, 2.0);
            // A step covers the times after `previous` up to and including `t`, so a signal
            // landing exactly on a step's end counts once. A wrapped step covers two pieces, the
            // end of the old lap and the start of the new: from 1.99 it ends near 0.0056, and
            // neither 0.5 nor 1.5 lies in it.
            for (double signal : {0.5, 1.5})
                if (wrapped ? (signal > previous || signal <= t) : (signal > previous && signal <= t))
                    ++bareSignals;
            b.time = t;
            b.position[0] = Sample(kPosAt, kPosX, t);
            b.position[1] = Sample(kPosAt, kPosY, t);
            b.position[2] = 0;
            const float sc = Sample(kScaleAt, kScale, t);
            b.scale[0] = b.scale[1] = b.scale[2] = sc;
            b.alpha = Sample(kAlphaAt, kAlpha, t);
            b.active = t >= 0 && t < 2;
        }
        // The sampled fields are written but never read, so the array's address is handed out to
        // keep the compiler from dropping those stores.
        benchmark::DoNotOptimize(bare.data());
    };
    Bench::PairedResult result;
    for (auto _ : state)
        result = Bench::RunPaired(
            200, 5, [&] { system.OnTimelines(); }, bareStep);
    benchmark::DoNotOptimize(scene.signals);
    benchmark::DoNotOptimize(bareSignals);
    Bench::Report(state, result);
    // The medians cover a step of all kCount timelines: 45000 ns becomes 45 ns each.
    state.counters["per_timeline_ns"] = result.medianEngineNs / kCount;
    state.counters["bare_per_timeline_ns"] = result.medianBareNs / kCount;
}
// One iteration is enough, as the repeating is left to RunPaired and a further iteration would
// only overwrite `result`.
BENCHMARK(BM_TimelineStepPaired)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
