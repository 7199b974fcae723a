/*
 * Plays small hand-built controllers on Animators in a World, frame by frame, and checks the state
 * reached, the tweened values and the frame in which each event is raised. Several tests share
 * PanelController and AddPanel, whose handler writes events to the trace; others build a
 * controller of their own. Frame counts follow one rule: the first frame enters the first state at
 * time 0 and may already take a transition, and time moves from the next frame on. A point n
 * frames into a state entered in frame f is therefore reached in frame f + n.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/testing/FakeAlphaTarget.h"
#include "engine/testing/FrameTrace.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::FakeImage;
using Engine::Testing::FrameTrace;
using Engine::Testing::kFrame;
using Rows = std::vector<std::string>;

namespace
{

// The threshold and value are the struct's defaults; a trigger condition has no use for them.
AnimatorCondition Trigger(const char* name)
{
    return {ConditionKind::Trigger, name, 0, true};
}

// A panel: "Show" opens it (scale 0 -> 1 in 16 frames), "Hide" fades it out (alpha 1 -> 0 in 8
// frames), after which it rests hidden again.
std::shared_ptr<AnimatorController> PanelController()
{
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Show", AnimatorParameterType::Trigger, 0},
                     {"Hide", AnimatorParameterType::Trigger, 0}};
    // A null timeline and a default tween make a resting state of length 0, whose normalised time
    // counts as 1.
    AnimatorState hidden{"Hidden", nullptr, {}, {}};
    AnimatorState open{"Open", nullptr, {TweenProperty::Scale, {0, 0, 0}, {1, 1, 1}, 0, 1, 16 * kFrame}, {}};
    open.events = {{0, "OpenBegin"}, {1, "Opened"}};
    AnimatorState close{"Close", nullptr, {TweenProperty::Alpha, {}, {}, 1, 0, 8 * kFrame}, {{1, "Closed"}}};
    c->states = {hidden, open, close};
    // Order counts, as the first transition that holds is taken: from Close, a set Show wins over
    // the exit to Hidden even in the frame the fade ends. The last number is the exit time, which
    // matters only where the flag before it is true.
    c->transitions = {
        {"Hidden", "Open", {Trigger("Show")}, false, 1},
        {"Open", "Close", {Trigger("Hide")}, false, 1},
        {"Close", "Open", {Trigger("Show")}, false, 1},
        {"Close", "Hidden", {}, true, 1},
    };
    return c;
}

class AnimatorTest : public ::testing::Test
{
protected:
    // Keeps the image of the last panel made only. A test may replace the controller afterwards;
    // the tracing handler stays on the animator.
    Animator* AddPanel(GameObject* o)
    {
        image = o->AddComponent<FakeImage>();
        auto* a = o->AddComponent<Animator>();
        a->SetController(PanelController());
        a->OnAnimationEvent.Add([this](const std::string& name) { trace.Add("event " + name); });
        return a;
    }

    // Quits while the trace still stands, so a handler that writes to it during the shutdown finds
    // it alive.
    void TearDown() override { world.Quit(); }

    // Declared ahead of the trace, which is built from it and so must be destroyed first.
    World world;
    FrameTrace trace{world};
    FakeImage* image = nullptr;
};

TEST_F(AnimatorTest, TriggerEntersAStateWhoseTweenRunsToItsEvent)
{
    GameObject* panel = world.CreateObject("panel");
    Animator* a = AddPanel(panel);
    a->SetTrigger("Show");
    struct Row
    {
        int frame; // after this many frames in all
        const char* state;
        float scale;
        float alpha;
    };
    // Frames are totals since the start. Open is entered in frame 1, so frame 9 is 8 of its 16
    // frames in and the scale is 0.5; Close is entered in frame 21, so frame 25 is 4 of 8 and
    // alpha is 0.5.
    const Row rows[] = {
        {1, "Open", 0, 1},      // entered Hidden, then straight on to Open at its frame 0
        {9, "Open", 0.5f, 1},   //
        {17, "Open", 1, 1},     // "Opened" at normalised 1
        {20, "Open", 1, 1},     // holds; "Hide" set here
        {21, "Close", 1, 1},    //
        {25, "Close", 1, 0.5f}, //
        {29, "Hidden", 1, 0},   // "Closed", then the exit-time transition
    };
    int played = 0;
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.frame);
        trace.Frames(r.frame - played);
        played = r.frame;
        EXPECT_EQ(a->currentState(), r.state);
        EXPECT_FLOAT_EQ(panel->transform().localScale.x, r.scale);
        EXPECT_FLOAT_EQ(image->alpha, r.alpha);
        // Set after the checks of this row, so frame 21 is the first to see it.
        if (r.frame == 20) a->SetTrigger("Hide");
    }
    // An event at 0 is raised by the first advance after the entry, in frame 2, not by the entry
    // in frame 1. Open ends at 1 + 16 = 17 and Close at 21 + 8 = 29.
    EXPECT_EQ(trace.rows, (Rows{"2 timelines event OpenBegin", "17 timelines event Opened",
                                "29 timelines event Closed"}));
}

TEST_F(AnimatorTest, ParametersSetWhileInactiveOrDisabledAreKept)
{
    auto c = PanelController();
    c->parameters.push_back({"Big", AnimatorParameterType::Bool, 0});
    c->parameters.push_back({"Speed", AnimatorParameterType::Float, 1});
    c->parameters.push_back({"Count", AnimatorParameterType::Int, 0});
    GameObject* panel = world.CreateObject("panel");
    panel->SetActive(false);
    Animator* a = AddPanel(panel);
    // Replaces the controller from AddPanel; its defaults can be read at once, before any frame.
    a->SetController(c);
    EXPECT_EQ(a->GetFloat("Speed"), 1);
    a->SetTrigger("Show");
    a->SetBool("Big", true);
    a->SetFloat("Speed", 2.5f);
    a->SetInteger("Count", 3);
    trace.Frames(3);
    EXPECT_EQ(a->currentState(), "");
    EXPECT_TRUE(a->GetBool("Big"));
    EXPECT_EQ(a->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(a->GetInteger("Count"), 3);

    panel->SetActive(true);
    trace.Frames(1);
    // The first active frame enters Hidden and takes the kept Show in the same advance.
    EXPECT_EQ(a->currentState(), "Open");

    a->SetEnabled(false);
    a->SetTrigger("Hide");
    trace.Frames(4);
    EXPECT_EQ(a->currentState(), "Open");
    // Still 0 after four frames: while disabled, the animator neither moves the state's time nor
    // takes the transition on Hide.
    EXPECT_EQ(a->stateTime(), 0);
    a->SetEnabled(true);
    trace.Frames(1);
    EXPECT_EQ(a->currentState(), "Close");

    panel->SetActive(false);
    a->SetTrigger("Show");
    panel->SetActive(true);
    trace.Frames(1);
    // Show leads to Open from Close as well as from Hidden, so this tests that the trigger was
    // kept, not where the animator resumed.
    EXPECT_EQ(a->currentState(), "Open");
    EXPECT_TRUE(a->GetBool("Big"));
}

TEST_F(AnimatorTest, ConditionsPickTheFirstTransitionThatHolds)
{
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Flag", AnimatorParameterType::Bool, 0},
                     {"Speed", AnimatorParameterType::Float, 0},
                     {"Count", AnimatorParameterType::Int, 0},
                     {"Go", AnimatorParameterType::Trigger, 0}};
    for (const char* name : {"Idle", "Flagged", "Fast", "Backwards", "Many", "Late"})
        c->states.push_back({name, nullptr, {}, {}});
    // Moves nothing, as both ends are equal; it gives Idle a length of 8 frames, which puts the
    // exit time 0.5 at frame 4 of the state.
    c->states[0].tween = {TweenProperty::Position, {}, {}, 0, 1, 8 * kFrame};
    // All leave Idle and none leaves the other states, so the state at the end tells which one was
    // taken.
    c->transitions = {
        {"Idle", "Flagged", {{ConditionKind::BoolEquals, "Flag", 0, true}}, false, 1},
        {"Idle", "Fast", {{ConditionKind::Greater, "Speed", 1, true}}, false, 1},
        {"Idle", "Backwards", {{ConditionKind::Less, "Speed", -1, true}}, false, 1},
        {"Idle", "Many", {{ConditionKind::Greater, "Count", 2, true}}, false, 1},
        {"Idle", "Late", {Trigger("Go")}, true, 0.5f},
    };
    struct Case
    {
        const char* name;
        std::function<void(Animator*)> set;
        int frames;
        const char* state;
        int rest = 0; // frames played before `set`, in which nothing holds
    };
    // Idle is entered in frame 1, so after 4 frames it stands at 3/8, short of 0.5, and after 5 at
    // 4/8, which counts as reached. Frames of rest add to this: 2 + 1 gives 2/8, 2 + 3 gives 4/8
    // and 6 + 1 gives 6/8. Thresholds are strict: Speed 1 is not greater than 1.
    const Case cases[] = {
        {"nothing holds", [](Animator*) {}, 2, "Idle"},
        {"bool equals", [](Animator* a) { a->SetBool("Flag", true); }, 1, "Flagged"},
        {"float greater", [](Animator* a) { a->SetFloat("Speed", 1.5f); }, 1, "Fast"},
        {"float at the threshold", [](Animator* a) { a->SetFloat("Speed", 1); }, 1, "Idle"},
        {"float less", [](Animator* a) { a->SetFloat("Speed", -2); }, 1, "Backwards"},
        {"int greater", [](Animator* a) { a->SetInteger("Count", 3); }, 1, "Many"},
        {"first listed wins",
         [](Animator* a)
         {
             // Both conditions hold; Flagged is listed ahead of Many, and the order of these calls
             // plays no part.
             a->SetInteger("Count", 3);
             a->SetBool("Flag", true);
         },
         1, "Flagged"},
        {"exit time not reached", [](Animator* a) { a->SetTrigger("Go"); }, 4, "Idle"},
        {"exit time reached", [](Animator* a) { a->SetTrigger("Go"); }, 5, "Late"},
        // Set after frames in which the animator rested: the next advance tests them again.
        {"bool set while resting", [](Animator* a) { a->SetBool("Flag", true); }, 1, "Flagged", 3},
        {"float set while resting", [](Animator* a) { a->SetFloat("Speed", 2); }, 1, "Fast", 3},
        {"int set while resting", [](Animator* a) { a->SetInteger("Count", 5); }, 1, "Many", 3},
        {"same value set again while resting", [](Animator* a) { a->SetFloat("Speed", 0); }, 1, "Idle", 3},
        {"trigger set while resting, exit time ahead", [](Animator* a) { a->SetTrigger("Go"); }, 1, "Idle",
         2},
        {"trigger set while resting, exit time reached later", [](Animator* a) { a->SetTrigger("Go"); }, 3,
         "Late", 2},
        {"trigger set while resting, exit time passed", [](Animator* a) { a->SetTrigger("Go"); }, 1, "Late",
         6},
        {"trigger set and reset while resting",
         [](Animator* a)
         {
             a->SetTrigger("Go");
             a->ResetTrigger("Go");
         },
         4, "Idle", 6},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // A world for each case keeps its animator out of the next one. The controller is shared,
        // which works because parameter values belong to each animator.
        World w;
        auto* a = w.CreateObject("a")->AddComponent<Animator>();
        a->SetController(c);
        for (int i = 0; i < k.rest; ++i)
            w.Frame(kFrame);
        // Without rest no frame has been played and there is no state to check yet; after some,
        // still being in Idle shows that nothing held before `set`.
        if (k.rest > 0)
        {
            ASSERT_EQ(a->currentState(), "Idle");
        }
        k.set(a);
        for (int i = 0; i < k.frames; ++i)
            w.Frame(kFrame);
        EXPECT_EQ(a->currentState(), k.state);
    }
}

TEST_F(AnimatorTest, EventsPastTheEndOfTheTweenFireOnceEachTimeTheStateIsEntered)
{
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Again", AnimatorParameterType::Trigger, 0}};
    // 8 frames long: normalised 0.5 at frame 4 of the state, 2 at frame 16.
    c->states = {{"Pulse",
                  nullptr,
                  {TweenProperty::Position, {}, {}, 0, 1, 8 * kFrame},
                  {{0.5f, "Half"}, {2, "Twice"}}},
                 {"Other", nullptr, {}, {}}};
    // Other has length 0, so its normalised time is 1 and the exit time 0 has already passed when
    // it is entered.
    c->transitions = {{"Pulse", "Other", {Trigger("Again")}, false, 1}, {"Other", "Pulse", {}, true, 0}};
    auto* a = world.CreateObject("a")->AddComponent<Animator>();
    a->SetController(c);
    a->OnAnimationEvent.Add([this](const std::string& name) { trace.Add("event " + name); });
    // Runs Pulse to almost five times its length, so an event raised a second time would show in
    // the trace.
    trace.Frames(40);
    a->SetTrigger("Again"); // to Other and straight back: Pulse from its start
    trace.Frames(20);
    // Entered in frame 1: 1 + 4 = 5 and 1 + 16 = 17. After the trigger, frame 41 goes to Other and
    // frame 42 back to Pulse, one transition per advance: 42 + 4 = 46 and 42 + 16 = 58.
    EXPECT_EQ(trace.rows, (Rows{"5 timelines event Half", "17 timelines event Twice",
                                "46 timelines event Half", "58 timelines event Twice"}));
}

TEST_F(AnimatorTest, ATriggerLastsUntilATransitionTestingItIsTaken)
{
    GameObject* panel = world.CreateObject("panel");
    Animator* a = AddPanel(panel);
    a->SetTrigger("Hide"); // nothing tests it from Hidden: kept
    trace.Frames(2);
    a->SetTrigger("Show");
    trace.Frames(1);
    EXPECT_EQ(a->currentState(), "Open");
    trace.Frames(1);
    // The Hide set before the first frame is taken one advance after Open is entered, without
    // waiting for the scale to finish.
    EXPECT_EQ(a->currentState(), "Close");
    a->SetTrigger("Show");
    a->ResetTrigger("Show");
    trace.Frames(20);
    // Close ran its 8 frames and left by its exit time; with Show still set it would have gone to
    // Open instead.
    EXPECT_EQ(a->currentState(), "Hidden");
}

TEST_F(AnimatorTest, ATimelineStatePlaysOnTheDirectorOfItsObjectAndStopsItOnLeaving)
{
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->duration = 4 * kFrame;
    timeline->signals = {{2 * kFrame, "beat"}};
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Next", AnimatorParameterType::Trigger, 0}};
    // The state holds its timeline weakly, so the local shared pointer has to live through the
    // frames below.
    c->states = {{"Playing", timeline.get(), {}, {{0.5f, "half"}}}, {"Rest", nullptr, {}, {}}};
    c->transitions = {{"Playing", "Rest", {Trigger("Next")}, false, 1}};

    GameObject* o = world.CreateObject("o");
    auto* d = o->AddComponent<PlayableDirector>();
    // With Hold the director stays at the end, so the stop in the trace comes from leaving the
    // state, not from the timeline running out.
    d->wrapMode = WrapMode::Hold;
    d->BindSignal("beat", [&] { trace.Add("beat"); });
    d->OnStopped.Add([&](PlayableDirector*) { trace.Add("stopped"); });
    auto* a = o->AddComponent<Animator>();
    a->OnAnimationEvent.Add([&](const std::string& name) { trace.Add("event " + name); });
    a->SetController(c);
    trace.Frames(1);
    EXPECT_EQ(d->state(), PlayState::Playing);
    EXPECT_EQ(d->asset(), timeline);
    trace.Frames(5);
    // Six frames are five advances, one more than the timeline has, yet the time is held at its
    // end.
    EXPECT_EQ(d->time(), 4 * kFrame);
    a->SetTrigger("Next");
    trace.Frames(1);
    EXPECT_EQ(a->currentState(), "Rest");
    EXPECT_EQ(d->state(), PlayState::Stopped);
    // The signal and the event both fall 2 frames in, in frame 3, as 0.5 of 4 frames is 2; the
    // director's signal comes ahead of the animator's event.
    EXPECT_EQ(trace.rows, (Rows{"3 timelines beat", "3 timelines event half", "7 timelines stopped"}));
}

TEST_F(AnimatorTest, AHandlerThatDestroysTheAnimatorEndsItsAdvance)
{
    auto c = PanelController();
    // Both stand at 0 and fall due in the same advance, so the second would follow at once if the
    // first handler did not end it.
    c->states[1].events = {{0, "first"}, {0, "second"}};
    GameObject* panel = world.CreateObject("panel");
    Animator* a = AddPanel(panel);
    a->SetController(c);
    a->OnAnimationEvent.Add([&](const std::string&) { world.Destroy(panel); });
    a->SetTrigger("Show");
    trace.Frames(4);
    EXPECT_EQ(trace.rows, (Rows{"2 timelines event first"}));
}

// Each case breaks one rule in an otherwise good controller, and the message looked for is the
// part that names that rule.
TEST_F(AnimatorTest, BadControllersAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(AnimatorController&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no states",
         [](AnimatorController& c)
         {
             c.states.clear();
             // Leaves no transition to an unknown state, whose message would also contain "no
             // state".
             c.transitions.clear();
         },
         "no state"},
        {"unknown parameter", [](AnimatorController& c) { c.transitions[0].conditions = {Trigger("Nope")}; },
         "no parameter named 'Nope'"},
        {"unknown state", [](AnimatorController& c) { c.transitions[0].to = "Gone"; },
         "no state named 'Gone'"},
        {"condition of the wrong type",
         [](AnimatorController& c) {
             c.transitions[0].conditions = {{ConditionKind::Greater, "Show", 1, true}};
         },
         "tests 'Show', a trigger"},
        {"taken at every advance", [](AnimatorController& c) { c.transitions[0].conditions.clear(); },
         "neither a condition nor an exit time"},
        {"two parameters of one name",
         [](AnimatorController& c) {
             c.parameters.push_back({"Show", AnimatorParameterType::Bool, 0});
         },
         "a name of its own"},
        {"events out of order",
         [](AnimatorController& c) {
             c.states[1].events = {{1, "late"}, {0, "early"}};
         },
         "event 'early'"},
    };
    // Refused with the message, the animator keeping what it had.
    auto expectRefused = [](Animator* a, const std::shared_ptr<AnimatorController>& c, const char* message)
    {
        // Taken before the call, since the same pointer must still be there after the throw.
        const std::shared_ptr<const AnimatorController> kept = a->controller();
        try
        {
            a->SetController(c);
            ADD_FAILURE() << "no AnimatorError";
        }
        catch (const AnimatorError& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_EQ(a->controller(), kept);
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto c = PanelController();
        k.spoil(*c);
        auto* a = world.CreateObject("a")->AddComponent<Animator>();
        auto good = PanelController();
        a->SetController(good);
        expectRefused(a, c, k.message);
        EXPECT_EQ(a->controller(), good);

        // Spoiled after an animator ran it: what was worked out for it then is not taken again.
        k.spoil(*good);
        expectRefused(world.CreateObject("b")->AddComponent<Animator>(), good, k.message);
    }
}

TEST_F(AnimatorTest, AControllerChangedAfterUseRunsAsItNowIs)
{
    // Two animators of one controller, the second set after the controller changed: the first
    // keeps what it was given, the second runs the controller as it is now.
    auto c = PanelController();
    auto* before = world.CreateObject("before")->AddComponent<Animator>();
    before->SetController(c);
    c->transitions[0].to = "Close";
    c->parameters.push_back({"Speed", AnimatorParameterType::Float, 3});
    auto* after = world.CreateObject("after")->AddComponent<Animator>();
    after->SetController(c);
    EXPECT_EQ(after->GetFloat("Speed"), 3);
    before->SetTrigger("Show");
    after->SetTrigger("Show");
    // Frame 1 takes the transition in both; in frame 2 Close is only 1 of its 8 frames in, so
    // `after` is still there.
    trace.Frames(2);
    EXPECT_EQ(before->currentState(), "Open");
    EXPECT_EQ(after->currentState(), "Close");

    // A state's timeline is checked at every use, as it may have changed since.
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->duration = 4 * kFrame;
    auto t = std::make_shared<AnimatorController>();
    t->states = {{"Playing", timeline.get(), {}, {}}};
    world.CreateObject("first")->AddComponent<Animator>()->SetController(t);
    // The controller's own fields have not changed, so comparing those alone would miss this; the
    // timeline itself has to be validated again.
    timeline->duration = -1;
    EXPECT_THROW(world.CreateObject("second")->AddComponent<Animator>()->SetController(t), AnimatorError);
    timeline->duration = 4 * kFrame;
    auto other = std::make_shared<TimelineAsset>();
    other->duration = 8 * kFrame;
    // Now the reference changes and not the asset behind it; the director must be given the new
    // timeline, not the one "first" was set up with.
    t->states[0].timeline = AssetRef<TimelineAsset>(other.get());
    GameObject* third = world.CreateObject("third");
    auto* d = third->AddComponent<PlayableDirector>();
    third->AddComponent<Animator>()->SetController(t);
    trace.Frames(1);
    EXPECT_EQ(d->asset(), other);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreWarnedAbout)
{
    LogCapture log;
    Animator* a = AddPanel(world.CreateObject("panel"));
    a->SetTrigger("Nope");
    a->SetBool("Show", true);
    EXPECT_FALSE(a->GetBool("Show"));
    // SetTrigger, SetBool and GetBool give one each; the mistyped read also returns false.
    EXPECT_EQ(log.Count(LogKind::Warning), 3);
    EXPECT_TRUE(log.Contains(LogKind::Warning, "SetTrigger('Nope'): no such parameter"));
    EXPECT_TRUE(log.Contains(LogKind::Warning, "SetBool('Show') on a trigger parameter"));
}

} // namespace

// The animator walk sees each animator as it stands when the walk reaches it: a handler of an
// earlier animator that enables, disables or makes one changes that step only for those still
// ahead, in registration order; one made during the step waits for the next.
TEST_F(AnimatorTest, HandlersDuringTheWalkChangeOnlyTheAnimatorsAhead)
{
    auto c = std::make_shared<AnimatorController>();
    AnimatorState idle{"Idle", nullptr, {TweenProperty::None, {}, {}, 0, 0, 16 * kFrame}, {{0, "Go"}}};
    c->states = {idle};
    const auto quiet = std::make_shared<AnimatorController>();
    quiet->states = {{"Idle", nullptr, {}, {}}};

    // Registered in this order: behind (woken, then inactive), the driver, ahead (woken, then
    // inactive), gone (active, disabled by the handler) and off (disabled, enabled by it).
    std::vector<GameObject*> objects;
    // Runs parallel to `objects`. The index in both is the registration order, and the handler and
    // the rows below rely on it: 0 behind, 1 driver, 2 ahead, 3 gone, 4 off.
    std::vector<Animator*> animators;
    for (const char* name : {"behind", "driver", "ahead", "gone", "off"})
    {
        objects.push_back(world.CreateObject(name));
        animators.push_back(objects.back()->AddComponent<Animator>());
        // The string_view makes this a comparison of text, where two char pointers would compare
        // addresses. Only the driver gets a controller with an event.
        animators.back()->SetController(std::string_view(name) == "driver" ? c : quiet);
    }
    Animator* made = nullptr;
    bool went = false;
    animators[1]->OnAnimationEvent.Add(
        [&](const std::string&)
        {
            // Keeps the changes to a single step, even if the driver raised its event again.
            if (went) return;
            went = true;
            objects[0]->SetActive(true);
            objects[2]->SetActive(true);
            objects[3]->SetActive(false);
            animators[4]->SetEnabled(true);
            made = world.CreateObject("made")->AddComponent<Animator>();
            made->SetController(quiet);
        });
    world.Frame(kFrame); // all woken and entered
    // Done after the first frame, so these three have already entered Idle and wait at time 0 for
    // the handler to wake them.
    objects[0]->SetActive(false);
    objects[2]->SetActive(false);
    animators[4]->SetEnabled(false);
    world.Frame(kFrame); // the driver's "Go" (its state's start) fires here
    ASSERT_TRUE(went);

    struct Row
    {
        int object;
        double stateTime; // after the step of the handler
    };
    // All five stood at 0 after the first frame, so kFrame means one advance in the handler's step
    // and 0 means none.
    const Row rows[] = {
        {0, 0},      // enabled behind the walk's place: not advanced in that step
        {1, kFrame}, //
        {2, kFrame}, // enabled ahead of it: advanced
        {3, 0},      // disabled ahead: not advanced (its first step entered Idle, at 0)
        {4, kFrame}, // enabled ahead: advanced
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(objects[static_cast<std::size_t>(r.object)]->name());
        EXPECT_DOUBLE_EQ(animators[static_cast<std::size_t>(r.object)]->stateTime(), r.stateTime);
    }
    ASSERT_NE(made, nullptr);
    // The step that made it did not reach it, so it has no state until the next frame enters one.
    EXPECT_EQ(made->currentState(), "");
    world.Frame(kFrame);
    EXPECT_EQ(made->currentState(), "Idle");
}
