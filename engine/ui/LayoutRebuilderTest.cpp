/*
 * Checks when layout runs and what it yields, by reading child positions before and after the
 * frame's layout step. The Rebuilds fixture makes a row whose children start at x = 300, a place
 * the layout would not give them, so an inset of 300 means that no layout has run yet. Probes
 * write the inset to a trace in late update and in the render step, on either side of the layout.
 * The ContentSizeFitter tests build scenes of their own and check sizes that come from content.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

// Inset of a child's left edge from its parent's left edge, in screen pixels.
int Inset(RectTransform* child)
{
    // Both edges are in world space, so the parent's own position cancels out. The cast cuts off
    // fractions, and the child must have a parent rectangle.
    return static_cast<int>(child->worldRect().x - child->parentRect()->worldRect().x);
}

// Writes the first child's inset in each late update: what code sees before the layout step.
class InsetProbe : public Component
{
public:
    InsetProbe(Testing::FrameTrace& trace, RectTransform* watched) : trace(&trace), watched(watched) {}
    void LateUpdate() override { trace->Add("child at " + std::to_string(Inset(watched))); }
    Testing::FrameTrace* trace;
    RectTransform* watched;
};

// Writes the same in the render step, which follows the layout step.
class RenderProbe : public FrameSystem
{
public:
    RenderProbe(World& world, Testing::FrameTrace& trace, RectTransform* watched)
        : world(world), trace(trace), watched(watched)
    {
        // Registered by address, so the probe must leave the world in its destructor; as a local
        // in a test it goes before the fixture's scene does.
        world.AddSystem(this);
    }
    ~RenderProbe() override { world.RemoveSystem(this); }
    void OnRender() override { trace.Add("child at " + std::to_string(Inset(watched))); }
    World& world;
    Testing::FrameTrace& trace;
    RectTransform* watched;
};

// A 400-wide row at (0, 0) of three 50-wide children, 5 apart, sizes not controlled.
class Rebuilds : public ::testing::Test
{
protected:
    Rebuilds() : trace(scene.world)
    {
        row = scene.AddRect("row", nullptr, {0, 0, 400, 100});
        group = row->gameObject().AddComponent<HorizontalLayoutGroup>();
        // With control and expansion off the children keep their width of 50, so child i belongs
        // at i * (50 + spacing).
        group->SetChildControl(false, false);
        group->SetChildForceExpand(false, false);
        group->SetSpacing(5);
        for (int i = 0; i < 3; ++i)
            children.push_back(scene.AddRect("c" + std::to_string(i), &row->gameObject(), {300, 0, 50, 30}));
        rebuilder = &LayoutRebuilder::For(scene.world);
    }
    void Watch(int child)
    {
        // The probe sits on an object of its own, so it adds no child to the row.
        scene.world.CreateObject("probe")->AddComponent<InsetProbe>(
            trace, children[static_cast<std::size_t>(child)]);
    }
    // Declared before the trace, which is built from scene.world: members are initialised in order
    // of declaration.
    Testing::UiTestScene scene;
    Testing::FrameTrace trace;
    RectTransform* row;
    HorizontalLayoutGroup* group;
    std::vector<RectTransform*> children;
    LayoutRebuilder* rebuilder;
};

TEST_F(Rebuilds, NewChildrenAreLaidOutInTheFramesLayoutStep)
{
    Watch(1);
    RenderProbe render(scene.world, trace, children[1]);
    // The group, its setters and three new children all concern the same root, which is queued
    // once.
    EXPECT_EQ(rebuilder->dirtyCount(), 1u);
    EXPECT_EQ(Inset(children[1]), 300);
    scene.Frames(2);
    // Late update in frame 1 still sees the authored 300. The layout step then moves the child to
    // 50 + 5 = 55, which the render step of the same frame sees.
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"1 late child at 300", "1 render child at 55",
                                                    "2 late child at 55", "2 render child at 55"}));
    EXPECT_EQ(rebuilder->dirtyCount(), 0u);
}

TEST_F(Rebuilds, ChangesWaitForTheLayoutStep)
{
    scene.Frames(1);
    Watch(1);
    group->SetSpacing(20);
    EXPECT_EQ(Inset(children[1]), 55);
    scene.Frames(2);
    // Frame 2's late update comes before its layout step and still reads 55; the new spacing shows
    // in frame 3 as 50 + 20 = 70.
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"2 late child at 55", "3 late child at 70"}));
}

TEST_F(Rebuilds, ForcedRebuildsHappenAtOnce)
{
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
    // Two children and two gaps lie before it: 2 * (50 + 5) = 110.
    EXPECT_EQ(Inset(children[2]), 110);
    group->SetSpacing(0);
    Canvas::ForceUpdateCanvases(scene.world);
    EXPECT_EQ(Inset(children[2]), 100);
    // The forced rebuild above does not empty the queue, so this zero is owed to
    // ForceUpdateCanvases.
    EXPECT_EQ(rebuilder->dirtyCount(), 0u);
}

TEST_F(Rebuilds, DeactivatedChildLeavesTheRowAtTheNextLayoutStep)
{
    scene.Frames(1);
    children[0]->gameObject().SetActive(false);
    // Deactivating only queues the row; the others close up in the layout step, where the second
    // child becomes the first at 0.
    EXPECT_EQ(Inset(children[1]), 55);
    scene.Frames(1);
    EXPECT_EQ(Inset(children[1]), 0);
    children[0]->gameObject().SetActive(true);
    scene.Frames(1);
    EXPECT_EQ(Inset(children[1]), 55);
}

TEST_F(Rebuilds, DestroyedChildIsLeftOutAtOnce)
{
    scene.Frames(1);
    scene.world.Destroy(&children[0]->gameObject());
    // The destroyed child may still be in the child list, but LayoutChildren skips what is marked
    // for destruction.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
    EXPECT_EQ(Inset(children[1]), 0);
    scene.Frames(1); // the destroy's disable marks the row again; the rebuild finds two children
    EXPECT_EQ(Inset(children[2]), 55);
}

TEST_F(Rebuilds, ResizingTheGroupLaysItOutAgain)
{
    group->SetChildAlignment(Alignment::UpperRight);
    scene.Frames(1);
    // The content is 3 * 50 + 2 * 5 = 160 wide and is pushed to the right edge, so the spare width
    // lies to its left.
    EXPECT_EQ(Inset(children[0]), 400 - 160);
    row->SetSizeDelta({600, 100});
    EXPECT_EQ(rebuilder->dirtyCount(), 1u);
    scene.Frames(1);
    EXPECT_EQ(Inset(children[0]), 600 - 160);
}

TEST_F(Rebuilds, InactiveRootsWaitUntilEnabled)
{
    row->gameObject().SetActive(false);
    scene.Frames(1);
    // The inactive root was taken off the queue without a rebuild, which is why the child below is
    // still at 300.
    EXPECT_EQ(rebuilder->dirtyCount(), 0u);
    EXPECT_EQ(Inset(children[1]), 300);
    // Enabling the group marks the row again; without that mark the dropped root would stay
    // unarranged.
    row->gameObject().SetActive(true);
    scene.Frames(1);
    EXPECT_EQ(Inset(children[1]), 55);
}

TEST(ContentSizeFitter, GridGrowsWithItsChildren)
{
    Testing::UiTestScene scene;
    RectTransform* panel = scene.AddRect("panel", nullptr, {0, 0, 1000, 10});
    auto* grid = panel->gameObject().AddComponent<GridLayoutGroup>();
    grid->SetCellSize({250, 250});
    grid->SetSpacing({0, 38.5f});
    grid->SetConstraint(GridConstraint::FixedColumnCount, 4);
    panel->gameObject().AddComponent<ContentSizeFitter>()->SetFit(FitMode::Unconstrained,
                                                                  FitMode::PreferredSize);
    for (int i = 0; i < 6; ++i)
        scene.AddRect("b", &panel->gameObject(), {0, 0, 60, 60});
    scene.Frames(1);
    // Six cells in 4 columns make 2 rows: 2 * 250 + 38.5 = 538.5. The width is unconstrained and
    // stays at 1000.
    EXPECT_FLOAT_EQ(panel->size().y, 538.5f);
    EXPECT_FLOAT_EQ(panel->size().x, 1000);
    for (int i = 0; i < 3; ++i)
        scene.AddRect("b", &panel->gameObject(), {0, 0, 60, 60});
    scene.Frames(1);
    // Nine cells make 3 rows, with two gaps between them.
    EXPECT_FLOAT_EQ(panel->size().y, 3 * 250 + 2 * 38.5f);
}

TEST(ContentSizeFitter, LabelSizesItsBox)
{
    Testing::UiTestScene scene;
    RectTransform* box = scene.AddRect("box", nullptr, {0, 0, 10, 10});
    auto* label = box->gameObject().AddComponent<Text>();
    label->SetFontSize(20);
    label->SetText("<b>abcd</b>\nab");
    box->gameObject().AddComponent<ContentSizeFitter>()->SetFit(FitMode::PreferredSize,
                                                                FitMode::PreferredSize);
    Canvas::ForceUpdateCanvases(scene.world);
    // The longest line, abcd, sets the width at 10 a character; the bold tags add nothing. Two
    // lines of 24 give the height.
    EXPECT_FLOAT_EQ(box->size().x, 4 * 10);
    EXPECT_FLOAT_EQ(box->size().y, 2 * 24);
}

TEST(ContentSizeFitter, NestedRowsRebuildFromTheOuterRoot)
{
    // An outer row of two inner rows that fit their width to their items.
    Testing::UiTestScene scene;
    RectTransform* outer = scene.AddRect("outer", nullptr, {0, 0, 1000, 100});
    auto* outerGroup = outer->gameObject().AddComponent<HorizontalLayoutGroup>();
    outerGroup->SetChildControl(false, false);
    outerGroup->SetChildForceExpand(false, false);
    std::vector<RectTransform*> inners;
    for (int i = 0; i < 2; ++i)
    {
        RectTransform* inner = scene.AddRect("inner", &outer->gameObject(), {0, 0, 10, 50});
        auto* g = inner->gameObject().AddComponent<HorizontalLayoutGroup>();
        g->SetChildControl(false, false);
        g->SetChildForceExpand(false, false);
        // The fitter gives each inner row the width of its items, and the outer row then places
        // the rows by those widths.
        inner->gameObject().AddComponent<ContentSizeFitter>()->SetFit(FitMode::PreferredSize,
                                                                      FitMode::Unconstrained);
        scene.AddRect("item", &inner->gameObject(), {0, 0, 40, 40});
        inners.push_back(inner);
    }
    scene.Frames(1);
    // One item of 40 makes the first inner row 40 wide, and the second starts where it ends.
    EXPECT_EQ(Inset(inners[1]), 40);
    scene.AddRect("item", &inners[0]->gameObject(), {0, 0, 40, 40});
    // The new item's mark climbs through the inner row to the outer one, so a single root is
    // queued and not one for each level.
    EXPECT_EQ(LayoutRebuilder::For(scene.world).dirtyCount(), 1u);
    scene.Frames(1);
    EXPECT_FLOAT_EQ(inners[0]->size().x, 80);
    // The inner row is fitted to 2 * 40 = 80 before the outer row arranges, so a single frame is
    // enough to move its neighbour.
    EXPECT_EQ(Inset(inners[1]), 80);
}

} // namespace
