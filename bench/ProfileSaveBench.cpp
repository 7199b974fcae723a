// Saving and loading a 1 MB save profile through [Encryption, Compression] with the data-manager
// path (DataIOUtility: keyed values to text, JSON, gzip layer, AES layer, atomic file with fsync),
// beside the same work done by hand on the same values (JSON text, raw zlib and OpenSSL calls,
// write to a temporary file, fsync, rename, fsync of the folder; then read, decrypt, inflate, parse
// and rebuild the values). Interleaved pair by pair, order alternating; `ratio_median` is the median of
// the per-pair ratios (library / bare).

#include "bench/BareGzipAes.h"
#include "bench/Paired.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/platform/AesStream.h"
#include "engine/platform/Application.h"
#include "engine/platform/TestFolder.h"
#include "utility/savedata/CompressionProcessor.h"
#include "utility/savedata/DataIOUtility.h"
#include "utility/savedata/DataProfileType.h"
#include "utility/savedata/EncryptionProcessor.h"
#include "utility/savedata/KeyedText.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <unistd.h>
#include <unordered_map>
#include <zlib.h>

namespace
{

using namespace Norvale::SaveData;

// The fixture both sides share: one filled profile, the processors the library path uses, and the
// key the bare path uses. Building it in a single place keeps the two sides working on the same
// values.
struct Rig
{
    Engine::World world;
    Engine::TestFolder folder;
    // Created through Resources in the constructor; Rig holds plain pointers and does not delete
    // them itself.
    DataProcessingBlock* block = nullptr;
    DataProfile* profile = nullptr;
    // Made from the same two phrases the encryption processor gets in the constructor. Change them
    // together, or the two sides stop using the same key material.
    Engine::AesKey key = Engine::AesKey::FromPhrases("Benchphrase", "Benchvec");

    Rig()
    {
        world.Service<Engine::Application>().SetPersistentDataPath(folder.Path());
        auto& resources = world.Service<Engine::Resources>();
        auto* encryption = resources.CreateInstance<EncryptionProcessor>();
        encryption->primaryKey = "Benchphrase";
        encryption->secondaryKey = "Benchvec";
        block = resources.CreateInstance<DataProcessingBlock>();
        block->AssignProcessors({encryption, resources.CreateInstance<CompressionProcessor>()});
        profile = resources.CreateInstance<DataProfile>();
        // The game's kind of data: many small keyed values, about 1 MB of text in all.
        for (int i = 0; i < 7000; ++i)
        {
            // The index in each key keeps all 21,000 keys distinct, which the final count check
            // relies on: Bare counts map entries, where a repeated key would collapse. For i = 100
            // the key is "playedPuzzle3,100" and the value 791900 % 1000 = 900.
            profile->WriteKey("playedPuzzle" + std::to_string(i % 97) + "," + std::to_string(i),
                              i * 7919 % 1000);
            profile->WriteKey("partTime" + std::to_string(i), static_cast<float>(i) * 0.37f);
            profile->WriteKey("note" + std::to_string(i), "seen part " + std::to_string(i % 18));
        }
        // Has to follow the last WriteKey. Bare walks keyedData directly and makes no such call of
        // its own.
        profile->ProcessPreSerialisation();
    }
};

std::size_t Library(Rig& rig, const std::string& path)
{
    DataIOUtility::SaveProfile(path, *rig.profile, rig.block);
    DataProfile* back = DataIOUtility::LoadProfile(path, DataProfileType::DATA_PROFILE_TYPE(), rig.block);
    std::size_t n = back->keyedData.size();
    // The count is taken before this, since the loaded profile is gone afterwards. Destroying it
    // on every call keeps repeated runs from piling up profiles, and its cost falls inside the
    // timed work.
    rig.world.Service<Engine::Resources>().Destroy(back);
    return n;
}

// The order carries the guarantee: the data is synced before the rename, so the final name does
// not come to point at unsynced contents, and the folder is synced last.
void WriteDurably(const std::string& path, const Engine::Bytes& bytes)
{
    // Sits beside the target, so the rename stays within one file system, where it replaces the
    // old file atomically.
    std::string temp = path + ".bare-tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    (void)!::write(fd, bytes.data(), bytes.size());
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
    // Syncing the file does not cover its directory entry; the rename itself is made durable
    // through the folder's descriptor.
    int dir = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

std::size_t Bare(Rig& rig, const std::string& path)
{
    // Save: the values as text, JSON, gzip, AES, durable write.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // The type goes out as its number, which the switch in the load half matches on.
    for (const auto& row : rig.profile->keyedData)
        rows.push_back({{"key", row.key}, {"type", static_cast<int>(row.type)}, {"data", row.data}});
    nlohmann::ordered_json doc;
    doc["keyedData"] = std::move(rows);
    // The three leading bytes are a UTF-8 byte order mark; the load half steps over them before
    // parsing.
    std::string text = "\xEF\xBB\xBF" + doc.dump();
    const Engine::Bytes cipher = Bench::BareGzipAes(text.data(), text.size(), rig.key);
    WriteDurably(path, cipher);

    // Load: read, decrypt, inflate, parse, rebuild the values.
    std::ifstream in(path, std::ios::binary);
    Engine::Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, m = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, rig.key.key.data(), rig.key.iv.data());
    // EVP_DecryptUpdate may write up to one block more than its input, hence the 16 spare bytes.
    Engine::Bytes plain(file.size() + 16);
    EVP_DecryptUpdate(ctx, plain.data(), &n, file.data(), static_cast<int>(file.size()));
    // Update holds back the last block until its padding can be checked, so Final writes after the
    // first n bytes. A 48-byte file gives n = 32 and m between 0 and 15.
    EVP_DecryptFinal_ex(ctx, plain.data() + n, &m);
    plain.resize(static_cast<std::size_t>(n + m));
    EVP_CIPHER_CTX_free(ctx);
    z_stream u{};
    // 31 is 15 + 16: the largest window, plus the flag that makes zlib expect a gzip header and
    // trailer.
    inflateInit2(&u, 31);
    // Sized from the text still in memory, so a single inflate call with Z_FINISH has room for the
    // whole output.
    std::string unpacked(text.size(), '\0');
    u.next_in = plain.data();
    u.avail_in = static_cast<uInt>(plain.size());
    u.next_out = reinterpret_cast<Bytef*>(unpacked.data());
    u.avail_out = static_cast<uInt>(unpacked.size());
    inflate(&u, Z_FINISH);
    unpacked.resize(u.total_out);
    inflateEnd(&u);
    auto parsed = nlohmann::ordered_json::parse(unpacked.begin() + 3, unpacked.end());
    std::unordered_map<std::string, std::variant<int, float, std::string, bool>> values;
    for (const auto& row : parsed["keyedData"])
    {
        // A reference into the parsed document, so numbers are parsed without copying their text
        // first.
        const std::string& data = row["data"].get_ref<const std::string&>();
        switch (row["type"].get<int>())
        {
        case 0:
            values.emplace(row["key"].get<std::string>(), *ParseIntText(data));
            break;
        case 1:
            values.emplace(row["key"].get<std::string>(), *ParseFloatText(data));
            break;
        case 3:
            values.emplace(row["key"].get<std::string>(), *ParseBoolText(data));
            break;
        // Everything else stays text, as the "note" rows do.
        default:
            values.emplace(row["key"].get<std::string>(), data);
        }
    }
    return values.size();
}

void PairedProfileSaveLoad1MB(benchmark::State& state)
{
    // Built ahead of the timing loop, so filling the profile is not measured.
    static Rig rig;
    const std::string libraryPath = (rig.folder / "SaveData/library.data").string();
    const std::string barePath = (rig.folder / "SaveData/bare.data").string();
    // Must come before the runs: O_CREAT in WriteDurably makes the file but not its folder.
    std::filesystem::create_directories(rig.folder / "SaveData");
    Bench::PairedResult result;
    for (auto _ : state)
        result = Bench::RunPaired(
            30, 1, [&] { benchmark::DoNotOptimize(Library(rig, libraryPath)); },
            [&] { benchmark::DoNotOptimize(Bare(rig, barePath)); });
    Bench::Report(state, result);
    state.counters["text_bytes"] =
        static_cast<double>(Engine::Json::Detail::Dump(rig.profile->PersistedJson()).size());
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(libraryPath));
    // Runs each side once more, off the clock, and compares how many values came back; the values
    // themselves are not compared.
    if (Library(rig, libraryPath) != Bare(rig, barePath))
        state.SkipWithError("the two load different counts");
}
// One iteration is enough because RunPaired does the repeating inside it.
BENCHMARK(PairedProfileSaveLoad1MB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
