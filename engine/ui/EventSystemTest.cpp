/*
 * Checks which graphic a point hits, which handlers a press, drag and release reach, and which
 * pointers count as over the UI. The raycast cases ask EventSystem directly, with no frame run in
 * between. The others schedule input for numbered frames, run the frames, and compare rows of the
 * form "frame step event name", so they pin down the frame and order of events as well as their
 * number. Frame numbers in the expected rows therefore depend on how many frames a fixture has
 * already run.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/Button.h"
#include "engine/ui/SpriteTable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestScene.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

using namespace Engine;
using Engine::Testing::UiTestScene;

namespace
{

// A miss becomes the text "none", so hits and misses are compared in the same way and a failure
// shows a readable name.
std::string NameOf(Graphic* g)
{
    return g ? g->gameObject().name() : "none";
}

// Writes every pointer event it gets as "frame step event name".
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler
{
public:
    PointerProbe(Testing::FrameTrace& trace, std::string id) : trace(&trace), id(std::move(id)) {}
    void OnPointerDown(const PointerEventData&) override { trace->Add("down " + id); }
    void OnPointerUp(const PointerEventData&) override { trace->Add("up " + id); }
    void OnPointerClick(const PointerEventData&) override { trace->Add("click " + id); }
    Testing::FrameTrace* trace;
    std::string id;
};

// Kept apart from PointerProbe so that drags can be handled on a different object than presses and
// clicks, or stay on when the other probe is disabled.
class DragProbe : public Component, public IDragHandler
{
public:
    DragProbe(Testing::FrameTrace& trace, std::string id) : trace(&trace), id(std::move(id)) {}
    void OnDrag(const PointerEventData& e) override
    {
        // The position is cut to a whole number, so a drag to x = 30 reads "drag holder 30".
        trace->Add("drag " + id + " " + std::to_string(static_cast<int>(e.position.x)));
    }
    Testing::FrameTrace* trace;
    std::string id;
};

// Canvas "main" (sort order 0): back (0,0 200x200), front (50,50 200x200) above it as a later
// sibling, and dot (60,60 20x20) as front's child. Canvas "top", a later root: panel (150,150 100x100).
class RaycastScene : public ::testing::Test
{
public:
    // Creation order matters here: siblings and roots made later come later in the scene, and that
    // decides between graphics of equal sort order.
    RaycastScene()
    {
        back = scene.AddImage("back", nullptr, {0, 0, 200, 200});
        front = scene.AddImage("front", nullptr, {50, 50, 200, 200});
        dot = scene.AddImage("dot", &front->gameObject(), {10, 10, 20, 20});
        GameObject* topObject = scene.world.CreateObject("top");
        // Added before the Canvas, whose Awake then finds this rect and stretches it over the
        // screen. The panel's (150, 150) is therefore a screen position too.
        topObject->AddComponent<RectTransform>();
        top = topObject->AddComponent<Canvas>();
        panel = scene.AddImage("panel", topObject, {150, 150, 100, 100});
    }
    UiTestScene scene;
    Image *back, *front, *dot, *panel;
    Canvas* top;
};

// One raycast question: a change to the standard scene, a point, and the name of the graphic
// expected there, or "none".
struct RaycastCase
{
    const char* name;
    // Runs in the test body on a freshly built scene, so changes made by one case do not reach
    // another.
    std::function<void(RaycastScene&)> setup;
    Vec2 point;
    const char* hit;
};

// Test names and failure messages show the case by its name.
void PrintTo(const RaycastCase& c, std::ostream* os)
{
    *os << c.name;
}

// A separate class because the parameter belongs only to the table of cases; RaycastScene itself
// stays usable for plain tests.
class Topmost : public RaycastScene, public ::testing::WithParamInterface<RaycastCase>
{
};

// No frame runs between the setup and the raycast, so a changed flag, sort order, parent or
// destroy mark has to count at once.
TEST_P(Topmost, TargetUnderThePoint)
{
    GetParam().setup(*this);
    EXPECT_EQ(NameOf(scene.events.Raycast(GetParam().point)), GetParam().hit);
}

// For cases that ask about the scene as it was built.
auto none = [](RaycastScene&) {};

// A text named "label" under `parent`, placed relative to it.
void AddLabel(RaycastScene& s, Graphic* parent, Rect r)
{
    s.scene.AddRect("label", &parent->gameObject(), r)->gameObject().AddComponent<Text>();
}

// Most points are chosen where several graphics overlap. At (175, 175) back, front and panel all
// cover the point: with equal orders panel wins as the later root, with the main canvas at order 5
// front wins, and with the top canvas disabled front wins again. An order of 10 on a canvas nested
// in front changes nothing, since only the outermost canvas, still at 0, is compared. Disabling
// front's object or a canvas on it takes its child dot out too, so (65, 65) falls to back.
INSTANTIATE_TEST_SUITE_P(
    EventSystem, Topmost,
    ::testing::Values(RaycastCase{"OnlyOne", none, {10, 10}, "back"},
                      RaycastCase{"LaterSiblingOnTop", none, {100, 100}, "front"},
                      RaycastCase{"ChildOverParent", none, {65, 65}, "dot"},
                      RaycastCase{"LaterRootOnTop", none, {175, 175}, "panel"},
                      RaycastCase{"HigherSortOrderBeatsHierarchy",
                                  [](RaycastScene& s) { s.scene.canvas->SetSortOrder(5); },
                                  {175, 175},
                                  "front"},
                      RaycastCase{"NotATargetLetsThrough",
                                  [](RaycastScene& s) { s.front->SetRaycastTarget(false); },
                                  {100, 100},
                                  "back"},
                      RaycastCase{"DisabledGraphicLetsThrough",
                                  [](RaycastScene& s) { s.front->SetEnabled(false); },
                                  {100, 100},
                                  "back"},
                      RaycastCase{"InactiveObjectLetsThrough",
                                  [](RaycastScene& s) { s.front->gameObject().SetActive(false); },
                                  {65, 65},
                                  "back"},
                      RaycastCase{"DisabledCanvasLetsThrough",
                                  [](RaycastScene& s) { s.top->SetEnabled(false); },
                                  {175, 175},
                                  "front"},
                      RaycastCase{"DestroyedLetsThrough",
                                  [](RaycastScene& s) { s.scene.world.Destroy(&s.dot->gameObject()); },
                                  {65, 65},
                                  "front"},
                      RaycastCase{"NestedDisabledCanvasLetsThrough",
                                  [](RaycastScene& s)
                                  { s.front->gameObject().AddComponent<Canvas>()->SetEnabled(false); },
                                  {65, 65},
                                  "back"},
                      RaycastCase{"OnlyTheOutermostCanvasOrderCounts",
                                  [](RaycastScene& s)
                                  { s.front->gameObject().AddComponent<Canvas>()->SetSortOrder(10); },
                                  {175, 175},
                                  "panel"},
                      RaycastCase{"SceneOrderNotCreationOrder",
                                  [](RaycastScene& s) {
                                      // Made last, but as a child of back it comes before front in
                                      // the scene. It covers 55 to 75 and dot starts at 60, so at
                                      // 57 only back, late and front compete, and front wins.
                                      s.scene.AddImage("late", &s.back->gameObject(), {55, 55, 20, 20});
                                  },
                                  {57, 57},
                                  "front"},
                      // Graphics of two types: scene order decides between them, whichever type
                      // the index lists first.
                      RaycastCase{"LaterGraphicOfAnotherTypeOnTop",
                                  [](RaycastScene& s) {
                                      // Placed at 40 inside front, which starts at 50, the label
                                      // covers 90 to 130 on the screen and so contains (100, 100).
                                      AddLabel(s, s.front, {40, 40, 40, 40});
                                  },
                                  {100, 100},
                                  "label"},
                      RaycastCase{"EarlierGraphicOfAnotherTypeBelow",
                                  [](RaycastScene& s) {
                                      // The label covers the same screen area as in the case
                                      // above, but its parent is back, so front comes after it and
                                      // is drawn over it.
                                      AddLabel(s, s.back, {90, 90, 40, 40});
                                  },
                                  {100, 100},
                                  "front"},
                      RaycastCase{"EdgeIsInside", none, {0, 0}, "back"},
                      RaycastCase{"FarEdgeIsOutside", none, {250, 100}, "none"},
                      RaycastCase{"Nothing", none, {900, 900}, "none"}),
    [](const auto& info) { return std::string(info.param.name); });

// The walk up from this image meets no Canvas, so the raycast drops it before looking at its
// rectangle, however large that is.
TEST_F(RaycastScene, GraphicsOutsideACanvasAreNotHit)
{
    GameObject* loose = scene.world.CreateObject("loose");
    loose->AddComponent<RectTransform>()->SetSizeDelta({5000, 5000});
    loose->AddComponent<Image>();
    EXPECT_EQ(NameOf(scene.events.Raycast({900, 900})), "none");
}

// Buttons and clicks ----------------------------------------------------------------------------

class Clicks : public ::testing::Test
{
protected:
    Clicks() : trace(scene.world)
    {
        a = AddButton("a", {0, 0, 100, 100});
        b = AddButton("b", {50, 0, 100, 100}); // overlaps a on x 50..100, on top
        // Uses up frame 1, so the first Tap presses in frame 2 and clicks in frame 3.
        scene.Frames(1);
    }
    Button* AddButton(const std::string& name, Rect r)
    {
        Image* image = scene.AddImage(name, nullptr, r);
        auto* button = image->gameObject().AddComponent<Button>();
        // The name is captured by value because the listener runs long after the parameter is
        // gone.
        button->onClick.Add([this, name] { trace.Add("click " + name); });
        return button;
    }
    // Takes three frames: press, release and a quiet one. Successive taps therefore click in
    // frames 3, 6 and 9, the numbers seen in the expected rows.
    void Tap(Vec2 p)
    {
        scene.input.source().Tap(p, scene.Next());
        scene.Frames(3);
    }
    UiTestScene scene;
    Testing::FrameTrace trace;
    Button *a, *b;
};

TEST_F(Clicks, ReleaseOnThePressedButtonClicksInTheReleaseFrame)
{
    // The press is set for frame 3 and the release follows in frame 4; a click sent at the press
    // would be traced one frame earlier.
    scene.input.source().Tap({25, 50}, 3);
    scene.Frames(4);
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"4 input click a"}));
}

TEST_F(Clicks, TopmostButtonTakesTheClick)
{
    Tap({75, 50});
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"3 input click b"}));
}

// At x = 75 both buttons lie under the point. The click still goes to b, which ignores it, so a
// stays silent. The first two taps use up frames 2 to 7, which puts the only click in frame 9.
TEST_F(Clicks, NonInteractableButtonTakesNoClickAndShieldsTheOneBelow)
{
    b->SetInteractable(false);
    Tap({75, 50});
    Tap({125, 50});
    EXPECT_TRUE(trace.rows.empty());
    b->SetInteractable(true);
    Tap({75, 50});
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"9 input click b"}));
}

// Tries both directions with a finger each: from a to b, then from b to a. Nothing here handles
// drags, so movement alone does not cancel the click; it fails because the handler under the
// release is not the one found at the press.
TEST_F(Clicks, PressAndReleaseOnDifferentButtonsIsNoClick)
{
    std::int64_t f = scene.Next();
    scene.input.source().TouchDown(0, {10, 50}, f);
    scene.input.source().TouchMove(0, {130, 50}, f + 1);
    scene.input.source().TouchUp(0, {130, 50}, f + 2);
    scene.input.source().TouchDown(1, {130, 50}, f + 3);
    scene.input.source().TouchUp(1, {10, 50}, f + 4);
    scene.Frames(6);
    EXPECT_TRUE(trace.rows.empty());
}

// The finger stays on a throughout, so the cancellation alone is what withholds the click.
TEST_F(Clicks, CancelledTouchIsNoClick)
{
    scene.input.source().TouchDown(0, {25, 50});
    scene.input.source().TouchCancel(0);
    scene.Frames(3);
    EXPECT_TRUE(trace.rows.empty());
}

TEST_F(Clicks, AlphaThresholdLetsAClickThroughATransparentPixel)
{
    // b's sprite is transparent on its left half, where it lies over a.
    SpriteTable::For(scene.world).Add("half", {{64, 64}, [](Vec2 uv) { return uv.x < 0.5f ? 0.0f : 1.0f; }});
    Image* image = b->GetComponent<Image>();
    image->SetSprite("half");
    // b spans x 50 to 150, so x = 75 is a quarter of the way across, where alpha is 0 and below
    // the threshold, and x = 125 is three quarters across, where alpha is 1 and meets it.
    image->SetAlphaHitTestMinimumThreshold(1.0f);
    Tap({75, 50});  // over b's transparent half: a gets it
    Tap({125, 50}); // b's opaque half
    image->SetAlphaHitTestMinimumThreshold(0);
    Tap({75, 50}); // no threshold: the whole rectangle is b's
    EXPECT_EQ(trace.rows,
              (std::vector<std::string>{"3 input click a", "6 input click b", "9 input click b"}));
}

// The first click comes from the mouse as its own pointer, the second from the mouse playing a
// finger. In that mode the event system skips the mouse pointer, so the second click gives one row
// and not two.
TEST_F(Clicks, MouseClicksAndMouseAsTouchGivesOneClick)
{
    scene.input.source().Click({25, 50});
    scene.Frames(3);
    scene.input.SetMouseAsTouch(true);
    scene.input.source().Click({75, 50});
    scene.Frames(3);
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"3 input click a", "6 input click b"}));
}

TEST_F(Clicks, ThrowingListenerIsLoggedAndTheFrameGoesOn)
{
    // Added after the fixture's tracing listener, which has therefore already written its row when
    // this one throws. The second tap shows that the pointer state is still good after an
    // exception.
    a->onClick.Add([] { throw std::runtime_error("listener failed"); });
    LogCapture log;
    Tap({25, 50});
    Tap({25, 50});
    EXPECT_EQ(log.Count(LogKind::Exception), 2);
    EXPECT_TRUE(log.Contains(LogKind::Exception, "listener failed"));
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"3 input click a", "6 input click a"}));
}

// The press in frame 2 remembers a as click target. Once a is destroyed, nothing lies at (25, 50),
// as b starts at x = 50, so the release finds no handler to click.
TEST_F(Clicks, ButtonDestroyedWhileHeldGetsNothing)
{
    scene.input.source().TouchDown(0, {25, 50});
    scene.Frames(1);
    scene.world.Destroy(&a->gameObject());
    scene.input.source().TouchUp(0, {25, 50});
    scene.Frames(2);
    EXPECT_TRUE(trace.rows.empty());
}

// The toggle starts off, so the first tap reports on and the second off. The third, while not
// interactable, changes nothing and adds no row.
TEST_F(Clicks, ToggleFlipsOnClick)
{
    Image* image = scene.AddImage("toggle", nullptr, {500, 500, 50, 50});
    auto* toggle = image->gameObject().AddComponent<Toggle>();
    toggle->onValueChanged.Add([this](bool on) { trace.Add(on ? "on" : "off"); });
    Tap({525, 525});
    Tap({525, 525});
    toggle->SetInteractable(false);
    Tap({525, 525});
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"3 input on", "6 input off"}));
}

// Handlers found upward -------------------------------------------------------------------------

class Bubbling : public ::testing::Test
{
protected:
    Bubbling() : trace(scene.world)
    {
        // The holder has handlers but no graphic, so it cannot be hit itself. The leaf is hit over
        // the same area, and events reach the holder only by the walk up from it.
        RectTransform* holder = scene.AddRect("holder", nullptr, {0, 0, 400, 400});
        holder->gameObject().AddComponent<PointerProbe>(trace, "holder");
        holder->gameObject().AddComponent<DragProbe>(trace, "holder");
        leaf = scene.AddImage("leaf", &holder->gameObject(), {0, 0, 400, 400});
        scene.Frames(1);
    }
    UiTestScene scene;
    Testing::FrameTrace trace;
    Image* leaf;
};

// The leaf handles nothing, so all three events go to its parent. In the release frame, pointer-up
// comes before the click.
TEST_F(Bubbling, EventsGoToTheNearestAncestorHandler)
{
    scene.input.source().Tap({10, 10}, 3);
    scene.Frames(3);
    EXPECT_EQ(trace.rows,
              (std::vector<std::string>{"3 input down holder", "4 input up holder", "4 input click holder"}));
}

// Both leaf and holder have pointer handlers now; the search stops at the first object that has
// one, so the holder gets nothing.
TEST_F(Bubbling, NearerHandlerWins)
{
    leaf->gameObject().AddComponent<PointerProbe>(trace, "leaf");
    scene.input.source().Tap({10, 10}, 3);
    scene.Frames(3);
    EXPECT_EQ(trace.rows,
              (std::vector<std::string>{"3 input down leaf", "4 input up leaf", "4 input click leaf"}));
}

// The threshold is measured from the press at x = 10: 15 is 5 away and sends nothing, 30 is 20
// away and starts the drag. The release at 40 also moved, so that frame sends a last drag before
// pointer-up. The click survives because one object is both drag and click target.
TEST_F(Bubbling, DragPastTheThresholdThenClickOnTheSameHandler)
{
    scene.input.source().TouchDown(0, {10, 10}, 3);
    scene.input.source().TouchMove(0, {15, 10}, 4); // under the 10-pixel threshold
    scene.input.source().TouchMove(0, {30, 10}, 5);
    scene.input.source().TouchUp(0, {40, 10}, 6);
    scene.Frames(5);
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"3 input down holder", "5 input drag holder 30",
                                                    "6 input drag holder 40", "6 input up holder",
                                                    "6 input click holder"}));
}

TEST_F(Bubbling, DragTakenByAnotherHandlerTakesTheClickAway)
{
    // A scroll view above the holder takes drags; a tap that stays still still clicks.
    leaf->gameObject().AddComponent<PointerProbe>(trace, "leaf");
    GameObject* holder = leaf->gameObject().parent();
    // Leaves the holder as a drag handler only, next to the leaf's pointer handler.
    holder->GetComponent<PointerProbe>()->SetEnabled(false);
    scene.input.source().TouchDown(0, {10, 10}, 3);
    // This move of 30 pixels starts a drag on the holder while the click target is the leaf, and
    // that difference cancels the click. The release at the same x = 40 adds no drag row. The tap
    // from frame 6 shows that the loss lasts for one press only.
    scene.input.source().TouchMove(0, {40, 10}, 4);
    scene.input.source().TouchUp(0, {40, 10}, 5);
    scene.input.source().Tap({10, 10}, 6);
    scene.Frames(6);
    EXPECT_EQ(trace.rows,
              (std::vector<std::string>{"3 input down leaf", "4 input drag holder 40", "5 input up leaf",
                                        "6 input down leaf", "7 input up leaf", "7 input click leaf"}));
}

// Handlers of one kind only, so that each kind can sit at another level of the chain.
class DownProbe : public Component, public IPointerDownHandler
{
public:
    DownProbe(Testing::FrameTrace& trace, std::string id) : trace(&trace), id(std::move(id)) {}
    void OnPointerDown(const PointerEventData&) override { trace->Add("down " + id); }
    Testing::FrameTrace* trace;
    std::string id;
};
class ClickProbe : public Component, public IPointerClickHandler
{
public:
    ClickProbe(Testing::FrameTrace& trace, std::string id) : trace(&trace), id(std::move(id)) {}
    void OnPointerClick(const PointerEventData&) override { trace->Add("click " + id); }
    Testing::FrameTrace* trace;
    std::string id;
};

TEST_F(Bubbling, EachKindGoesToItsOwnNearestHandler)
{
    // inner (under middle, over the leaf): a disabled click handler and a down handler; middle: a
    // click handler and a disabled drag handler; holder: pointer and drag handlers. Down, click and
    // drag are found at the press, each at its own level.
    GameObject* holder = leaf->gameObject().parent();
    // Added after the leaf under the same holder, so inner, as its child, is on top and takes the
    // hit.
    RectTransform* middle = scene.AddRect("middle", holder, {0, 0, 400, 400});
    GameObject& inner = scene.AddImage("inner", &middle->gameObject(), {0, 0, 400, 400})->gameObject();
    inner.AddComponent<ClickProbe>(trace, "inner")->SetEnabled(false);
    inner.AddComponent<DownProbe>(trace, "inner");
    middle->gameObject().AddComponent<ClickProbe>(trace, "middle");
    middle->gameObject().AddComponent<DragProbe>(trace, "middle")->SetEnabled(false);
    // The tap goes down to inner, up to the holder, as neither inner nor middle handles
    // pointer-up, and clicks middle, as inner's click handler is disabled.
    scene.input.source().Tap({10, 10}, 3);
    scene.input.source().TouchDown(0, {10, 10}, 6);
    // With middle's drag handler disabled the drag goes to the holder. That is not the click
    // target, middle, so the second press ends with pointer-up and no click.
    scene.input.source().TouchMove(0, {40, 10}, 7);
    scene.input.source().TouchUp(0, {40, 10}, 8);
    scene.Frames(8);
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"3 input down inner", "4 input up holder",
                                                    "4 input click middle", "6 input down inner",
                                                    "7 input drag holder 40", "8 input up holder"}));
}

// Pointer over UI -------------------------------------------------------------------------------

class OverProbe : public Component
{
public:
    std::vector<std::string> rows;
    // Reads the answers in Update, after the frame's input step has settled them. The flags are
    // written as 0 or 1.
    void Update() override
    {
        EventSystem& events = EventSystem::For(world());
        rows.push_back(std::to_string(world().frameCount()) + " any " +
                       std::to_string(events.IsPointerOverGameObject()) + " finger0 " +
                       std::to_string(events.IsPointerOverGameObject(0)) + " mouse " +
                       std::to_string(events.IsPointerOverGameObject(PointerEventData::kMousePointer)));
    }
};

TEST(PointerOverUi, FollowsEachPointer)
{
    UiTestScene scene;
    scene.AddImage("panel", nullptr, {0, 0, 100, 100});
    auto* probe = scene.world.CreateObject("probe")->AddComponent<OverProbe>();
    scene.Frames(1);
    // Drops the row of frame 1, so the expected rows start at frame 2.
    probe->rows.clear();
    scene.input.source().MouseMove({500, 500}, 2);
    scene.input.source().MouseMove({50, 50}, 3);
    scene.input.source().TouchDown(0, {50, 50}, 4);
    // In frame 4 finger and mouse part ways, the finger on the panel and the mouse off it, which
    // tells the per-pointer answers from the one for any pointer.
    scene.input.source().MouseMove({500, 500}, 4);
    // A finger still counts as over the panel in the frame it is lifted, and is forgotten in the
    // next, so finger0 reads 1 in frame 5 and 0 in frame 6.
    scene.input.source().TouchUp(0, {50, 50}, 5);
    scene.Frames(5);
    EXPECT_EQ(probe->rows, (std::vector<std::string>{"2 any 0 finger0 0 mouse 0", "3 any 1 finger0 0 mouse 1",
                                                     "4 any 1 finger0 1 mouse 0", "5 any 1 finger0 1 mouse 0",
                                                     "6 any 0 finger0 0 mouse 0"}));
}

} // namespace

TEST(PointerOverUi, TheMouseIsFollowedAgainOnceItStopsPlayingAFingerThoughNoEventCame)
{
    // After quiet frames in which neither the input nor the event system has anything to do, the
    // switch alone makes the resting mouse a pointer of its own from the next frame on.
    UiTestScene scene;
    scene.AddImage("panel", nullptr, {0, 0, 100, 100});
    auto* probe = scene.world.CreateObject("probe")->AddComponent<OverProbe>();
    scene.input.SetMouseAsTouch(true);
    scene.input.source().MouseMove({50, 50});
    scene.Frames(4);
    // A mouse that plays a finger but is not pressed leaves no pointer to follow, so the input
    // step has gone to sleep. Without this check the test could pass with a system that never
    // slept.
    EXPECT_TRUE(EventSystem::For(scene.world).asleepIn(FrameSystem::kInputStep));
    probe->rows.clear();
    // No mouse event follows, so the switch itself has to wake the event system for frame 5 to see
    // the mouse.
    scene.input.SetMouseAsTouch(false);
    scene.Frames(2);
    // Going back drops the mouse's own pointer in the next input step, so frames 7 and 8 report
    // nothing over the panel though the mouse has not moved.
    scene.input.SetMouseAsTouch(true);
    scene.Frames(2);
    EXPECT_EQ(probe->rows,
              (std::vector<std::string>{"5 any 1 finger0 0 mouse 1", "6 any 1 finger0 0 mouse 1",
                                        "7 any 0 finger0 0 mouse 0", "8 any 0 finger0 0 mouse 0"}));
}
