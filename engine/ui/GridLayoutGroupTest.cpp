/*
 * Checks where the grid puts its children and what size it asks for. Each GridCase runs through
 * PlacesCells, which builds a panel, applies the case's setup, adds the children, forces a layout
 * and compares every cell with the expected insets. A separate test calls PreferredSize directly,
 * with no layout pass before it.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiTestScene.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace Engine;

namespace
{

// One layout to try: setup configures the group before any child exists, insets needs one entry
// per child, and cell is the size expected of them all.
struct GridCase
{
    const char* name;
    Vec2 panelSize;
    int children;
    std::function<void(GridLayoutGroup&)> setup;
    // Expected insets of each child's upper-left corner from the panel's upper-left corner.
    std::vector<Vec2> insets;
    Vec2 cell;
};

// Test names and failure messages show the case by its name.
void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridLayout : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(GridLayout, PlacesCells)
{
    const GridCase& c = GetParam();
    Testing::UiTestScene scene;
    // The panel's lower-left corner is at the origin, so a cell's world x is already its inset
    // from the left.
    RectTransform* panel = scene.AddRect("panel", nullptr, {0, 0, c.panelSize.x, c.panelSize.y});
    auto* grid = panel->gameObject().AddComponent<GridLayoutGroup>();
    c.setup(*grid);
    std::vector<RectTransform*> cells;
    // The starting size of 60 x 60 matches no case's cell, so the size checks pass only if the
    // group resized the children.
    for (int i = 0; i < c.children; ++i)
        cells.push_back(scene.AddRect("b" + std::to_string(i), &panel->gameObject(), {0, 0, 60, 60}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    // Stops the test here on a mismatch, because the loop below indexes insets by cell.
    ASSERT_EQ(cells.size(), c.insets.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        Rect r = cells[i]->worldRect();
        EXPECT_NEAR(r.x, c.insets[i].x, 1e-3) << "cell " << i;
        // World y grows upward while insets count down from the top, so the cell's top edge is
        // taken from the panel height: a cell 250 high at y 519.25 in a panel of 1000 gives
        // 230.75.
        EXPECT_NEAR(c.panelSize.y - (r.y + r.height), c.insets[i].y, 1e-3) << "cell " << i;
        EXPECT_FLOAT_EQ(r.width, c.cell.x);
        EXPECT_FLOAT_EQ(r.height, c.cell.y);
    }
}

// The last argument turns each case's name into part of the test's name, so names are limited to
// what GoogleTest accepts there: letters, digits and underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(
    GridLayoutGroup, GridLayout,
    ::testing::Values(
        // Four 250 columns take 1000 of 1550: 275 on each side. Two rows: 250 + 38.5 + 250 =
        // 538.5 of 1000, so 230.75 above.
        GridCase{
            "FourColumnsCentred",
            {1550, 1000},
            6,
            [](GridLayoutGroup& g)
            {
                g.SetCellSize({250, 250});
                // Spacing counts only between rows here: the fifth child wraps to 230.75 + 250 +
                // 38.5 = 519.25.
                g.SetSpacing({0, 38.5f});
                g.SetChildAlignment(Alignment::MiddleCenter);
                g.SetConstraint(GridConstraint::FixedColumnCount, 4);
            },
            {{275, 230.75f}, {525, 230.75f}, {775, 230.75f}, {1025, 230.75f}, {275, 519.25f}, {525, 519.25f}},
            {250, 250}},
        // Fewer children than columns: the block is only as wide as they are.
        GridCase{"FewerChildrenThanColumns",
                 {1550, 1000},
                 2,
                 [](GridLayoutGroup& g)
                 {
                     g.SetCellSize({250, 250});
                     g.SetChildAlignment(Alignment::MiddleCenter);
                     // Two cells make a block of 500 x 250, so the insets are (1550 - 500) / 2 =
                     // 525 and (1000 - 250) / 2 = 375.
                     g.SetConstraint(GridConstraint::FixedColumnCount, 4);
                 },
                 {{525, 375}, {775, 375}},
                 {250, 250}},
        // Flexible: (400 - 5 + 10) / 110 gives 3 columns; padding left 5, top 2.
        GridCase{"FlexibleFitsTheWidth",
                 {400, 300},
                 5,
                 [](GridLayoutGroup& g)
                 {
                     g.SetCellSize({100, 50});
                     g.SetSpacing({10, 10});
                     // No constraint is set, so the default, flexible, applies. The second row
                     // starts at 2 + 50 + 10 = 62.
                     g.SetPadding({5, 0, 2, 0});
                 },
                 {{5, 2}, {115, 2}, {225, 2}, {5, 62}, {115, 62}},
                 {100, 50}},
        // Two rows fixed: five children need three columns.
        GridCase{"FixedRows",
                 {400, 300},
                 5,
                 [](GridLayoutGroup& g)
                 {
                     g.SetCellSize({100, 100});
                     // Cells still fill along rows, so the sixth place, at the end of the second
                     // row, stays empty.
                     g.SetConstraint(GridConstraint::FixedRowCount, 2);
                 },
                 {{0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}},
                 {100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nine children in four columns need three rows, the last holding one child. The panel's own 1550
// x 10 must not show in the result: the width comes from four cells, the height from three rows,
// two gaps and the padding.
TEST(GridLayoutGroup, PreferredSizeFromTheColumnCount)
{
    Testing::UiTestScene scene;
    RectTransform* panel = scene.AddRect("panel", nullptr, {0, 0, 1550, 10});
    auto* grid = panel->gameObject().AddComponent<GridLayoutGroup>();
    grid->SetCellSize({250, 250});
    grid->SetSpacing({0, 38.5f});
    grid->SetPadding({0, 0, 20, 30});
    grid->SetConstraint(GridConstraint::FixedColumnCount, 4);
    for (int i = 0; i < 9; ++i)
        scene.AddRect("b", &panel->gameObject(), {0, 0, 60, 60});
    EXPECT_FLOAT_EQ(grid->PreferredSize(RectAxis::Horizontal), 1000);
    EXPECT_FLOAT_EQ(grid->PreferredSize(RectAxis::Vertical), 20 + 3 * 250 + 2 * 38.5f + 30);
}

} // namespace
