#pragma once
// Engine-vs-bare comparisons measured side by side: each pair runs the engine case and the bare
// case back to back (alternating which goes first), and the figure is the median of the per-pair
// ratios with its spread (10th and 90th percentile), so load that comes and goes on a shared
// machine hits both sides of a pair alike.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <vector>

namespace Bench
{

struct PairedResult
{
    double medianRatio = 0;
    double p10Ratio = 0;
    double p90Ratio = 0;
    double medianEngineNs = 0; // per call of the engine case
    double medianBareNs = 0;
};

// `engine` and `bare` each run one round of the measured work; each side of a pair runs `rounds`
// of them.
template <class E, class B> PairedResult RunPaired(int pairs, int rounds, E&& engine, B&& bare)
{
    using Clock = std::chrono::steady_clock;
    auto time = [rounds](auto& f)
    {
        auto start = Clock::now();
        for (int i = 0; i < rounds; ++i)
            f();
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / rounds;
    };
    std::vector<double> ratios;
    std::vector<double> engineNs;
    std::vector<double> bareNs;
    for (int p = 0; p < pairs; ++p)
    {
        double e = 0;
        double b = 0;
        if (p % 2 == 0)
        {
            e = time(engine);
            b = time(bare);
        }
        else
        {
            b = time(bare);
            e = time(engine);
        }
        ratios.push_back(e / b);
        engineNs.push_back(e);
        bareNs.push_back(b);
    }
    auto at = [](std::vector<double> v, double q)
    {
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
    };
    return {at(ratios, 0.5), at(ratios, 0.1), at(ratios, 0.9), at(engineNs, 0.5), at(bareNs, 0.5)};
}

inline void Report(benchmark::State& state, const PairedResult& r)
{
    state.counters["ratio_median"] = r.medianRatio;
    state.counters["ratio_p10"] = r.p10Ratio;
    state.counters["ratio_p90"] = r.p90Ratio;
    state.counters["engine_ns"] = r.medianEngineNs;
    state.counters["bare_ns"] = r.medianBareNs;
}

} // namespace Bench
