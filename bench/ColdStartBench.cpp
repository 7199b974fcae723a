// Cold start of the release runner: from process launch to the first part's first idle puzzle on a
// first launch (a fresh empty data folder each run, so the splash opens part 1), beside the bare
// start of the same runner with `--seconds 0` (also on a fresh folder), paired and interleaved. The
// simulated time the first idle needs is found once at bench start: the fewest frames whose log
// shows "Current state = idle" after part 1's scene became active.

#include "bench/Paired.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

constexpr int kFramesPerSecond = 60;

// A fresh empty data folder; all of them are removed when the bench ends.
struct DataFolders
{
    std::vector<std::filesystem::path> made;
    ~DataFolders()
    {
        std::error_code ignored;
        for (const auto& p : made)
            std::filesystem::remove_all(p, ignored);
    }
    std::string Fresh()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tokis-cold-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return {};
        made.emplace_back(pattern);
        return pattern;
    }
};

// Runs the runner to its end with its output in `logPath` (or discarded); false when it did not
// exit with 0.
bool RunTokis(const std::string& dataDir, const std::string& seconds, const char* logPath = "/dev/null")
{
    std::vector<std::string> args{TOKIS_BINARY, "--data-dir", dataDir, "--seconds", seconds};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TOKIS_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string SecondsFor(int frames)
{
    std::ostringstream s;
    s.precision(17);
    s << static_cast<double>(frames) / kFramesPerSecond;
    return s.str();
}

// Whether a first launch of `frames` frames reaches the first part's idle puzzle.
bool ReachesFirstIdle(DataFolders& folders, int frames)
{
    const std::string log = (std::filesystem::temp_directory_path() / "tokis-cold-probe.log").string();
    if (!RunTokis(folders.Fresh(), SecondsFor(frames), log.c_str())) return false;
    std::ifstream in(log);
    bool partActive = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line.find("tokis: scene SC_Act1_Part1 is active") != std::string::npos) partActive = true;
        if (partActive && line.find("Current state = idle") != std::string::npos) return true;
    }
    return false;
}

void BM_ColdStartToFirstIdle(benchmark::State& state)
{
    DataFolders folders;
    int high = 60 * kFramesPerSecond;
    if (!ReachesFirstIdle(folders, high))
    {
        state.SkipWithError("a first launch did not reach part 1's first idle puzzle in 60 s");
        return;
    }
    int low = 0; // reaches it with `high` frames, not with `low`
    while (high - low > 1)
    {
        const int mid = (low + high) / 2;
        (ReachesFirstIdle(folders, mid) ? high : low) = mid;
    }
    const std::string toIdle = SecondsFor(high);
    bool failed = false;
    Bench::PairedResult r{};
    for (auto _ : state)
    {
        r = Bench::RunPaired(
            static_cast<int>(state.range(0)), 1, [&] { failed |= !RunTokis(folders.Fresh(), toIdle); },
            [&] { failed |= !RunTokis(folders.Fresh(), "0"); });
        state.SetIterationTime(r.medianEngineNs / 1e9);
    }
    if (failed)
    {
        state.SkipWithError("a run of the runner failed");
        return;
    }
    Bench::Report(state, r);
    state.counters["to_idle_ms"] = r.medianEngineNs / 1e6;
    state.counters["bare_start_ms"] = r.medianBareNs / 1e6;
    state.counters["simulated_s"] = static_cast<double>(high) / kFramesPerSecond;
    state.counters["frames"] = high;
}
BENCHMARK(BM_ColdStartToFirstIdle)->Arg(21)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
