// Instancing the button template the part scenes show for each option of a puzzle
// (Templates/ChoiceButton.template: three objects, ten components, four references) under an
// active canvas, built but not woken, the way TemplateInstancer::Build makes it: copied from the
// template's prototype. BM_ChoiceButtonCopyVsRead pairs it with reading the template's text for
// each instance (SceneReader::ReadDocument then PreparedScene::Build, what every instancing did
// before the prototype). Instructions per button, load-independent:
//
//     valgrind --tool=callgrind --toggle-collect='*CopyButtons*'
//     build/release/bench/bench_TemplateInstanceBench
//         --benchmark_filter=BM_ChoiceButtonCopy$ --benchmark_min_time=0
//
// (the total over the counter "buttons").

#include "Paired.h"
#include "bench/InstalledContent.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReader.h"
#include "engine/data/TemplateInstancer.h"
#include "engine/testing/TemplateRead.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace Engine;

namespace
{

struct ButtonScene
{
    ButtonScene()
    {
        if (std::string error; !Bench::UseInstalledContent(world, error)) throw std::runtime_error(error);
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        button = world.Service<Resources>().LoadFile<TemplateAsset>("Templates/ChoiceButton.template");
        if (!button) throw std::runtime_error("no Templates/ChoiceButton.template under " TOKIS_CONTENT_DIR);
        // The first instancing reads the text into the prototype; the game's first button pays it.
        Keep(TemplateInstancer::Build(world, *button, canvas).root);
    }
    void Keep(GameObject* root)
    {
        if (!root) throw std::runtime_error("the button did not build");
        made.push_back(root);
    }
    // Destroys what was made, off the clock.
    void Clear()
    {
        for (GameObject* root : made)
            world.Destroy(root);
        made.clear();
        world.Frame(1.0 / 64);
    }

    World world;
    GameObject* canvas = nullptr;
    TemplateAsset* button = nullptr;
    std::vector<GameObject*> made;
};

GameObject* ReadButton(ButtonScene& scene)
{
    std::string problems;
    return Testing::BuildByReading(scene.world, *scene.button, scene.canvas, problems);
}

[[gnu::noinline]] void CopyButtons(ButtonScene& scene, int count)
{
    for (int i = 0; i < count; ++i)
        scene.Keep(TemplateInstancer::Build(scene.world, *scene.button, scene.canvas).root);
}

void BM_ChoiceButtonCopy(benchmark::State& state)
{
    ButtonScene scene;
    constexpr int kButtons = 100;
    long buttons = 0;
    for (auto _ : state)
    {
        CopyButtons(scene, kButtons);
        buttons += kButtons;
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
    state.counters["buttons"] = static_cast<double>(buttons);
    state.counters["per_button_ns"] = benchmark::Counter(
        static_cast<double>(buttons), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChoiceButtonCopy)->Unit(benchmark::kMillisecond);

void BM_ChoiceButtonCopyVsRead(benchmark::State& state)
{
    ButtonScene scene;
    Bench::PairedResult result;
    for (auto _ : state)
        result = Bench::RunPaired(
            100, 5,
            [&] { scene.Keep(TemplateInstancer::Build(scene.world, *scene.button, scene.canvas).root); },
            [&] { scene.Keep(ReadButton(scene)); });
    scene.Clear();
    Bench::Report(state, result);
}
BENCHMARK(BM_ChoiceButtonCopyVsRead)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
