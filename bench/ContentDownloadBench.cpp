// Downloading a 20 MB label (five bundles) from a loopback origin through the content service,
// beside a bare libcurl multi transfer of the same files that also hashes each (SHA-256) and writes
// and fsyncs it, in one process, interleaved pair by pair; `ratio` is the median of the per-pair
// ratios (service / bare). The caches live beside this program, on a real disk.

#include "engine/content/CatalogContentService.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/testing/ContentOrigin.h"
#include "engine/testing/LoopbackServer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <curl/curl.h>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kBundles = 5;

struct Origin
{
    Origin()
    {
        fs::path base = fs::read_symlink("/proc/self/exe").parent_path() / "ContentDownloadBench-data";
        fs::remove_all(base);
        folder = base / "origin";
        caches = base / "caches";
        fs::create_directories(caches);
        content = std::make_unique<Engine::ContentOrigin>(folder);
        for (int i = 0; i < kBundles; ++i)
        {
            // Random hex: about 4 MB of gzip per bundle.
            Engine::Bytes raw(4'300'000);
            Engine::RandomBytes(raw);
            std::string name = "act2_part" + std::to_string(i);
            content->AddBundle(name, {{"Resources/Big" + std::to_string(i) + ".txt", Engine::ToHex(raw)}});
            names.push_back(name);
            total += content->Size(name);
        }
        content->AddLabel("Act2_Models", names);
        content->Publish();
        server.server().set_mount_point("/", folder.string());
        server.Start();
    }
    fs::path folder, caches;
    std::unique_ptr<Engine::ContentOrigin> content;
    std::vector<std::string> names;
    std::uint64_t total = 0;
    Engine::LoopbackServer server;
};

Origin& TheOrigin()
{
    static Origin origin;
    return origin;
}

double ServiceRun(Origin& o, int round)
{
    fs::path cache = o.caches / ("service-" + std::to_string(round));
    auto start = Clock::now();
    {
        Engine::World world;
        world.Service<Engine::Application>().SetPersistentDataPath(o.caches);
        auto& service = *world.Service<Engine::Content>().catalogService();
        service.SetCacheFolder(cache);
        service.SetCatalogUrl(o.server.Url("/catalog.json"));
        auto op = service.DownloadDependenciesAsync("Act2_Models");
        while (!op->IsDone())
            world.Frame(1.0 / 60);
        if (op->Status() != Engine::OperationStatus::Succeeded) throw std::runtime_error(op->Error());
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove_all(cache);
    return seconds;
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* into)
{
    static_cast<Engine::Bytes*>(into)->insert(static_cast<Engine::Bytes*>(into)->end(), data,
                                              data + size * count);
    return size * count;
}

// The same work by hand: the catalogue, every bundle at once on one multi handle, then each body
// hashed and written with fsync of the file and its folder.
double BareRun(Origin& o, int round)
{
    fs::path cache = o.caches / ("bare-" + std::to_string(round));
    auto start = Clock::now();
    fs::create_directories(cache);
    CURLM* multi = curl_multi_init();
    std::vector<Engine::Bytes> bodies(kBundles + 1);
    std::vector<CURL*> easies;
    for (int i = 0; i <= kBundles; ++i)
    {
        CURL* e = curl_easy_init();
        std::string url = i == kBundles
                              ? o.server.Url("/catalog.json")
                              : o.server.Url("/bundles/" + o.names[static_cast<std::size_t>(i)] + ".bundle");
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &bodies[static_cast<std::size_t>(i)]);
        curl_multi_add_handle(multi, e);
        easies.push_back(e);
    }
    for (int running = 1; running;)
    {
        curl_multi_perform(multi, &running);
        if (running) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (int i = 0; i < kBundles; ++i)
    {
        const Engine::Bytes& body = bodies[static_cast<std::size_t>(i)];
        benchmark::DoNotOptimize(Engine::Sha256(body));
        fs::path file = cache / (o.names[static_cast<std::size_t>(i)] + ".bundle");
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (::write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size()) || ::fsync(fd) != 0)
            throw std::runtime_error("bare write failed");
        ::close(fd);
        int dir = ::open(cache.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
    for (CURL* e : easies)
    {
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
    }
    curl_multi_cleanup(multi);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove_all(cache);
    return seconds;
}

void PairedLabelDownload20MB(benchmark::State& state)
{
    Origin& o = TheOrigin();
    std::vector<double> ratios, service, bare;
    int round = 0;
    for (auto _ : state)
    {
        // Alternate which goes first, so neither always meets a warm or a cold disk.
        double s, b;
        if (round % 2 == 0)
        {
            s = ServiceRun(o, round);
            b = BareRun(o, round);
        }
        else
        {
            b = BareRun(o, round);
            s = ServiceRun(o, round);
        }
        service.push_back(s);
        bare.push_back(b);
        ratios.push_back(s / b);
        ++round;
    }
    auto median = [](std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["service_ms"] = median(service) * 1000;
    state.counters["bare_ms"] = median(bare) * 1000;
    state.counters["ratio"] = median(ratios);
    state.counters["MB"] = static_cast<double>(o.total) / 1e6;
}
BENCHMARK(PairedLabelDownload20MB)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
