// KeyedLocalPrefs reads and writes beside the same calls made straight on the local store, in one
// run: each pair times a batch through the layer and a batch on the raw store, in alternating order,
// over the durable store the game uses (SQLite on a real disk folder beside this program) for
// writes and for reads. Reported: the median of the per-pair ratios (layer / raw).

#include "engine/platform/LocalStore.h"
#include "engine/platform/SqliteLocalStore.h"
#include "utility/data/KeyedLocalPrefs.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path Folder()
{
    fs::path dir = fs::read_symlink("/proc/self/exe").parent_path() / "KeyedLocalPrefsBench-data";
    fs::create_directories(dir);
    return dir;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Layer, class Raw> void Paired(benchmark::State& state, int batch, Layer layer, Raw raw)
{
    std::vector<double> ratios;
    double layerNs = 0, rawNs = 0;
    std::size_t round = 0;
    for (auto _ : state)
    {
        auto time = [&](auto& f)
        {
            const auto start = Clock::now();
            for (int i = 0; i < batch; ++i)
                f(round + i);
            return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        };
        double a, b;
        if (ratios.size() % 2 == 0)
        {
            a = time(layer);
            b = time(raw);
        }
        else
        {
            b = time(raw);
            a = time(layer);
        }
        round += batch;
        ratios.push_back(a / b);
        layerNs += a;
        rawNs += b;
    }
    state.counters["ratio_median"] = Median(ratios);
    state.counters["layer_ns_per_call"] = layerNs / double(ratios.size() * batch);
    state.counters["raw_ns_per_call"] = rawNs / double(ratios.size() * batch);
}

void KeyedLocalPrefsWriteIntVsRaw(benchmark::State& state)
{
    fs::remove(Folder() / "write.db");
    Engine::SqliteLocalStore store(Folder() / "write.db");
    Engine::LocalStore::Scope scope(store);
    Norvale::Utility::KeyedLocalPrefs& prefs = Norvale::Utility::KeyedLocalPrefs::Instance;
    Paired(
        state, 8,
        [&](std::size_t i) { benchmark::DoNotOptimize(prefs.WriteKey("NR_PRIV_CONSENT_RESULT", int(i))); },
        [&](std::size_t i) { Engine::LocalStore::Get().SetInt("NR_PRIV_CONSENT_RESULT", int(i)); });
}
BENCHMARK(KeyedLocalPrefsWriteIntVsRaw)->Unit(benchmark::kMillisecond)->Iterations(60);

void KeyedLocalPrefsReadVsRaw(benchmark::State& state)
{
    fs::remove(Folder() / "read.db");
    Engine::SqliteLocalStore store(Folder() / "read.db");
    Engine::LocalStore::Scope scope(store);
    store.SetInt("firstTime", 0);
    store.SetString("language", "English");
    Norvale::Utility::KeyedLocalPrefs& prefs = Norvale::Utility::KeyedLocalPrefs::Instance;
    Paired(
        state, 2000,
        [&](std::size_t i)
        {
            benchmark::DoNotOptimize(prefs.ReadKeyedBool("firstTime", true));
            benchmark::DoNotOptimize(prefs.ReadKeyedString(i % 2 ? "language" : "absent"));
        },
        [&](std::size_t i)
        {
            benchmark::DoNotOptimize(Engine::LocalStore::Get().GetInt("firstTime", 1) != 0);
            benchmark::DoNotOptimize(Engine::LocalStore::Get().GetString(i % 2 ? "language" : "absent", ""));
        });
}
BENCHMARK(KeyedLocalPrefsReadVsRaw)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
