// gzip then AES-256-CBC (PKCS#7) of 1 MB of save-like text through the engine's stream layers,
// beside the same work as raw zlib and OpenSSL calls on the same bytes, interleaved pair by pair;
// `ratio_median` is the median of the per-pair ratios (streams / raw).

#include "bench/Paired.h"
#include "engine/platform/AesStream.h"
#include "engine/platform/GzipStream.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <openssl/evp.h>
#include <zlib.h>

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
