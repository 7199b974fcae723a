#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiTestScene.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace Engine;

namespace
{

// A 400 x 100 row at (100, 100) (top edge at y 200) with three 50 x 30 children; padding 10 on
// every side, spacing 5, UpperLeft, sizes neither controlled nor expanded unless a case says so.
class Row : public ::testing::Test
{
public:
    Row()
    {
        row = scene.AddRect("row", nullptr, {100, 100, 400, 100});
        group = row->gameObject().AddComponent<HorizontalLayoutGroup>();
        group->SetPadding({10, 10, 10, 10});
        group->SetSpacing(5);
        group->SetChildControl(false, false);
        group->SetChildForceExpand(false, false);
        for (int i = 0; i < 3; ++i)
            children.push_back(scene.AddRect("c" + std::to_string(i), &row->gameObject(), {0, 0, 50, 30}));
    }
    LayoutElement* Element(int i)
    {
        GameObject& o = children[static_cast<std::size_t>(i)]->gameObject();
        LayoutElement* e = o.GetComponent<LayoutElement>();
        return e ? e : o.AddComponent<LayoutElement>();
    }
    Testing::UiTestScene scene;
    RectTransform* row = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    std::vector<RectTransform*> children;
};

struct RowCase
{
    const char* name;
    std::function<void(Row&)> setup;
    std::vector<Rect> expected; // screen rects of the three children
};

// Test names and failure messages show the case by its name.
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

class RowLayout : public Row, public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(RowLayout, PlacesChildren)
{
    GetParam().setup(*this);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        Rect r = children[i]->worldRect(), e = GetParam().expected[i];
        EXPECT_NEAR(r.x, e.x, 1e-3) << "child " << i;
        EXPECT_NEAR(r.y, e.y, 1e-3) << "child " << i;
        EXPECT_NEAR(r.width, e.width, 1e-3) << "child " << i;
        EXPECT_NEAR(r.height, e.height, 1e-3) << "child " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    HorizontalLayoutGroup, RowLayout,
    ::testing::Values(
        // x: 100 + 10, then + 55 each; top 200 - 10, so y = 190 - 30.
        RowCase{"UpperLeft", [](Row&) {}, {{110, 160, 50, 30}, {165, 160, 50, 30}, {220, 160, 50, 30}}},
        // Row of 180 with padding in 400: 220 left over, half before; across 10 + (80 - 30) / 2 down.
        RowCase{"MiddleCenter",
                [](Row& r) { r.group->SetChildAlignment(Alignment::MiddleCenter); },
                {{220, 135, 50, 30}, {275, 135, 50, 30}, {330, 135, 50, 30}}},
        // Force-expanded, not controlled: each child keeps its width at the start of its share
        // (50 and a third of the 220 left over).
        RowCase{
            "ExpandedShares",
            [](Row& r) { r.group->SetChildForceExpand(true, false); },
            {{110, 160, 50, 30}, {115 + 50 + 220.f / 3, 160, 50, 30}, {120 + 100 + 440.f / 3, 160, 50, 30}}},
        // Controlled and expanded: preferred 50, 100, 0 plus a third each of the 220 left over;
        // heights fill the inner 80.
        RowCase{"ControlledAndExpanded",
                [](Row& r)
                {
                    r.group->SetChildControl(true, true);
                    r.group->SetChildForceExpand(true, true);
                    r.Element(0)->SetPreferredWidth(50);
                    r.Element(1)->SetPreferredWidth(100);
                },
                {{110, 110, 50 + 220.f / 3, 80},
                 {115 + 50 + 220.f / 3, 110, 100 + 220.f / 3, 80},
                 {120 + 150 + 440.f / 3, 110, 220.f / 3, 80}}},
        // Controlled, not expanded, UpperRight: preferred sizes, the whole row pushed right.
        RowCase{"ControlledUpperRight",
                [](Row& r)
                {
                    r.group->SetChildControl(true, true);
                    r.group->SetChildAlignment(Alignment::UpperRight);
                    for (int i = 0; i < 3; ++i)
                        r.Element(i)->SetPreferredHeight(20);
                    r.Element(0)->SetPreferredWidth(50);
                    r.Element(1)->SetPreferredWidth(100);
                },
                {{330, 170, 50, 20}, {385, 170, 100, 20}, {490, 170, 0, 20}}},
        // An ignored child keeps its place; an inactive one is skipped.
        RowCase{"IgnoredAndInactiveChildren",
                [](Row& r)
                {
                    r.Element(0)->SetIgnoreLayout(true);
                    r.children[1]->gameObject().SetActive(false);
                },
                {{100, 100, 50, 30}, {100, 100, 50, 30}, {110, 160, 50, 30}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Row, PreferredSizeAddsUpChildren)
{
    EXPECT_FLOAT_EQ(group->PreferredSize(RectAxis::Horizontal), 10 + 50 + 5 + 50 + 5 + 50 + 10);
    EXPECT_FLOAT_EQ(group->PreferredSize(RectAxis::Vertical), 10 + 30 + 10);
}

} // namespace
