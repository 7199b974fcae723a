// An animator controller file run by the animator of a loaded scene: a trigger set through an
// authored binding moves it to a state whose timeline plays on the object's director.

#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/data/FileSceneSource.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;
using Rows = std::vector<std::string>;

// 4 frames long; the panel shows for the first 2.
const char* kExitTimeline = R"({"type": "Engine.TimelineAsset", "fields": {"duration": 0.0625,
    "tracks": [{"kind": 0, "name": "Panel", "ranges": [{"start": 0, "end": 0.03125}]}]}})";

const char* kController = R"({"type": "Engine.AnimatorController", "fields": {
    "parameters": [{"name": "Exit", "type": 0}],
    "states": [{"name": "Shown"},
               {"name": "Exit", "timeline": "Resources/UI/Exit.asset", "events": [{"normalizedTime": 1, "name": "Hidden"}]}],
    "transitions": [{"from": "Shown", "to": "Exit", "conditions": [{"kind": 0, "parameter": "Exit"}]}]}})";

const char* kScene = R"({"objects": [
    {"id": 1, "name": "Screen", "components": [
        {"id": 2, "type": "Engine.Animator", "fields": {"controller": "Resources/UI/Screen.asset"}},
        {"id": 3, "type": "Engine.PlayableDirector", "fields": {"bindings": [{"track": "Panel", "target": 4}]}}],
     "children": [{"id": 4, "name": "Panel", "components": [{"type": "SceneTest.Probe", "fields": {"label": "panel"}}]}]},
    {"id": 5, "name": "Close", "components": [{"id": 6, "type": "SceneTest.Trigger", "fields": {"onFire": [
        {"target": 2, "action": "SetTrigger", "arg": {"string": "Exit"}}]}}]}]})";

class ControllerFile : public ::testing::Test
{
protected:
    ControllerFile()
    {
        SceneTest::RegisterSceneTestTypes();
        content.Write("Resources/UI/Exit.asset", kExitTimeline);
        content.Write("Resources/UI/Screen.asset", kController);
    }
    ~ControllerFile() override { SceneTest::trace = nullptr; }

    World world;
    Testing::TestContent content{world};
    Testing::FrameTrace trace{world};
};

TEST_F(ControllerFile, ATriggerFromABindingEntersTheStateThatPlaysItsTimeline)
{
    world.LoadScene(FileSceneSource::FromText(world, "Screen", kScene, "Scenes/Screen.scene"));
    trace.Frames(2); // frame 2: the animator enters its first state
    auto* animator = world.FindFirstActive<Animator>();
    auto* director = world.FindFirstActive<PlayableDirector>();
    ASSERT_TRUE(animator && director);
    EXPECT_EQ(animator->currentState(), "Shown");
    SceneTest::trace = &trace;
    animator->OnAnimationEvent.Add([this](const std::string& name) { trace.Add("event " + name); });
    director->OnStopped.Add([this](PlayableDirector*) { trace.Add("stopped"); });

    world.FindFirstActive<SceneTest::Trigger>()->Fire();
    trace.Frames(1);
    EXPECT_EQ(animator->currentState(), "Exit");
    ASSERT_TRUE(director->asset());
    EXPECT_EQ(director->asset()->path(), "Resources/UI/Exit.asset");
    trace.Frames(4);
    // Entered in frame 3's timeline step, the timeline first advances in frame 4; the panel goes at
    // 2/64; at 4/64 the director stops, then the animator reaches the state's end.
    EXPECT_EQ(trace.rows,
              (Rows{"5 timelines OnDisable panel", "7 timelines stopped", "7 timelines event Hidden"}));
}

} // namespace
