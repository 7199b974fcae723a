// Laying out a level-selection style grid: 500 part buttons, each with its number label, in four
// 250-pixel columns. Target: a full rebuild under 1 ms.

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace Engine;

namespace
{

// Builds the grid once per benchmark, outside the timed loop. The world owns the objects, so the
// panel pointer is good only while this struct lives.
struct GridScene
{
    explicit GridScene(int items)
    {
        GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* panelObject = world.CreateObject("Panel", canvas);
        panel = panelObject->AddComponent<RectTransform>();
        // Only the width is fixed here: four 250 columns with no horizontal gap take 1000 of the
        // 1550. The height starts at 0 and is left to the fitter below.
        panel->SetSizeDelta({1550, 0});
        auto* grid = panelObject->AddComponent<GridLayoutGroup>();
        grid->SetCellSize({250, 250});
        grid->SetSpacing({0, 38.5f});
        grid->SetChildAlignment(Alignment::MiddleCenter);
        grid->SetConstraint(GridConstraint::FixedColumnCount, 4);
        panelObject->AddComponent<ContentSizeFitter>()->SetFit(FitMode::Unconstrained,
                                                               FitMode::PreferredSize);
        for (int i = 0; i < items; ++i)
        {
            GameObject* button = world.CreateObject("PartButton", panelObject);
            button->AddComponent<RectTransform>()->SetSizeDelta({60, 60});
            button->AddComponent<Image>()->SetSprite("part");
            GameObject* label = world.CreateObject("Label", button);
            label->AddComponent<RectTransform>()->SetSizeDelta({160, 160});
            label->AddComponent<Text>()->SetText(std::to_string(i + 1));
        }
    }
    World world;
    RectTransform* panel = nullptr;
};

void BM_GridRebuild500(benchmark::State& state)
{
    // 500 items in 4 columns make 125 rows, so the cells and gaps come to 125 * 250 + 124 * 38.5 =
    // 36024 high.
    GridScene scene(500);
    for (auto _ : state)
    {
        // Nothing changes between iterations, so the rebuild is asked for directly instead of
        // waiting for a frame to find work.
        LayoutRebuilder::ForceRebuildLayoutImmediate(*scene.panel);
        benchmark::DoNotOptimize(scene.panel->size());
    }
    state.SetLabel("height " + std::to_string(static_cast<int>(scene.panel->size().y)));
}
BENCHMARK(BM_GridRebuild500)->Unit(benchmark::kMicrosecond);

// The same rebuild reached through the frame: one changed setting, then the layout step.
void BM_GridDirtyFrame500(benchmark::State& state)
{
    GridScene scene(500);
    auto* grid = scene.panel->gameObject().GetComponent<GridLayoutGroup>();
    float spacing = 0;
    for (auto _ : state)
    {
        // Flips 1, 0, 1 and so on; the first value already differs from the 0 set at construction,
        // so no iteration repeats the spacing before it.
        spacing = spacing == 0 ? 1.0f : 0.0f;
        grid->SetSpacing({spacing, 38.5f});
        // The timing takes in the whole frame, not the layout step alone.
        scene.world.Frame(1.0 / 64);
    }
}
BENCHMARK(BM_GridDirtyFrame500)->Unit(benchmark::kMicrosecond);

} // namespace
