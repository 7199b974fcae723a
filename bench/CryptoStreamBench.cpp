// gzip then AES-256-CBC (PKCS#7) of 1 MB of save-like text through the engine's stream layers,
// beside the same work as raw zlib and OpenSSL calls on the same bytes, interleaved pair by pair;
// `ratio_median` is the median of the per-pair ratios (streams / raw).

#include "bench/BareGzipAes.h"
#include "bench/Paired.h"
#include "engine/platform/AesStream.h"
#include "engine/platform/GzipStream.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{

const Engine::Bytes& SaveText()
{
    static const Engine::Bytes text = []
    {
        std::string s = "\xEF\xBB\xBF{\"keyedData\":[";
        for (int i = 0; s.size() < 1'000'000; ++i)
            s += "{\"key\":\"playedPuzzle" + std::to_string(i % 97) + "," + std::to_string(i) +
                 "\",\"value\":" + std::to_string((i * 7919) % 1000) + "},";
        s.resize(1'000'000);
        return Engine::Bytes(s.begin(), s.end());
    }();
    return text;
}

std::size_t Streams(const Engine::Bytes& plain, const Engine::AesKey& key)
{
    auto out = std::make_shared<Engine::MemoryOutputStream>();
    auto aes = std::make_shared<Engine::AesEncryptStream>(out, key);
    Engine::GzipCompressStream gz(aes);
    gz.Write(plain);
    gz.Close();
    return out->bytes().size();
}

std::size_t Raw(const Engine::Bytes& plain, const Engine::AesKey& key)
{
    return Bench::BareGzipAes(plain.data(), plain.size(), key).size();
}

void PairedGzipAes1MB(benchmark::State& state)
{
    const Engine::Bytes& plain = SaveText();
    Engine::AesKey key = Engine::AesKey::FromPhrases("primaryKey", "secondKy");
    Bench::PairedResult result;
    for (auto _ : state)
        result = Bench::RunPaired(
            60, 1, [&] { benchmark::DoNotOptimize(Streams(plain, key)); },
            [&] { benchmark::DoNotOptimize(Raw(plain, key)); });
    Bench::Report(state, result);
    if (Streams(plain, key) != Raw(plain, key)) state.SkipWithError("the two give different sizes");
}
BENCHMARK(PairedGzipAes1MB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
