// gzip then AES-256-CBC (PKCS#7) of 1 MB of save-like text through the engine's stream layers,
// beside the same work as raw zlib and OpenSSL calls on the same bytes, interleaved pair by pair;
// `ratio` is the median of the per-pair ratios (streams / raw).

#include "engine/platform/AesStream.h"
#include "engine/platform/GzipStream.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <openssl/evp.h>
#include <zlib.h>

namespace
{

using Clock = std::chrono::steady_clock;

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
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    Engine::Bytes packed(deflateBound(&z, static_cast<uLong>(plain.size())) + 32);
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.key.data(), key.iv.data());
    Engine::Bytes cipher(packed.size() + 16);
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, cipher.data(), &n, packed.data(), static_cast<int>(packed.size()));
    EVP_EncryptFinal_ex(ctx, cipher.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    cipher.resize(static_cast<std::size_t>(n + m));
    return cipher.size();
}

void PairedGzipAes1MB(benchmark::State& state)
{
    const Engine::Bytes& plain = SaveText();
    Engine::AesKey key = Engine::AesKey::FromPhrases("primaryKey", "secondKy");
    std::vector<double> ratios, streams, raw;
    bool streamsFirst = true;
    for (auto _ : state)
    {
        double s = 0, r = 0;
        for (int half = 0; half < 2; ++half)
        {
            auto t0 = Clock::now();
            std::size_t size = (half == 0) == streamsFirst ? Streams(plain, key) : Raw(plain, key);
            benchmark::DoNotOptimize(size);
            double t = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            ((half == 0) == streamsFirst ? s : r) = t;
        }
        streamsFirst = !streamsFirst;
        streams.push_back(s);
        raw.push_back(r);
        ratios.push_back(s / r);
    }
    auto median = [](std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["streams_us"] = median(streams);
    state.counters["raw_us"] = median(raw);
    state.counters["ratio"] = median(ratios);
    if (Streams(plain, key) != Raw(plain, key)) state.SkipWithError("the two give different sizes");
}
BENCHMARK(PairedGzipAes1MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
