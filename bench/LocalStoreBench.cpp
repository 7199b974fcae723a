// The store's durable write of a 4 KB value beside a bare 4 KB write + fsync in the same folder.
// The files live in a folder beside this program (under build/), so both hit the same real disk;
// each run prints the folder's file system, since a tmpfs folder would make both numbers meaningless.

#include "engine/platform/SqliteLocalStore.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <string>
#include <sys/vfs.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr std::size_t valueSize = 4096;

const fs::path& BenchFolder()
{
    static const fs::path folder = []
    {
        fs::path dir = fs::read_symlink("/proc/self/exe").parent_path() / "LocalStoreBench-data";
        fs::remove_all(dir);
        fs::create_directories(dir);
        struct statfs info = {};
        statfs(dir.c_str(), &info);
        std::fprintf(stderr, "bench folder %s (%s)\n", dir.c_str(),
                     info.f_type == TMPFS_MAGIC ? "tmpfs: not a real disk!" : "not tmpfs");
        return dir;
    }();
    return folder;
}

std::string Value(std::size_t round)
{
    std::string value(valueSize, 'v');
    value[round % valueSize] = static_cast<char>('a' + round % 26);
    return value;
}

// The same key rewritten, like the game's save record.
void StoreSetString4K(benchmark::State& state)
{
    fs::remove(BenchFolder() / "store.db");
    Engine::SqliteLocalStore store(BenchFolder() / "store.db");
    std::size_t round = 0;
    for (auto _ : state)
        store.SetString("save", Value(round++));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * valueSize));
}
BENCHMARK(StoreSetString4K)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BareWriteFsync4K(benchmark::State& state)
{
    const fs::path file = BenchFolder() / "bare.bin";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        state.SkipWithError("cannot open the bare file");
        return;
    }
    std::size_t round = 0;
    for (auto _ : state)
    {
        std::string value = Value(round++);
        if (::pwrite(fd, value.data(), value.size(), 0) != static_cast<ssize_t>(value.size()) ||
            ::fsync(fd) != 0)
        {
            state.SkipWithError("write or fsync failed");
            break;
        }
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * valueSize));
}
BENCHMARK(BareWriteFsync4K)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Both writes alternated within one loop, so drift in the disk's speed hits them alike; `ratio` is
// store time over bare time (target: at most 1.5).
void PairedRatio(benchmark::State& state)
{
    fs::remove(BenchFolder() / "paired.db");
    Engine::SqliteLocalStore store(BenchFolder() / "paired.db");
    int fd = ::open((BenchFolder() / "paired.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        state.SkipWithError("cannot open the bare file");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration storeTime{}, bareTime{};
    std::size_t round = 0;
    for (auto _ : state)
    {
        std::string value = Value(round++);
        auto t0 = Clock::now();
        store.SetString("save", value);
        auto t1 = Clock::now();
        if (::pwrite(fd, value.data(), value.size(), 0) != static_cast<ssize_t>(value.size()) ||
            ::fsync(fd) != 0)
        {
            state.SkipWithError("write or fsync failed");
            break;
        }
        auto t2 = Clock::now();
        storeTime += t1 - t0;
        bareTime += t2 - t1;
    }
    ::close(fd);
    const double n = static_cast<double>(state.iterations());
    const double storeUs = std::chrono::duration<double, std::micro>(storeTime).count() / n;
    const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / n;
    state.counters["store_us"] = storeUs;
    state.counters["bare_us"] = bareUs;
    state.counters["ratio"] = storeUs / bareUs;
}
BENCHMARK(PairedRatio)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
