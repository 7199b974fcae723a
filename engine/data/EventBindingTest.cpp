/*
 * Loads a small scene whose trigger component carries binding rows, runs the rows, and compares
 * the lines that the probes leave in a trace with the exact text expected. The fixture builds a
 * fresh world for each test and hands out the trigger, one probe and one object. The tests then
 * call the binding directly, or raise an event it is attached to, after destroying a target or
 * shortening the row list where the case needs it.
 */
#include "engine/data/EventBinding.h"

#include "engine/data/FileSceneSource.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;
using Rows = std::vector<std::string>;
using SceneTest::Probe;
using SceneTest::Trigger;

// Ids 1, 5, 6 and 7 are objects and 2, 3 and 4 are components, so rows reach both kinds. Object 5
// stands last, after the rows that name it, which makes those rows forward references.
const char* kScene = R"({"objects": [
    {"id": 1, "name": "A", "components": [{"id": 2, "type": "SceneTest.Trigger", "fields": {"onFire": [
        {"target": 3, "action": "Mark", "arg": {"string": "first"}},
        {"target": 3, "action": "Count", "arg": {"int": 7}},
        {"target": 4, "action": "Scale", "arg": {"float": 0.5}},
        {"target": 4, "action": "Toggle", "arg": {"bool": true}},
        {"target": 3, "action": "Ping"},
        {"target": 3, "action": "Follow", "arg": {"object": 4}},
        {"target": 3, "action": "Follow", "arg": {"object": 0}},
        {"target": 3, "action": "Any", "arg": {"object": 5}},
        {"target": 5, "action": "SetActive", "arg": {"bool": false}},
        {"target": 4, "action": "SetEnabled", "arg": {"bool": false}},
        {"target": 4, "action": "Mark", "arg": {"string": "last"}}]}}]},
    {"id": 6, "name": "P", "components": [{"id": 3, "type": "SceneTest.Probe", "fields": {"label": "p"}}]},
    {"id": 7, "name": "Q", "components": [{"id": 4, "type": "SceneTest.Probe", "fields": {"label": "q"}}]},
    {"id": 5, "name": "Door"}]})";

class EventBindingTest : public ::testing::Test
{
protected:
    EventBindingTest()
    {
        SceneTest::RegisterSceneTestTypes();
        world.LoadScene(FileSceneSource::FromText(world, "Binding", kScene, "Scenes/Binding.scene"));
        world.Frame(Testing::kFrame);
        // Set after the load and the first frame, so calls made during those leave no lines in the
        // trace. The destructor clears the pointer again because it refers to a member of this
        // fixture.
        SceneTest::trace = &trace;
        trigger = world.FindFirstActive<Trigger>();
        q = world.activeScene()->FindRoot("Q")->GetComponent<Probe>();
        door = world.activeScene()->FindRoot("Door");
    }
    ~EventBindingTest() override { SceneTest::trace = nullptr; }

    World world;
    Testing::TestContent content{world};
    Testing::FrameTrace trace{world};
    Trigger* trigger = nullptr;
    Probe* q = nullptr;
    GameObject* door = nullptr;
};

TEST_F(EventBindingTest, RowsRunInAuthoredOrderWithTheirArguments)
{
    ASSERT_TRUE(trigger && q && door);
    trigger->onFire.Invoke();
    // Eleven rows give ten lines: SetActive on the door writes none and is checked through
    // activeSelf below, while SetEnabled shows up as OnDisable.
    EXPECT_EQ(trace.rows,
              (Rows{"1 idle Mark first p", "1 idle Count 7 p", "1 idle Scale 0.500000 q",
                    "1 idle Toggle on q", "1 idle Ping p", "1 idle Follow q p", "1 idle Follow null p",
                    "1 idle Any object p", "1 idle OnDisable q", "1 idle Mark last q"}));
    EXPECT_FALSE(door->activeSelf());
    EXPECT_FALSE(q->enabled());
}

TEST_F(EventBindingTest, ADeadTargetIsSkipped)
{
    // No frame runs between Destroy and Invoke, so the handles must read as dead at once. The four
    // rows aimed at q vanish, and the row that passes q as its argument still runs, with null.
    world.Destroy(&q->gameObject());
    trigger->onFire.Invoke();
    EXPECT_EQ(trace.rows, (Rows{"1 idle Mark first p", "1 idle Count 7 p", "1 idle Ping p",
                                "1 idle Follow null p", "1 idle Follow null p", "1 idle Any object p"}));
}

TEST_F(EventBindingTest, AttachedRowsRunBeforeRunTimeHandlersAndStopWithTheirOwner)
{
    Event<int> event;
    // Added before the rows are attached, yet expected after them: authored rows go first whatever
    // the order of registration.
    event.Add([this](int) { trace.Add("run-time"); });
    trigger->onFire.rows().resize(1); // "Mark first p"
    trigger->onFire.AttachTo(event, trigger);
    event.Raise(1);
    world.Destroy(trigger);
    event.Raise(2);
    EXPECT_EQ(trace.rows, (Rows{"1 idle Mark first p", "1 idle run-time", "1 idle run-time"}));
}

TEST_F(EventBindingTest, TheComponentsOwnEventCarriesItsAuthoredRows)
{
    // The test never calls AttachTo, so the rows can only run through the component's own link.
    // Shortening the list after loading still counts, because Invoke reads the rows at the time of
    // the call.
    trigger->onFire.rows().resize(2);
    trigger->OnFire.Add([this](int) { trace.Add("run-time"); });
    trigger->Fire();
    EXPECT_EQ(trace.rows, (Rows{"1 idle Mark first p", "1 idle Count 7 p", "1 idle run-time"}));
}

} // namespace
