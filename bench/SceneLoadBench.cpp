// Loading a scene from its file: 1,000, 10,000 and 50,000 objects (roots of ten objects each), one
// component apiece with a handful of fields, a reference to another object and one to another
// component. BM_LoadScene is the whole scene-load step (read, check, construct, build, wake and
// enable); BM_LoadSceneLinearity the time per object of the large loads against the small one, in
// pairs; BM_ReadScene only the read and check that run before the old scene goes; BM_ParseJsonOnly
// the JSON parse a file read as a document starts with. BM_ReadPartScenes reads the shipped part
// scenes.

#include "Paired.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FileSceneSource.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReader.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Bench
{

class Item : public Engine::Component
{
public:
    std::string label;
    int value = 0;
    float speed = 0;
    Engine::Vec3 offset;
    std::vector<int> tags;
    Engine::Handle<Engine::GameObject> next;
    Engine::Handle<Item> buddy;
    template <class V> void Fields(V& v)
    {
        v("label", label);
        v("value", value);
        v("speed", speed);
        v("offset", offset);
        v("tags", tags);
        v("next", next);
        v("buddy", buddy);
    }
    void Awake() override { benchmark::DoNotOptimize(value); }
};

} // namespace Bench

TOKIS_COMPONENT(Bench::Item, "Bench.Item", 0);

namespace
{

// Object k has id 2k+1, its component 2k+2.
std::string SceneText(int objects)
{
    std::string text = "{\"objects\": [\n";
    for (int k = 0; k < objects; ++k)
    {
        bool root = k % 10 == 0;
        int next = (k + 1) % objects;
        int buddy = (k + 7) % objects;
        if (root && k > 0) text += "]},\n";
        text += fmt::format(
            R"({{"id": {}, "name": "Item {}", "transform": {{"localPosition": {{"x": {}, "y": 1.5, "z": 0}}}},)"
            R"( "components": [{{"id": {}, "type": "Bench.Item", "fields": {{"label": "item {}", "value": {},)"
            R"( "speed": 2.5, "offset": {{"x": 1, "y": 2, "z": 3}}, "tags": [1, 2, 3], "next": {}, "buddy": {}}}}}])",
            2 * k + 1, k, k, 2 * k + 2, k, k, 2 * next + 1, 2 * buddy + 2);
        text += root ? ", \"children\": [\n" : "}";
        if (!root && (k + 1) % 10 != 0 && k + 1 < objects) text += ",\n";
    }
    return text + "]}\n]}\n";
}

struct Content
{
    Content()
    {
        root = std::filesystem::temp_directory_path() / fmt::format("tokis-scene-bench-{}", ::getpid());
        std::filesystem::create_directories(root / "Scenes");
        for (int n : {1000, 10000, 50000})
            std::ofstream(root / fmt::format("Scenes/Bench{}.scene", n)) << SceneText(n);
        std::ofstream(root / "Scenes/Empty.scene") << R"({"objects": []})";
    }
    ~Content() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

const Content& TheContent()
{
    static Content content;
    return content;
}

void BM_LoadScene(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    int objects = static_cast<int>(state.range(0));
    Engine::World world;
    world.Service<Engine::Resources>().SetContentRoot(TheContent().root);
    std::string file = fmt::format("Scenes/Bench{}.scene", objects);
    for (auto _ : state)
    {
        state.PauseTiming(); // the old scene's teardown is not part of the load
        world.LoadScene(std::make_unique<Engine::FileSceneSource>(world, "Empty", "Scenes/Empty.scene"));
        world.Frame(1.0 / 60);
        state.ResumeTiming();
        world.LoadScene(std::make_unique<Engine::FileSceneSource>(world, "Bench", file));
        world.Frame(1.0 / 60);
    }
    if (world.activeScene()->name() != "Bench" ||
        world.activeScene()->rootCount() != std::size_t(objects / 10))
        state.SkipWithError("the scene did not load");
    state.SetComplexityN(objects);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_LoadScene)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Time per object of a 10,000- and a 50,000-object load against a 1,000-object one, measured in
// pairs (the sizes alternate which goes first; the old scene's teardown is outside each timing) so
// the machine's load hits both alike: the median of the per-pair ratios of time per object.
void BM_LoadSceneLinearity(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Engine::World world;
    world.Service<Engine::Resources>().SetContentRoot(TheContent().root);
    auto load = [&world](int objects)
    {
        world.LoadScene(std::make_unique<Engine::FileSceneSource>(world, "Empty", "Scenes/Empty.scene"));
        world.Frame(1.0 / 60);
        auto start = std::chrono::steady_clock::now();
        world.LoadScene(std::make_unique<Engine::FileSceneSource>(
            world, "Bench", fmt::format("Scenes/Bench{}.scene", objects)));
        world.Frame(1.0 / 60);
        double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        return ns / objects;
    };
    auto median = [](std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> small, ratio10, ratio50;
    for (auto _ : state)
        for (int pair = 0; pair < 12; ++pair)
        {
            double base = 0;
            double ten = 0;
            double fifty = 0;
            if (pair % 2 == 0)
            {
                base = load(1000);
                ten = load(10000);
                fifty = load(50000);
            }
            else
            {
                fifty = load(50000);
                ten = load(10000);
                base = load(1000);
            }
            small.push_back(base * 1000 / 1e6);
            ratio10.push_back(ten / base);
            ratio50.push_back(fifty / base);
        }
    state.counters["ms_1000_objects"] = median(small);
    state.counters["per_object_ratio_10000"] = median(ratio10);
    state.counters["per_object_ratio_50000"] = median(ratio50);
}
BENCHMARK(BM_LoadSceneLinearity)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadScene(benchmark::State& state)
{
    int objects = static_cast<int>(state.range(0));
    std::ifstream in(TheContent().root / fmt::format("Scenes/Bench{}.scene", objects));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state)
    {
        Engine::ContentProblems problems;
        auto scene = Engine::SceneReader::Read(text, "Bench.scene", {}, problems);
        if (!scene) state.SkipWithError(problems.Text().c_str());
        benchmark::DoNotOptimize(scene);
    }
    state.SetComplexityN(objects);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_ReadScene)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The JSON parse alone as a load does it (and the document's destruction), the floor under BM_ReadScene.
void BM_ParseJsonOnly(benchmark::State& state)
{
    int objects = static_cast<int>(state.range(0));
    std::ifstream in(TheContent().root / fmt::format("Scenes/Bench{}.scene", objects));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::Json::Detail::ParseText(text));
    state.SetComplexityN(objects);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_ParseJsonOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

std::string ContentText(const std::string& file)
{
    std::ifstream in(std::filesystem::path(TOKIS_CONTENT_DIR) / file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The six installed part scenes of act 1 read as a part load reads them (straight from the text),
// with their asset files already loaded: the read itself, which a load does before the old scene
// goes. Paired with the same files parsed whole and walked as documents, the way every file was
// read before.
void BM_ReadPartScenes(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Engine::World world;
    world.Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
    std::vector<std::pair<std::string, std::string>> parts;
    for (int part = 1; part <= 6; ++part)
    {
        std::string file = fmt::format("Scenes/SC_Act1_Part{}.scene", part);
        parts.emplace_back(file, ContentText(file));
    }
    Engine::SceneReadOptions options;
    options.resources = &world.Service<Engine::Resources>();
    bool failed = false;
    auto straight = [&]
    {
        for (const auto& [file, text] : parts)
        {
            auto scene = Engine::SceneReader::ReadText(text, file, options);
            failed |= !scene;
            benchmark::DoNotOptimize(scene);
        }
    };
    auto document = [&]
    {
        for (const auto& [file, text] : parts)
        {
            Engine::ContentProblems problems;
            auto scene = Engine::SceneReader::ReadDocument(Engine::Json::Detail::ParseText(text), file,
                                                           options, problems);
            failed |= !scene;
            benchmark::DoNotOptimize(scene);
        }
    };
    document(); // loads the asset files once, as the first load of each part does
    Bench::PairedResult result;
    for (auto _ : state)
        result = Bench::RunPaired(40, 5, straight, document);
    if (failed) state.SkipWithError("a part scene did not read");
    Bench::Report(state, result);
    state.counters["straight_us_per_part"] = result.medianEngineNs / 6 / 1000;
    state.counters["document_us_per_part"] = result.medianBareNs / 6 / 1000;
    world.Quit();
}
BENCHMARK(BM_ReadPartScenes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
