/*
 * Steps whole worlds frame by frame, with no drawing back end, and checks which GUI callbacks run,
 * in what order and in how many passes. Callbacks note what they did in a FrameTrace, whose rows
 * read as frame number, step and text, or in plain counters and lists. The button tests share a
 * fixture that holds a world with one overlay already registered; the other tests build their own
 * worlds. Mouse events are queued on the Input service for a given frame and reach the GUI when
 * the layer feeds itself from that service.
 */
#include "engine/gui/ImGuiLayer.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/testing/FrameTrace.h"
#include "engine/ui/Screen.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::kFrame;

namespace
{

// An overlay with one button, drawn by an owner component; it notes the button's rectangle.
class OverlayTest : public ::testing::Test
{
protected:
    OverlayTest() : trace(world), gui(ImGuiLayer::For(world)), input(Input::For(world))
    {
        owner = world.CreateObject("overlay")->AddComponent<Component>();
        // Registered before anything a test adds, so it draws first in each pass.
        gui.Add(owner,
                [this]
                {
                    ImGui::SetNextWindowPos({100, 100});
                    ImGui::Begin("Overlay", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
                    if (ImGui::Button("X")) trace.Add("clicked");
                    // These calls report on the last item submitted, so they must come straight
                    // after the button.
                    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
                    buttonCentre = {(min.x + max.x) / 2, (min.y + max.y) / 2};
                    ImGui::End();
                    ++passes;
                });
    }
    // The button's centre as a screen position (origin bottom-left).
    Vec2 ButtonOnScreen()
    {
        // Undoes the flip the layer makes when it feeds the mouse: with a height of 600, GUI y 110
        // becomes screen y 490, which the layer turns back into 110.
        return {buttonCentre.x, static_cast<float>(Screen::For(world).height()) - buttonCentre.y};
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }

    // Declared first because the members below are built from it; they are also destroyed before
    // it.
    World world;
    Testing::FrameTrace trace;
    ImGuiLayer& gui;
    Input& input;
    Component* owner = nullptr;
    Vec2 buttonCentre;
    int passes = 0;
};

TEST_F(OverlayTest, ButtonClickedHeadlessOnRelease)
{
    Frames(2); // the window sizes itself in its first frame
    Vec2 p = ButtonOnScreen();
    // The window's corner is pinned at (100, 100), so a button that was laid out has its centre
    // beyond that on both axes.
    EXPECT_GT(buttonCentre.x, 100);
    EXPECT_GT(buttonCentre.y, 100);
    // Two frames have run, so the move, press and release fall on frames 3, 4 and 5; the four
    // frames below run to 6, one past the release.
    input.source().MouseMove(p, 3);
    input.source().MouseDown(0, p, 4);
    input.source().MouseUp(0, p, 5);
    Frames(4);
    // A single row, at the release in frame 5 and not at the press in frame 4: ImGui's default
    // button fires when the mouse is let go over it.
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"5 render clicked"}));
}

TEST_F(OverlayTest, ReleaseOffTheButtonIsNoClick)
{
    Frames(2);
    Vec2 p = ButtonOnScreen();
    input.source().MouseDown(0, p, 3);
    // Let go 300 pixels to the right, well clear of the small button, so the press comes to
    // nothing.
    input.source().MouseUp(0, {p.x + 300, p.y}, 4);
    Frames(3);
    EXPECT_TRUE(trace.rows.empty());
}

TEST_F(OverlayTest, InactiveOwnerIsSkippedAndDeadOwnerDropped)
{
    Frames(1);
    EXPECT_EQ(passes, 1);
    // An inactive owner only pauses its callback: it stays registered and draws again once the
    // object is active.
    owner->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(passes, 1);
    owner->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(passes, 2);
    world.Destroy(&owner->gameObject());
    Frames(2);
    EXPECT_EQ(passes, 2);
    // The walk in OnGui drops the dead owner's entry even though no pass follows.
    EXPECT_EQ(gui.callbackCount(), 0u);
}

TEST_F(OverlayTest, ThrowingCallbackIsLoggedItsWindowClosedAndOthersRun)
{
    int after = 0;
    gui.Add(owner,
            []
            {
                // Begin is left without its End, so the layer has to close the window before the
                // next callback draws.
                ImGui::Begin("Broken");
                throw std::runtime_error("draw failed");
            });
    gui.Add(owner, [&] { ++after; });
    LogCapture log;
    Frames(2);
    // One throw in each of the two frames: a callback that throws stays registered and is called
    // again.
    EXPECT_EQ(log.Count(LogKind::Exception), 2);
    EXPECT_TRUE(log.Contains(LogKind::Warning, "closed"));
    EXPECT_EQ(after, 2);
    EXPECT_EQ(passes, 2);
}

TEST_F(OverlayTest, CallbackRemovedByIdStopsAndFontAtlasIsBuiltOnce)
{
    ImGuiLayer::CallbackId id = gui.Add(owner, [&] { trace.Add("second"); });
    Frames(1);
    gui.Remove(id);
    // The second call finds no such id and must change nothing.
    gui.Remove(id);
    Frames(1);
    // Only frame 1 has a row, as the callback was gone before frame 2.
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"1 render second"}));
    EXPECT_GT(gui.fontTextureWidth(), 0);
    EXPECT_EQ(gui.fontTexturePixels().size(),
              static_cast<std::size_t>(gui.fontTextureWidth() * gui.fontTextureHeight() * 4));
    // Stops the test here on null, since the next line dereferences the pointer.
    ASSERT_NE(gui.drawData(), nullptr);
    EXPECT_GT(gui.drawData()->CmdListsCount, 0);
}

TEST(ImGuiLayer, ACallbackThatIsNotWantedIsSkippedAndAFrameWithNoneWantedHasNoPass)
{
    World world;
    Testing::FrameTrace trace(world);
    ImGuiLayer& gui = ImGuiLayer::For(world);
    Component* owner = world.CreateObject("overlay")->AddComponent<Component>();
    bool shown = false;
    gui.Add(
        owner, [&] { trace.Add("overlay"); }, [&] { return shown; });
    trace.Frames(2);
    EXPECT_EQ(gui.passCount(), 0);
    shown = true;
    trace.Frames(1);
    // Added without a `wanted`, so it takes part in every pass while its owner is active, and is
    // itself enough to cause one.
    gui.Add(owner, [&] { trace.Add("always"); });
    shown = false;
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"3 render overlay", "4 render always"}));
    // Frames 3 and 4; in the first two the only callback answered false, so no pass began.
    EXPECT_EQ(gui.passCount(), 2);
    world.Quit();
}

TEST(ImGuiLayer, AnOverlayShownWhileAFlagIsSetIsToldOnceWhenItIsFoundClearAgain)
{
    World world;
    Testing::FrameTrace trace(world);
    ImGuiLayer& gui = ImGuiLayer::For(world);
    Component* owner = world.CreateObject("overlay")->AddComponent<Component>();
    Component* other = world.CreateObject("other")->AddComponent<Component>();
    bool shown = false, otherShown = false;
    // Both flags are held by reference, so the assignments in the loop below are what the layer
    // reads.
    gui.AddShownWhile(
        owner, [&] { trace.Add("overlay"); }, shown, [&] { trace.Add("hidden"); });
    gui.AddShownWhile(
        other, [&] { trace.Add("other"); }, otherShown, [&] { trace.Add("other hidden"); });
    // The two flags as each frame finds them.
    const std::vector<std::pair<bool, bool>> frames = {
        {false, false}, {true, false},  {true, true},  {false, true},
        {false, true},  {false, false}, {true, false},
    };
    for (auto [a, b] : frames)
    {
        shown = a;
        otherShown = b;
        world.Frame(kFrame);
    }
    // Found set, then found clear once the owner went: nothing runs, and it is gone.
    world.Destroy(&owner->gameObject());
    shown = false;
    trace.Frames(1);
    // In frame 4 "hidden" comes before "other" because the walk meets the cleared flag before it
    // reaches the callback that starts the pass. Frame 5 finds the same flag clear again and stays
    // silent.
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"2 render overlay", "3 render overlay", "3 render other",
                                                    "4 render hidden", "4 render other", "5 render other",
                                                    "6 render other hidden", "7 render overlay"}));
    // Frames 2, 3, 4, 5 and 7. Frame 6 only runs a hidden callback, which needs no pass.
    EXPECT_EQ(gui.passCount(), 5);
    EXPECT_EQ(gui.callbackCount(), 1u);
    world.Quit();
}

// An overlay whose flag is a field of its owner, as a debug menu's is.
struct FlagOwner : Component
{
    bool shown = false;
};

TEST(ImGuiLayer, AnOwnersFlagIsNotReadOnceTheOwnerIsGone)
{
    World world;
    ImGuiLayer& gui = ImGuiLayer::For(world);
    // The derived type is kept, since the test needs the flag inside the component.
    auto* owner = world.CreateObject("menu")->AddComponent<FlagOwner>();
    int drawn = 0, hidden = 0;
    gui.AddShownWhile(
        owner, [&] { ++drawn; }, owner->shown, [&] { ++hidden; });
    owner->shown = true;
    world.Frame(kFrame);
    owner->shown = false; // hidden before it goes: a clear flag is what a frame passes over
    world.Frame(kFrame);
    world.Destroy(&owner->gameObject());
    for (int i = 0; i < 3; ++i) // the owner and its flag are freed at the first frame's end
        world.Frame(kFrame);
    EXPECT_EQ(drawn, 1);
    // From the frame before the owner was destroyed; its death adds no second call.
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(gui.callbackCount(), 0u);
    world.Quit();
}

TEST(ImGuiLayer, NoCallbacksNoPassAndWorldsKeepTheirOwnContext)
{
    World a, b;
    ImGuiLayer& ga = ImGuiLayer::For(a);
    ImGuiLayer& gb = ImGuiLayer::For(b);
    // Each layer creates its own ImGui context, so windows and mouse state are not shared between
    // worlds.
    EXPECT_NE(ga.context(), gb.context());
    a.Frame(kFrame);
    EXPECT_EQ(ga.passCount(), 0);
    // The layer answers null until its first pass, without asking ImGui.
    EXPECT_EQ(ga.drawData(), nullptr);
}

} // namespace

// Owners dying before, between and after the callbacks that want a pass: the callbacks are asked
// in order as if the dead had gone first, the dead are gone before any callback draws, and a frame
// where every owner died has no pass.
struct DeadOwnerCase
{
    const char* name;
    std::vector<int> dying; // of callbacks 0 (asked, unwanted), 1 (plain), 2 (asked, wanted)
    // What the callbacks note in one frame, in order: "ask" when a `wanted` is called, "draw" when
    // a callback draws.
    std::vector<std::string> rows;
    int passes;
};

class DeadOwners : public ::testing::TestWithParam<DeadOwnerCase>
{
};

TEST_P(DeadOwners, AreDroppedBeforeTheWalkGoesOn)
{
    const DeadOwnerCase& c = GetParam();
    World world;
    ImGuiLayer& gui = ImGuiLayer::For(world);
    std::vector<std::string> rows;
    Component* owners[3];
    for (int i = 0; i < 3; ++i)
        owners[i] = world.CreateObject("overlay " + std::to_string(i))->AddComponent<Component>();
    auto draw = [&](int i)
    {
        // `i` is copied because it ends with the outer call; `rows` and `gui` are locals of the
        // test and outlive the callbacks' use. The count in the text shows whether the dead were
        // already gone when the drawing began.
        return [&, i]
        { rows.push_back("draw " + std::to_string(i) + " of " + std::to_string(gui.callbackCount())); };
    };
    gui.Add(owners[0], draw(0),
            [&]
            {
                rows.push_back("ask 0");
                return false;
            });
    // Has no `wanted`, so it leaves no "ask" row and starts the pass as soon as the walk reaches
    // it.
    gui.Add(owners[1], draw(1));
    gui.Add(owners[2], draw(2),
            [&]
            {
                rows.push_back("ask 2");
                return true;
            });
    // Destroyed before the frame, so the walk is the first to meet the dead owners.
    for (int i : c.dying)
        world.Destroy(owners[i]);
    world.Frame(kFrame);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(gui.passCount(), c.passes);
    EXPECT_EQ(gui.callbackCount(), 3 - c.dying.size());
    world.Quit();
}

// "ask 0" appears twice when there is a pass: once in the walk that looks for a callback wanting
// one, once in the pass itself. In "None" the walk stops at callback 1, so 2 is asked only in the
// pass. In "AfterAnUnwantedOne" the walk asks 0, drops 1 and asks 2, then the pass asks both
// again. In "AllButTheUnwanted" the walk ends after 0 with no taker, hence no pass.
INSTANTIATE_TEST_SUITE_P(
    ImGuiLayer, DeadOwners,
    ::testing::Values(DeadOwnerCase{"None", {}, {"ask 0", "ask 0", "draw 1 of 3", "ask 2", "draw 2 of 3"}, 1},
                      DeadOwnerCase{"First", {0}, {"draw 1 of 2", "ask 2", "draw 2 of 2"}, 1},
                      DeadOwnerCase{
                          "AfterAnUnwantedOne", {1}, {"ask 0", "ask 2", "ask 0", "ask 2", "draw 2 of 2"}, 1},
                      DeadOwnerCase{"AfterTheOneThatWants", {2}, {"ask 0", "ask 0", "draw 1 of 2"}, 1},
                      DeadOwnerCase{"AllButTheUnwanted", {1, 2}, {"ask 0"}, 0},
                      DeadOwnerCase{"All", {0, 1, 2}, {}, 0}),
    [](const ::testing::TestParamInfo<DeadOwnerCase>& info) { return std::string(info.param.name); });
