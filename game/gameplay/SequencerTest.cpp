/*
 * Exercises sequences of real and recording steps: which steps finish inside the starting call,
 * which let frames pass, and what happens with repeated or missing ones. The fixture's world is
 * stepped by hand, so expectations are exact frame numbers and step indices. The last test builds
 * its sequence from scene text instead, to cover the reading of fields and references. A frame
 * counts as 1/64 s throughout, so a delay of one second takes 64 frames.
 */
#include "game/gameplay/Sequencer.h"

#include "engine/core/Log.h"
#include "engine/data/FileSceneSource.h"
#include "engine/testing/FrameTrace.h"
#include "engine/testing/TestContent.h"
#include "game/gameplay/SequencerStepDelay.h"
#include "game/gameplay/SequencerStepEvent.h"
#include "game/gameplay/SequencerStepToggle.h"
#include "game/gameplay/SequencerTesting.h"

#include <gtest/gtest.h>

namespace
{

using namespace Utility;
using Engine::GameObject;
using Engine::Testing::FrameTrace;
using Engine::Testing::TraceProbe;
using Utility::Testing::BindingRow;
using Utility::Testing::RecordingStep;
using Rows = std::vector<std::string>;

// One world with a single sequencer on a root object. Tests hang steps below that root, assign the
// list themselves and then start it by frame or by a direct call.
class SequencerTest : public ::testing::Test
{
protected:
    ~SequencerTest() override { world.Quit(); } // tear down while the trace lives

    // Each step gets a child object of its own, so one can be destroyed without touching the
    // sequencer.
    template <class T> T* Step(const std::string& name)
    {
        return world.CreateObject(name, root)->AddComponent<T>();
    }
    GameObject* Probed(const std::string& name, bool active)
    {
        // The active state is set before the probe is attached, so this first switch is not
        // traced. A probe on an inactive object awakes only when a step enables it.
        GameObject* o = world.CreateObject(name);
        o->SetActive(active);
        o->AddComponent<TraceProbe>(trace, name)->traceUpdates = false;
        return o;
    }
    void CountCompletions()
    {
        sequencer->OnSequenceCompleted.Add(
            [this](Sequencer* s)
            {
                ++completions;
                // The index is past the end by now: with three steps the row reads "at step 3".
                trace.Add("sequence completed at step " + std::to_string(s->currentStepIndex));
            });
    }

    // The members below are initialised from this world in order, so it has to stay the first.
    Engine::World world;
    FrameTrace trace{world};
    GameObject* root = world.CreateObject("Sequence");
    Sequencer* sequencer = root->AddComponent<Sequencer>();
    int completions = 0;
};

TEST_F(SequencerTest, ToggleDelayAndEventStepTheToggleActsInTheStartingCallTheRestOneSecondLater)
{
    GameObject* shown = Probed("shown", false);
    Probed("hidden", true);
    auto* toggle = Step<SequencerStepToggle>("Toggle");
    toggle->objectsToEnable = {shown};
    toggle->objectsToDisable = {world.activeScene()->FindRoot("hidden")};
    auto* delay = Step<SequencerStepDelay>("Delay");
    auto* event = Step<SequencerStepEvent>("Event");
    // The row targets the event step itself, which lives as long as the row is needed.
    event->stepEvents.rows().push_back(BindingRow(event, [this] { trace.Add("event row"); }));
    sequencer->steps = {toggle, delay, event};
    sequencer->playOnStart = true;
    // Added before the sequencer subscribes, so this row is traced ahead of whatever the
    // completion sets off.
    delay->OnStepCompleted.Add([this](SequencerStep*) { trace.Add("delay completed"); });
    CountCompletions();
    // Rows from the set-up would upset the exact comparisons below.
    trace.rows.clear();

    trace.Frames(1);
    EXPECT_EQ(trace.rows,
              (Rows{"1 starts Awake shown", "1 starts OnEnable shown", "1 starts OnDisable hidden"}));
    EXPECT_EQ(sequencer->currentStepIndex, 1) << "the delay is running";
    // Frames 2 to 64 pass 63/64 s of the delay, one frame short of its end; frame 65 completes it.
    trace.Frames(63);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(sequencer->currentStepIndex, 1);
    trace.rows.clear();
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (Rows{"65 routines delay completed", "65 routines event row",
                                "65 routines sequence completed at step 3"}));
}

TEST_F(SequencerTest, ADelayCountsScaledTime)
{
    // One second is 64 frames at scale 1, 32 at scale 2 and 128 at scale 0.5. Added to the
    // starting frame 1, that gives 65, 33 and 129.
    struct Case
    {
        float timeScale;
        std::int64_t completionFrame; // started in frame 1
    };
    for (Case c : {Case{1, 65}, Case{2, 33}, Case{0.5f, 129}})
    {
        // A fresh world for each case starts the frame count and the clock anew.
        Engine::World w;
        auto* s = w.CreateObject("Sequence")->AddComponent<Sequencer>();
        s->steps = {w.CreateObject("Delay")->AddComponent<SequencerStepDelay>()};
        s->playOnStart = true;
        std::int64_t completedIn = -1;
        s->OnSequenceCompleted.Add([&](Sequencer*) { completedIn = w.frameCount(); });
        w.clock().SetTimeScale(c.timeScale);
        // The limit lies above the latest expected frame, 129, so a delay that never ends fails
        // the check instead of hanging the test.
        for (int i = 0; i < 200 && completedIn < 0; ++i)
            w.Frame(Engine::Testing::kFrame);
        EXPECT_EQ(completedIn, c.completionFrame) << "time scale " << c.timeScale;
    }
}

TEST_F(SequencerTest, InstantStepsCompleteInsideStartSequence)
{
    struct Case
    {
        const char* name;
        int events;  // event steps without rows
        bool toggle; // a toggle with empty lists between them
    };
    for (Case c : {Case{"no steps", 0, false}, Case{"an event step without handlers", 1, false},
                   Case{"event, toggle, event", 2, true}})
    {
        sequencer->steps.clear();
        for (int i = 0; i < c.events; ++i)
        {
            sequencer->steps.push_back(Step<SequencerStepEvent>("Event"));
            // The toggle goes in after the first event only, which gives event, toggle, event for
            // the last case.
            if (c.toggle && i == 0) sequencer->steps.push_back(Step<SequencerStepToggle>("Toggle"));
        }
        int completedInCall = 0;
        Engine::EventToken token = sequencer->OnSequenceCompleted.Add([&](Sequencer*) { ++completedInCall; });
        sequencer->StartSequence();
        // The handler refers to a local of this round, so it has to go before the round ends.
        sequencer->OnSequenceCompleted.Remove(token);
        EXPECT_EQ(completedInCall, 1) << c.name;
        EXPECT_EQ(sequencer->currentStepIndex, static_cast<int>(sequencer->steps.size())) << c.name;
        for (const auto& step : sequencer->steps)
            EXPECT_TRUE(step->OnStepCompleted.Empty()) << c.name << ": the sequencer unsubscribed";
    }
}

TEST_F(SequencerTest, ToggleEnablesFirstThenDisablesSoAnObjectInBothListsEndsOff)
{
    struct Case
    {
        bool startsActive, inEnable, inDisable, endsActive;
    };
    // The last two cases put the object in both lists, once from each starting state, so the
    // result cannot come from the state it began with.
    for (Case c : {Case{false, true, false, true}, Case{true, false, true, false},
                   Case{false, true, true, false}, Case{true, true, true, false}})
    {
        GameObject* target = world.CreateObject("Target");
        target->SetActive(c.startsActive);
        auto* toggle = Step<SequencerStepToggle>("Toggle");
        if (c.inEnable) toggle->objectsToEnable.push_back(target);
        if (c.inDisable) toggle->objectsToDisable.push_back(target);
        sequencer->steps = {toggle};
        sequencer->StartSequence();
        EXPECT_EQ(target->activeSelf(), c.endsActive)
            << "starts " << c.startsActive << ", enable " << c.inEnable << ", disable " << c.inDisable;
    }
}

// The list is waiting, instant, waiting. The first Finish runs the instant step and starts the
// waiting one again, all inside that one call.
TEST_F(SequencerTest, TheSameStepTwiceInAListRunsTwiceAndIsSubscribedOncePerRun)
{
    auto* waiting = Step<RecordingStep>("Waiting");
    waiting->completeAtOnce = false;
    auto* instant = Step<RecordingStep>("Instant");
    sequencer->steps = {waiting, instant, waiting};
    CountCompletions();

    sequencer->StartSequence();
    EXPECT_EQ(waiting->runs, 1);
    waiting->Finish();
    EXPECT_EQ(instant->runs, 1);
    // The handler is removed and added again while the event is being raised. Two runs and no
    // completion show that the new subscription does not answer the raise that led to it.
    EXPECT_EQ(waiting->runs, 2);
    EXPECT_EQ(completions, 0);
    waiting->Finish();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(waiting->OnStepCompleted.Empty());
    waiting->Finish(); // nobody listens any more
    EXPECT_EQ(completions, 1);
}

TEST_F(SequencerTest, AMissingStepIsReportedAndSkipped)
{
    auto* gone = Step<RecordingStep>("Gone");
    auto* next = Step<RecordingStep>("Next");
    sequencer->steps = {gone, nullptr, next};
    // Destroying the object leaves a dead handle at index 0, beside the null at index 1. Each
    // gives one error, hence the two expected below.
    world.Destroy(&gone->gameObject());
    CountCompletions();
    Engine::LogCapture log;
    sequencer->StartSequence();
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 2);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "step 0 is missing or destroyed"));
    EXPECT_EQ(next->runs, 1);
    EXPECT_EQ(completions, 1);
}

TEST(SequencerScene, AnAuthoredSequenceReadsItsStepsObjectsAndBindings)
{
    // Steps 11, 12 and 13 are listed by component id. Component 14 is in no list and has no
    // fields: it is there to show the default delay.
    const char* scene = R"({"objects": [
        {"id": 1, "name": "Panel", "active": false},
        {"id": 2, "name": "Ribbon"},
        {"id": 3, "name": "Sequence", "components": [
            {"id": 10, "type": "Utility.Sequencer", "fields": {"playOnStart": true, "steps": [11, 12, 13]}},
            {"id": 11, "type": "Utility.SequencerStepToggle", "fields": {"objectsToEnable": [1]}},
            {"id": 12, "type": "Utility.SequencerStepDelay", "fields": {"delay": 0.5}},
            {"id": 13, "type": "Utility.SequencerStepEvent", "fields": {"stepEvents": [
                {"target": 2, "action": "SetActive", "arg": {"bool": false}}]}},
            {"id": 14, "type": "Utility.SequencerStepDelay"}]}]})";
    Engine::World world;
    Engine::Testing::TestContent content{world};
    world.LoadScene(Engine::FileSceneSource::FromText(world, "Sequence", scene, "Scenes/Sequence.scene"));
    world.Frame(Engine::Testing::kFrame); // built at the frame's end
    Engine::Scene& s = *world.activeScene();
    ASSERT_EQ(s.name(), "Sequence");
    // Index 1 is component 14; index 0 is the half-second delay that the sequence uses.
    EXPECT_EQ(world.FindAllActive<SequencerStepDelay>().at(1)->delay, 1.0f) << "the default";

    world.Frame(Engine::Testing::kFrame); // frame 2: the sequence starts
    EXPECT_TRUE(s.FindRoot("Panel")->activeSelf());
    auto* sequencer = world.FindFirstActive<Sequencer>();
    // The toggle at index 0 finished inside the start, so the delay is already the current step.
    EXPECT_EQ(sequencer->currentStepIndex, 1);
    // 32 frames of 1/64 s make up the authored 0.5 s.
    for (int i = 0; i < 32; ++i)
        world.Frame(Engine::Testing::kFrame);
    EXPECT_FALSE(s.FindRoot("Ribbon")->activeSelf()) << "the event row ran 0.5 s later";
    EXPECT_EQ(sequencer->currentStepIndex, 3);
    world.Quit();
}

} // namespace
