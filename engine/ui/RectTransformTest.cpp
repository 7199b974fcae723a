/*
 * Checks RectTransform against numbers worked out by hand and, for deep chains, against results
 * built up one level at a time. The fixture gives the tests a parent of known screen position, and
 * Child() hangs rectangles under it whose geometry is then read back or changed. The hand-worked
 * cases allow for float rounding. The two chain tests demand exact results, because the single
 * walk up in RectTransform has to do the same sums in the same order as a level-by-level walk.
 */
#include "engine/ui/RectTransform.h"

#include "engine/testing/WorldRectByLevels.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiTestScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using namespace Engine;

namespace
{

// EXPECT_FLOAT_EQ accepts a few units in the last place, and a failed EXPECT does not stop the
// test, so one run reports every side that is off. `what` tells apart several checks within one
// test.
void ExpectRect(Rect expected, Rect actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.width, actual.width) << what;
    EXPECT_FLOAT_EQ(expected.height, actual.height) << what;
}

void ExpectVec(Vec2 expected, Vec2 actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
}

// A 400 x 200 parent in the middle of the 1080 x 1920 screen: screen rect (340, 860, 400, 200).
class RectTransformTest : public ::testing::Test
{
protected:
    // The default anchors and pivot of 0.5 centre the parent on the canvas: x = (1080 - 400) / 2 =
    // 340 and y = (1920 - 200) / 2 = 860. Its pivot is then at (540, 960) on the screen, the point
    // the expected world rectangles below are counted from.
    RectTransformTest()
    {
        parent = scene.world.CreateObject("parent", scene.canvasObject)->AddComponent<RectTransform>();
        parent->SetSizeDelta({400, 200});
    }
    RectTransform* Child(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchored, Vec2 sizeDelta)
    {
        auto* c = scene.world.CreateObject("child", &parent->gameObject())->AddComponent<RectTransform>();
        // With the pivot set first, SetGeometry() places the child by its final pivot.
        c->SetPivot(pivot);
        c->SetGeometry(anchorMin, anchorMax, anchored, sizeDelta);
        return c;
    }
    Testing::UiTestScene scene;
    RectTransform* parent = nullptr;
};

TEST_F(RectTransformTest, RootCanvasCoversTheScreen)
{
    auto* root = scene.canvasObject->GetComponent<RectTransform>();
    ExpectRect({0, 0, 1080, 1920}, root->worldRect(), "canvas");
    ExpectRect({340, 860, 400, 200}, parent->worldRect(), "parent");

    // Only a Canvas is added here, so the rectangle has to come with it and cover the screen
    // without being set up. The ASSERT ends the test before a missing one would be dereferenced.
    GameObject* bare = scene.world.CreateObject("second canvas");
    bare->AddComponent<Canvas>();
    ASSERT_NE(bare->GetComponent<RectTransform>(), nullptr);
    ExpectRect({0, 0, 1080, 1920}, bare->GetComponent<RectTransform>()->worldRect(), "canvas given a rect");
}

// One case of the table: the first five vectors are the input for Child(), and everything from
// `rect` on is the expected outcome. The table fills the members by position, so their order here
// and there must match.
struct Geometry
{
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect rect;
    Vec2 localPosition, offsetMin, offsetMax;
    Rect world;
};

// Test names and failure messages show the case by its name.
void PrintTo(const Geometry& c, std::ostream* os)
{
    *os << c.name;
}

class RectGeometry : public RectTransformTest, public ::testing::WithParamInterface<Geometry>
{
};

TEST_P(RectGeometry, FromParent)
{
    const Geometry& g = GetParam();
    RectTransform* c = Child(g.anchorMin, g.anchorMax, g.pivot, g.anchored, g.sizeDelta);
    ExpectRect(g.rect, c->rect(), "rect");
    // The local position is checked on its own, since the anchored position below is derived from
    // it and could hide an error shared by writing and reading.
    const Vec3& local = c->gameObject().transform().localPosition;
    ExpectVec(g.localPosition, {local.x, local.y}, "local position");
    ExpectVec(g.anchored, c->anchoredPosition(), "anchored position");
    ExpectVec(g.offsetMin, c->offsetMin(), "offsetMin");
    ExpectVec(g.offsetMax, c->offsetMax(), "offsetMax");
    ExpectRect(g.world, c->worldRect(), "world rect");
}

// TopLeftCorner, traced: the anchor reference is (-200, 100), and adding (10, -20) puts the pivot
// at (-190, 80) from the parent's, which is (350, 1040) on the screen. The rectangle hangs 30
// below its top-left pivot, so y is 1010. In MiddleHalfStretchedUp the anchors span half of 400
// and all of 200, which makes 200 x 200 with a size delta of zero. The lambda turns the name into
// part of the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(RectTransform, RectGeometry,
                         ::testing::Values(Geometry{"Centred",
                                                    {.5f, .5f},
                                                    {.5f, .5f},
                                                    {.5f, .5f},
                                                    {0, 0},
                                                    {100, 100},
                                                    {-50, -50, 100, 100},
                                                    {0, 0},
                                                    {-50, -50},
                                                    {50, 50},
                                                    {490, 910, 100, 100}},
                                           Geometry{"StretchedWithInsets",
                                                    {0, 0},
                                                    {1, 1},
                                                    {.5f, .5f},
                                                    {0, 0},
                                                    {-20, -10},
                                                    {-190, -95, 380, 190},
                                                    {0, 0},
                                                    {10, 5},
                                                    {-10, -5},
                                                    {350, 865, 380, 190}},
                                           Geometry{"TopLeftCorner",
                                                    {0, 1},
                                                    {0, 1},
                                                    {0, 1},
                                                    {10, -20},
                                                    {50, 30},
                                                    {0, -30, 50, 30},
                                                    {-190, 80},
                                                    {10, -50},
                                                    {60, -20},
                                                    {350, 1010, 50, 30}},
                                           Geometry{"MiddleHalfStretchedUp",
                                                    {.25f, 0},
                                                    {.75f, 1},
                                                    {0, 0},
                                                    {0, 0},
                                                    {0, 0},
                                                    {0, 0, 200, 200},
                                                    {-100, -100},
                                                    {0, 0},
                                                    {0, 0},
                                                    {440, 860, 200, 200}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The child starts out equal to the parent at (340, 860, 400, 200). The corners then move in by
// (10, 20) and (30, 40), which gives x 350, y 880, width 400 - 40 = 360 and height 200 - 60 = 140.
// Reading offsetMin after both calls shows that setting one corner leaves the other alone.
TEST_F(RectTransformTest, OffsetsSetTheCorners)
{
    RectTransform* c = Child({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    c->SetOffsetMin({10, 20});
    c->SetOffsetMax({-30, -40});
    ExpectVec({10, 20}, c->offsetMin(), "offsetMin");
    ExpectVec({-30, -40}, c->offsetMax(), "offsetMax");
    ExpectRect({350, 880, 360, 140}, c->worldRect(), "world rect");
}

TEST_F(RectTransformTest, LocalPositionAndAnchoredPositionAreOneValue)
{
    RectTransform* c = Child({0, 1}, {0, 1}, {0, 1}, {10, -20}, {50, 30});
    // The anchor reference is (-200, 100), so a local x of -150 reads back as -150 + 200 = 50, and
    // y stays at -20. An anchored position of zero puts the object on the reference point itself.
    c->gameObject().transform().localPosition.x = -150;
    ExpectVec({50, -20}, c->anchoredPosition(), "after a local position write");
    c->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(-200, c->gameObject().transform().localPosition.x);
    EXPECT_FLOAT_EQ(100, c->gameObject().transform().localPosition.y);
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchoredPositionsWhenTheParentChanges)
{
    RectTransform* corner = Child({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
    RectTransform* fill = Child({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // The parent's upper-right corner is at (740, 1060). Ten in from it and 50 back for the size
    // gives (680, 1000).
    ExpectRect({680, 1000, 50, 50}, corner->worldRect(), "before");

    // Growing about its centre, the parent becomes (240, 810, 600, 300) with its upper-right
    // corner at (840, 1110), so the corner child moves to (780, 1050) without being touched
    // itself.
    parent->SetSizeDelta({600, 300});
    ExpectVec({-10, -10}, corner->anchoredPosition(), "anchored after resize");
    ExpectRect({780, 1050, 50, 50}, corner->worldRect(), "corner after resize");
    ExpectRect({240, 810, 600, 300}, fill->worldRect(), "stretched after resize");

    // The anchored position is kept, so the new lower-left pivot lands on the old pivot's place,
    // (540, 960). The upper-right corner goes to (1140, 1260) and takes the corner child along.
    parent->SetPivot({0, 0}); // the parent moves around its new pivot
    ExpectRect({540, 960, 600, 300}, parent->worldRect(), "parent after pivot change");
    ExpectRect({1080, 1200, 50, 50}, corner->worldRect(), "corner after pivot change");
}

TEST_F(RectTransformTest, RootsFollowTheScreenSize)
{
    // The parent keeps its size and is centred again: (720 - 400) / 2 = 160 and (1280 - 200) / 2 =
    // 540.
    Screen::For(scene.world).SetSize(720, 1280);
    ExpectRect({0, 0, 720, 1280}, scene.canvasObject->GetComponent<RectTransform>()->worldRect(), "canvas");
    ExpectRect({160, 540, 400, 200}, parent->worldRect(), "parent");
    ExpectRect({0, 0, 720, 1280}, Screen::For(scene.world).safeArea(), "safe area");
}

TEST_F(RectTransformTest, WorldRectTakesTheScale)
{
    // Scale grows the parent about its pivot: 540 - 2 * 200 = 140 and 960 - 2 * 100 = 760. The
    // child's local position is (-190, -90), since its size and place are worked out from the
    // unscaled 400 x 200. Doubled, that is (-380, -180) from (540, 960), hence (160, 780).
    parent->gameObject().transform().localScale = {2, 2, 1};
    RectTransform* c = Child({0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20});
    ExpectRect({140, 760, 800, 400}, parent->worldRect(), "scaled parent");
    ExpectRect({160, 780, 40, 40}, c->worldRect(), "child of a scaled parent");
}

TEST_F(RectTransformTest, InsetAndSizeFromParentEdge)
{
    RectTransform* c = Child({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
    // Each call anchors one axis only, so the second must leave the horizontal placement of the
    // first as it is. The expected corner is the parent's far edge less the inset and the size:
    // 660 across and 1010 up.
    c->SetInsetAndSizeFromParentEdge(RectEdge::Right, 20, 60);
    c->SetInsetAndSizeFromParentEdge(RectEdge::Top, 10, 40);
    ExpectRect({340 + 400 - 20 - 60, 860 + 200 - 10 - 40, 60, 40}, c->worldRect(), "inset");
    // The horizontal anchors now coincide at the right edge, so the size delta alone makes up the
    // width.
    c->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 80);
    EXPECT_FLOAT_EQ(80, c->size().x);
}

// Sizes down chains of stretched rectangles, each a fraction of its parent less a margin, at
// depths either side of the walk's fixed chain: the same sums as worked out level by level here.
TEST_F(RectTransformTest, SizesDownDeepChainsAreEachParentsInTurn)
{
    // The parent and the canvas count as well: at depth 15 the last level already has at least 16
    // rectangles above it, enough to fill the array in ParentFrame(). worldRect() also counts the
    // object itself, so from there on it takes its fallback.
    for (int depth : {1, 15, 16, 17, 40})
    {
        SCOPED_TRACE(depth);
        GameObject* above = &parent->gameObject();
        Vec2 expected = parent->size();
        RectTransform* r = nullptr;
        for (int level = 0; level < depth; ++level)
        {
            r = scene.world.CreateObject("level", above)->AddComponent<RectTransform>();
            // The cycles of 3, 4 and 5 repeat together only every 60 levels, so no two levels of a
            // chain share the same geometry, and a skipped or doubled level shows in the result.
            const Vec2 min{0.05f * static_cast<float>(level % 3), 0.1f};
            const Vec2 max{1 - 0.03f * static_cast<float>(level % 4), 0.95f};
            const Vec2 margin{-1.5f * static_cast<float>(level % 5), 2.25f};
            r->SetGeometry(min, max, {0, 0}, margin);
            const Vec2 span = max - min;
            // Multiplies first and then adds, as SizeIn() does. Another grouping could round
            // differently and fail the exact comparison below.
            expected = Vec2{span.x * expected.x, span.y * expected.y} + margin;
            above = &r->gameObject();
        }
        EXPECT_EQ(expected.x, r->size().x);
        EXPECT_EQ(expected.y, r->size().y);
        EXPECT_EQ(expected.x, r->worldRect().width);
        EXPECT_EQ(expected.y, r->worldRect().height);
    }
}

// World rectangles down chains of 1 to 40 levels mixing every form of geometry a level can have
// (stretched, point anchors, negative, zero, fractional and huge sizes and scales, turned parents,
// a plain object breaking the UI tree): to the bit what asking each level in turn gives.
TEST_F(RectTransformTest, WorldRectsDownMixedChainsAreTheLevelByLevelOnes)
{
    // A plain level uses only its anchored value, as a local position, besides the scale and
    // rotation. The other levels set the full geometry.
    struct Level
    {
        const char* form;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vec3 scale;
        float rotation;
        bool plain; // no rectangle: the UI tree below starts again from the screen
    };
    // The largest float is about 3.4e38, so `huge` fits but overflows to infinity once multiplied
    // by a scale such as 1e20. Infinity times zero then gives NaN, so results like these have to
    // agree too.
    const float huge = 3e37f, inf = std::numeric_limits<float>::infinity();
    const Level levels[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {1, 1, 1}, 0, false},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {3, -7}, {-20, -40}, {1, 1, 1}, 0, false},
        {"negative", {-.25f, -1}, {.75f, -.5f}, {-.5f, 1.5f}, {-13.5f, -2}, {-50, -1}, {-1, 2, 1}, 0, false},
        {"zero size and scale", {.3f, .3f}, {.3f, .3f}, {0, 0}, {1, 1}, {0, 0}, {0, 0, 0}, 0, false},
        {"fractional",
         {.1f, .2f},
         {.7f, .9f},
         {.33f, .66f},
         {.1f, .7f},
         {.3f, -.9f},
         {.1f, 3.3f, 1},
         0,
         false},
        {"turned", {0, 1}, {0, 1}, {0, 1}, {25, -25}, {60, 30}, {1, 1, 1}, 30, false},
        {"huge", {0, 0}, {1, 0}, {1, 1}, {huge, -huge}, {huge, 1e-30f}, {1e20f, 1e-20f, 1}, 0, false},
        {"infinite", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {inf, -inf}, {1, inf, 1}, -90, false},
        {"huge and tiny scale",
         {.5f, 0},
         {.5f, 1},
         {.25f, .75f},
         {-4, 4},
         {9, -3},
         {1e5f, 1e-5f, 1},
         0,
         false},
        {"plain", {}, {}, {}, {7, 9}, {}, {2, .5f, 1}, 0, true},
        {"turned back, negative zero",
         {1, 0},
         {1, 0},
         {1, 0},
         {-0.0f, 0},
         {-0.0f, 10},
         {-1, 1, -0.0f},
         -30,
         false},
    };
    const std::size_t count = std::size(levels);
    // Each start shifts the list by one, so over all starts every form appears at every depth.
    // With start 0 the first level is the second form of the list.
    for (std::size_t start = 0; start < count; ++start)
    {
        GameObject* above = &parent->gameObject();
        for (int depth = 1; depth <= 40; ++depth)
        {
            const Level& l = levels[(start + static_cast<std::size_t>(depth)) % count];
            GameObject* o = scene.world.CreateObject(l.form, above);
            Transform& t = o->transform();
            if (l.plain)
                t.localPosition = {l.anchored.x, l.anchored.y, 0};
            else
            {
                auto* r = o->AddComponent<RectTransform>();
                r->SetPivot(l.pivot);
                r->SetGeometry(l.anchorMin, l.anchorMax, l.anchored, l.sizeDelta);
                SCOPED_TRACE(testing::Message()
                             << "from form " << start << ", depth " << depth << ": " << l.form);
                // Checked before this level gets its own scale and rotation, so this pass sees
                // only those of the levels above. Plain float equality would not do, because NaN
                // differs from itself and -0.0 equals 0.0.
                EXPECT_EQ("", Testing::RectBitsDiffer(Testing::WorldRectByLevels(*r), r->worldRect()));
            }
            // A zero or infinite scale swallows every scale below it: half the chains go without.
            const bool degenerate = !(std::isfinite(l.scale.x * l.scale.y) && l.scale.x * l.scale.y != 0);
            // Odd starts replace such a scale by 1, so that sizes and positions further down stay
            // distinguishable. The test is on the product of x and y, so the pair 1e20 and 1e-20
            // counts as usable and is kept.
            t.localScale = degenerate && start % 2 ? Vec3{1, 1, 1} : l.scale;
            t.localRotationZ = l.rotation;
            above = o;
        }
        // Once the whole chain stands, scales and angles below changed too: every level again.
        for (GameObject* o = above; o != &parent->gameObject(); o = o->parent())
            if (auto* r = o->GetComponent<RectTransform>())
            {
                // Goes from the deepest level up to, but not including, the shared parent. Plain
                // levels have no rectangle to compare and are passed over.
                SCOPED_TRACE(testing::Message() << "from form " << start << ", whole chain: " << o->name());
                EXPECT_EQ("", Testing::RectBitsDiffer(Testing::WorldRectByLevels(*r), r->worldRect()));
            }
    }
}

} // namespace
