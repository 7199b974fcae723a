// Loading a scene from its file: 1,000 and 10,000 objects (roots of ten objects each), one
// component apiece with a handful of fields, a reference to another object and one to another
// component. BM_LoadScene is the whole scene-load step (read, parse, check, construct, build,
// wake and enable); BM_ReadScene only the parse and check that run before the old scene goes;
// BM_ParseJsonOnly the JSON parse under it.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FileSceneSource.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReader.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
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
BENCHMARK(BM_ReadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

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

} // namespace
