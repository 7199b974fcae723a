// A button of a loaded scene clicked through the pointer: its authored onClick rows run before
// the run-time listeners.

#include "engine/ui/Button.h"

#include "engine/data/FileSceneSource.h"
#include "engine/input/Input.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;
using Rows = std::vector<std::string>;

// A screen-wide canvas; the button "Go" covers (10, 10)-(110, 110). Its rows mark the probe, then
// make the button not interactable.
const char* kScene = R"({"objects": [
    {"id": 1, "name": "Canvas", "components": [
        {"type": "Engine.RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
                                                    "pivot": {"x": 0, "y": 0}, "sizeDelta": {"x": 0, "y": 0}}},
        {"type": "Engine.Canvas"}],
     "children": [{"id": 2, "name": "Go", "components": [
        {"type": "Engine.RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 0, "y": 0},
            "pivot": {"x": 0, "y": 0}, "sizeDelta": {"x": 100, "y": 100}, "anchoredPosition": {"x": 10, "y": 10}}},
        {"type": "Engine.Image"},
        {"id": 3, "type": "Engine.Button", "fields": {"onClick": [
            {"target": 4, "action": "Mark", "arg": {"string": "authored"}},
            {"target": 3, "action": "SetInteractable", "arg": {"bool": false}}]}}]}]},
    {"name": "Probe", "components": [{"id": 4, "type": "SceneTest.Probe", "fields": {"label": "p"}}]}]})";

class AuthoredButton : public ::testing::Test
{
protected:
    // The component types are registered before the load because the scene text names
    // SceneTest.Probe. Two frames then run, which leaves the frame count at 2, and only after that
    // is the button looked up.
    AuthoredButton()
    {
        SceneTest::RegisterSceneTestTypes();
        world.LoadScene(FileSceneSource::FromText(world, "Menu", kScene, "Scenes/Menu.scene"));
        trace.Frames(2);
        button = world.FindFirstActive<Button>();
        // The probe's Mark writes through this global, so it has to point at the fixture's trace
        // before the first tap.
        SceneTest::trace = &trace;
    }
    // The trace dies with the fixture, so the global must not go on pointing at it.
    ~AuthoredButton() override { SceneTest::trace = nullptr; }
    // Presses in the next frame and releases in the one after, then leaves one quiet frame. After
    // the constructor's two frames, the press falls in frame 3 and the click in frame 4.
    void Tap(Vec2 point)
    {
        Input::For(world).source().Tap(point, world.frameCount() + 1);
        trace.Frames(3);
    }

    // Declared first, so it is built before the content and the trace that take it, and destroyed
    // after them.
    World world;
    Testing::TestContent content{world};
    Testing::FrameTrace trace{world};
    Button* button = nullptr;
};

TEST_F(AuthoredButton, AClickRunsTheAuthoredRowsBeforeTheRunTimeListeners)
{
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->interactable());
    button->onClick.Add([this] { trace.Add("run-time"); });
    Tap({50, 50});
    // The second row switches interactable off while onClick is still being raised. The run-time
    // listener runs all the same, because the button checks the flag once, before raising.
    EXPECT_EQ(trace.rows, (Rows{"4 input Mark authored p", "4 input run-time"}));
    EXPECT_FALSE(button->interactable()); // the second row
    Tap({50, 50});
    EXPECT_EQ(trace.rows.size(), 2u);
}

// The button's right edge is at x = 110, so a tap at x = 150 finds no click handler.
TEST_F(AuthoredButton, AClickBesideTheButtonRunsNothing)
{
    Tap({150, 50});
    EXPECT_TRUE(trace.rows.empty());
    EXPECT_TRUE(button->interactable());
}

} // namespace
