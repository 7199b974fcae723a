// The store's durable write of a 4 KB value beside a bare 4 KB write + fsync to a preallocated file
// in the same folder, paired: each pair times both back to back (alternating which goes first), and
// the figure is the median of the per-pair ratios, with the 10th and 90th percentiles as its spread.
//
// FreshProcessFirst20Saves is the game's case: a process opens the store a previous session left,
// saves a few times and exits. Each repetition forks a child that does exactly that (20 saves of the
// one key, like the save record) and reports its 20 pairs. WarmSession is the same pairing over many
// saves of one long session.
//
// The files live in a folder beside this program (under build/), so both hit the same real disk;
// each run prints the folder's file system, since a tmpfs folder would make both numbers meaningless.

#include "engine/core/Log.h"
#include "engine/platform/SqliteLocalStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <string>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t valueSize = 4096;
constexpr int savesPerSession = 20;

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
        Engine::Log::SetConsole(false);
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

// A file with its 4 KB already written and synced, so the bare write overwrites allocated blocks.
int OpenPreallocated(const fs::path& file)
{
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string value = Value(0);
    if (fd < 0 || ::pwrite(fd, value.data(), value.size(), 0) != static_cast<ssize_t>(value.size()) ||
        ::fsync(fd) != 0)
        return -1;
    return fd;
}

struct Pair
{
    double storeUs = 0, bareUs = 0;
};

// One save and one bare write, timed; false when the bare write failed.
bool TimePair(Engine::SqliteLocalStore& store, int fd, std::size_t round, Pair& pair)
{
    const std::string value = Value(round);
    auto bare = [&]
    {
        auto t0 = Clock::now();
        bool ok = ::pwrite(fd, value.data(), value.size(), 0) == static_cast<ssize_t>(value.size()) &&
                  ::fsync(fd) == 0;
        pair.bareUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        return ok;
    };
    auto save = [&]
    {
        auto t0 = Clock::now();
        store.SetString("save", value);
        pair.storeUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    if (round % 2 == 0)
    {
        save();
        return bare();
    }
    if (!bare()) return false;
    save();
    return true;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

void Report(benchmark::State& state, const std::vector<Pair>& pairs)
{
    if (pairs.empty()) return;
    std::vector<double> ratios, store, bare;
    for (const Pair& p : pairs)
    {
        ratios.push_back(p.storeUs / p.bareUs);
        store.push_back(p.storeUs);
        bare.push_back(p.bareUs);
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["ratio_median"] = Percentile(ratios, 0.5);
    state.counters["ratio_p10"] = Percentile(ratios, 0.1);
    state.counters["ratio_p90"] = Percentile(ratios, 0.9);
    state.counters["store_us_median"] = Percentile(store, 0.5);
    state.counters["bare_us_median"] = Percentile(bare, 0.5);
}

void FreshProcessFirst20Saves(benchmark::State& state)
{
    const fs::path db = BenchFolder() / "fresh.db";
    fs::remove(db);
    {
        // The store an earlier run of the game left behind.
        Engine::SqliteLocalStore store(db);
        for (int i = 0; i < savesPerSession; ++i)
            store.SetString("save", Value(static_cast<std::size_t>(i)));
    }
    const int bare = OpenPreallocated(BenchFolder() / "fresh.bin");
    if (bare < 0)
    {
        state.SkipWithError("cannot make the bare file");
        return;
    }
    ::close(bare);
    std::vector<Pair> pairs;
    for (auto _ : state)
    {
        int fds[2];
        if (::pipe(fds) != 0)
        {
            state.SkipWithError("pipe failed");
            break;
        }
        pid_t child = ::fork();
        if (child == 0)
        {
            ::close(fds[0]);
            int fd = ::open((BenchFolder() / "fresh.bin").c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) ::_exit(2);
            Engine::SqliteLocalStore store(db);
            for (int i = 0; i < savesPerSession; ++i)
            {
                Pair pair;
                if (!TimePair(store, fd, static_cast<std::size_t>(i), pair) ||
                    ::write(fds[1], &pair, sizeof pair) != static_cast<ssize_t>(sizeof pair))
                    ::_exit(3);
            }
            ::close(fd);
            ::_exit(0);
        }
        ::close(fds[1]);
        Pair pair;
        while (::read(fds[0], &pair, sizeof pair) == static_cast<ssize_t>(sizeof pair))
            pairs.push_back(pair);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("the session process failed");
            break;
        }
    }
    Report(state, pairs);
}
BENCHMARK(FreshProcessFirst20Saves)->Unit(benchmark::kMillisecond)->Iterations(30);

void WarmSession(benchmark::State& state)
{
    const fs::path db = BenchFolder() / "warm.db";
    fs::remove(db);
    Engine::SqliteLocalStore store(db);
    int fd = OpenPreallocated(BenchFolder() / "warm.bin");
    if (fd < 0)
    {
        state.SkipWithError("cannot open the bare file");
        return;
    }
    std::vector<Pair> pairs;
    std::size_t round = 0;
    for (auto _ : state)
    {
        Pair pair;
        if (!TimePair(store, fd, round++, pair))
        {
            state.SkipWithError("write or fsync failed");
            break;
        }
        pairs.push_back(pair);
    }
    ::close(fd);
    Report(state, pairs);
}
BENCHMARK(WarmSession)->Unit(benchmark::kMicrosecond)->Iterations(400);

} // namespace
