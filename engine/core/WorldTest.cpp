/*
 * Drives a World through whole frames and compares the callbacks that its objects and systems
 * receive with an expected list. Probes write to a FrameTrace, whose rows hold the frame count,
 * the step under way and the callback, so "2 starts Start a" pins down frame, step and order at
 * once. Work done between frames is labelled idle with the number of the last frame run, or 0
 * before the first. Tests often clear the rows after their setup, so the expected list covers just
 * what follows. The order of the rows is part of nearly every check, so a change to a pass that
 * merely reorders callbacks fails here too.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/testing/FrameTrace.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Engine;
using namespace Engine::Testing;
using Rows = std::vector<std::string>;

namespace
{

// The number is a tag that makes a distinct type, as order values are set per type; it is not the
// order value itself. Ordered<1> is given -10 and Ordered<2> is given 5, while another test uses
// Ordered<3>, so its result does not hang on what was set for the first two.
template <int Order> class Ordered : public TraceProbe
{
public:
    using TraceProbe::TraceProbe;
};

// Shared setup of one world, its trace and a log capture, made anew for each test. GoogleTest runs
// the destructor after the test body, so teardown callbacks come after the expectations and do not
// disturb the compared rows.
class LifecycleTest : public ::testing::Test
{
protected:
    ~LifecycleTest() override { world.Quit(); } // tear down while the trace still lives

    // Declared before the trace, which is built from it. Members are destroyed in reverse order,
    // so the trace goes before the world; without the Quit in the destructor's body, the world
    // would still hold live probes that point to a trace already gone.
    World world;
    FrameTrace trace{world};
    LogCapture log;
};

// Covers the whole life of one component. Awake and OnEnable are labelled 0 idle because they run
// inside AddComponent, before a frame has begun, while Start waits for the start step of frame 1
// and comes ahead of that frame's update.
TEST_F(LifecycleTest, AddComponentWakesAndEnablesInsideTheCallStartsNextFrame)
{
    GameObject* o = world.CreateObject("a");
    o->AddComponent<TraceProbe>(trace, "a");
    trace.Frames(2);
    // Marked between frames 2 and 3, so frame 3 brings no update, just the two end callbacks in
    // its destroy step.
    world.Destroy(o);
    trace.Frames(1);
    EXPECT_EQ(trace.rows,
              (Rows{"0 idle Awake a", "0 idle OnEnable a", "1 starts Start a", "1 update Update a",
                    "2 update Update a", "3 destroys OnDisable a", "3 destroys OnDestroy a"}));
}

// The load is carried out in the last step of frame 1, which is too late for that frame's start
// step; the starts therefore come in frame 2.
TEST_F(LifecycleTest, SceneLoadWakesAllThenEnablesAllThenNotifiesThenStartsNextFrame)
{
    world.OnActiveSceneChanged([&](const std::string&, Scene& s) { trace.Add("sceneChanged " + s.name()); });
    world.LoadScene(
        std::make_unique<CodeSceneSource>("Level",
                                          [&](World& w, Scene&)
                                          {
                                              GameObject* a = w.CreateObject("a");
                                              // Switching off update tracing keeps the rows down
                                              // to the callbacks whose order is under test; the
                                              // probe still goes through its other callbacks.
                                              a->AddComponent<TraceProbe>(trace, "a")->traceUpdates = false;
                                              GameObject* b = w.CreateObject("b", a);
                                              b->AddComponent<TraceProbe>(trace, "b")->traceUpdates = false;
                                              GameObject* hidden = w.CreateObject("hidden", a);
                                              hidden->AddComponent<TraceProbe>(trace, "hidden");
                                              // The probe was added while this object was still
                                              // active. Inside a scene build nothing wakes at that
                                              // point, so deactivating it before the build ends is
                                              // enough to keep every callback of "hidden" out of
                                              // the rows.
                                              hidden->SetActive(false);
                                              // Marks the end of the build: a wake that ran inside
                                              // AddComponent would put its row ahead of this one.
                                              trace.Add("built");
                                          }));
    trace.Frames(2);
    EXPECT_EQ(trace.rows, (Rows{"1 sceneLoads built", "1 sceneLoads Awake a", "1 sceneLoads Awake b",
                                "1 sceneLoads OnEnable a", "1 sceneLoads OnEnable b",
                                "1 sceneLoads sceneChanged Level", "2 starts Start a", "2 starts Start b"}));
    EXPECT_EQ(world.activeScene()->name(), "Level");
}

// Callbacks a type leaves to the base are not called, yet what they stand for still happens: a
// type with none still counts as woken and enabled (it starts, updates, and gets the destroy
// callbacks it does have), and one that inherits its callbacks from another type gets all of them.
class InheritedProbe : public TraceProbe
{
public:
    using TraceProbe::TraceProbe;
};
class UpdateOnly : public Component
{
public:
    // The parameter hides the member of the same name, so the address taken is that of the
    // caller's trace, which must outlive this component.
    explicit UpdateOnly(FrameTrace& trace) : trace(&trace) {}
    void Update() override { trace->Add("Update plain"); }
    FrameTrace* trace;
};
class EndsOnly : public Component
{
public:
    explicit EndsOnly(FrameTrace& trace) : trace(&trace) {}
    void OnDisable() override { trace->Add("OnDisable ends"); }
    void OnDestroy() override { trace->Add("OnDestroy ends"); }
    FrameTrace* trace;
};

// Components with few callbacks stand beside full probes on the same objects, so a pass that skips
// a type for lacking one callback must still reach it in the passes where it has one. "Update
// plain" in frames 2 and 3 shows that UpdateOnly was enabled, and enabled again, without an
// OnEnable of its own.
TEST_F(LifecycleTest, TypesWithoutSomeCallbacksKeepTheirPlaceInEveryPass)
{
    GameObject* a = nullptr;
    // Built through a scene load so that the wakes and enables run as one batch over both objects;
    // outside a build, each AddComponent would wake and enable its component on the spot.
    world.LoadScene(std::make_unique<CodeSceneSource>(
        "Level",
        [&](World& w, Scene&)
        {
            a = w.CreateObject("a");
            a->AddComponent<UpdateOnly>(trace);
            a->AddComponent<TraceProbe>(trace, "a")->traceUpdates = false;
            GameObject* b = w.CreateObject("b", a);
            b->AddComponent<EndsOnly>(trace);
            b->AddComponent<InheritedProbe>(trace, "b")->traceUpdates = false;
        }));
    trace.Frames(2);
    // Off and on between frames 2 and 3 gives OnDisable and OnEnable rows marked 2 idle, but no
    // second Awake or Start. EndsOnly shows up in the first half alone, as it has no OnEnable.
    a->SetActive(false);
    a->SetActive(true);
    trace.Frames(1);
    // In frame 4 the disables of the whole subtree come first and the destroys after them, both
    // with the parent ahead of the child.
    world.Destroy(a);
    trace.Frames(1);
    EXPECT_EQ(trace.rows,
              (Rows{"1 sceneLoads Awake a", "1 sceneLoads Awake b", "1 sceneLoads OnEnable a",
                    "1 sceneLoads OnEnable b", "2 starts Start a", "2 starts Start b",
                    "2 update Update plain", "2 idle OnDisable a", "2 idle OnDisable ends",
                    "2 idle OnDisable b", "2 idle OnEnable a", "2 idle OnEnable b", "3 update Update plain",
                    "4 destroys OnDisable a", "4 destroys OnDisable ends", "4 destroys OnDisable b",
                    "4 destroys OnDestroy a", "4 destroys OnDestroy ends", "4 destroys OnDestroy b"}));
}

TEST_F(LifecycleTest, ActivatingASubtreeWakesEveryObjectBeforeAnyEnableParentsFirst)
{
    GameObject* root = world.CreateObject("root");
    // Deactivated before it has components, so neither AddComponent below wakes anything; the
    // "activate" row proves it by coming first.
    root->SetActive(false);
    root->AddComponent<TraceProbe>(trace, "root");
    GameObject* child = world.CreateObject("child", root);
    child->AddComponent<TraceProbe>(trace, "child");
    trace.Add("activate");
    root->SetActive(true);
    EXPECT_EQ(trace.rows, (Rows{"0 idle activate", "0 idle Awake root", "0 idle Awake child",
                                "0 idle OnEnable root", "0 idle OnEnable child"}));
}

// A component whose wake deactivates its sibling object: the sibling gets no callback of the batch.
class Deactivator : public TraceProbe
{
public:
    Deactivator(FrameTrace& t, GameObject* target) : TraceProbe(t, "deactivator"), target(target) {}
    void Awake() override
    {
        // The base writes the Awake row before the target is switched off, so the deactivator's
        // own place in the trace does not depend on what the deactivation does.
        TraceProbe::Awake();
        target->SetActive(false);
    }
    GameObject* target;
};

// The batch was listed with both objects active, so it has to look again before each callback. The
// second object gets no Awake or OnEnable, and no OnDisable either, since it had not been enabled.
TEST_F(LifecycleTest, ObjectDeactivatedByAnEarlierCallbackGetsNoMoreCallbacksOfTheBatch)
{
    GameObject* root = world.CreateObject("root");
    root->SetActive(false);
    GameObject* first = world.CreateObject("first", root);
    GameObject* second = world.CreateObject("second", root);
    // The second object receives its component first, yet the first object wakes first: the batch
    // follows the hierarchy, not the order in which components were added. The test needs that, as
    // the deactivator must run before its target's turn.
    second->AddComponent<TraceProbe>(trace, "second");
    first->AddComponent<Deactivator>(trace, second);
    root->SetActive(true);
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (Rows{"0 idle Awake deactivator", "0 idle OnEnable deactivator",
                                "1 starts Start deactivator", "1 update Update deactivator"}));
}

// Runs the same build under an active and then an inactive parent. The first wakes on
// ActivateBuilt as one batch, parents first; the second must stay silent, which the last row being
// "built under inactive" shows.
TEST_F(LifecycleTest, BuildDetachedWakesNothingUntilActivateBuilt)
{
    GameObject* parent = world.CreateObject("parent");
    auto build = [&](World& w, GameObject* under)
    {
        GameObject* root = w.CreateObject("root", under);
        root->AddComponent<TraceProbe>(trace, "root");
        GameObject* hidden = w.CreateObject("hidden", root);
        hidden->SetActive(false);
        hidden->AddComponent<TraceProbe>(trace, "hidden");
        w.CreateObject("child", root)->AddComponent<TraceProbe>(trace, "child");
        return root;
    };
    GameObject* root = world.BuildDetached(build, parent);
    trace.Add("built");
    // Active in the hierarchy does not mean woken: the detached root already counts as active
    // here, although its wake comes with ActivateBuilt.
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_FALSE(root->FindChild("hidden")->activeInHierarchy());
    world.ActivateBuilt(root);

    // Disables root and child from the first build. The hidden one was not enabled, so it has no
    // OnDisable row.
    parent->SetActive(false);
    GameObject* later = world.BuildDetached(build, parent);
    trace.Add("built under inactive");
    world.ActivateBuilt(later);
    EXPECT_FALSE(later->activeInHierarchy());
    EXPECT_EQ(trace.rows, (Rows{"0 idle built", "0 idle Awake root", "0 idle Awake child",
                                "0 idle OnEnable root", "0 idle OnEnable child", "0 idle OnDisable root",
                                "0 idle OnDisable child", "0 idle built under inactive"}));
}

// ActivateBuilt works out the subtree's activity and what it wakes in one walk: what changed
// between the build and the activation (an object deactivated or destroyed, one added) must show
// both in the callbacks and in the lookups, and nothing under an inactive object may wake.
TEST(ActivateBuiltTest, WakesAndListsWhatIsActiveWhenItRunsWhateverChangedSinceTheBuild)
{
    // One change made between BuildDetached and ActivateBuilt, with the ids expected to wake after
    // it.
    struct Case
    {
        const char* name;
        std::function<void(World&, GameObject* root)> between;
        Rows woken; // in wake order, which the enables follow
    };
    auto child = [](GameObject* o, std::string_view name) { return o->FindChild(name); };
    // With no change, b and b1 are missing because the build itself deactivates b. Destroying b1
    // therefore leaves the result as it was, while deactivating a also takes out a1 beneath it.
    const std::vector<Case> cases = {
        {"nothing", [](World&, GameObject*) {}, {"root", "a", "a1", "c"}},
        {"a deactivated", [&](World&, GameObject* r) { child(r, "a")->SetActive(false); }, {"root", "c"}},
        {"c destroyed", [&](World& w, GameObject* r) { w.Destroy(child(r, "c")); }, {"root", "a", "a1"}},
        {"b1 destroyed",
         [&](World& w, GameObject* r) { w.Destroy(child(child(r, "b"), "b1")); },
         {"root", "a", "a1", "c"}},
        {"root deactivated", [](World&, GameObject* r) { r->SetActive(false); }, {}},
    };
    // A fresh world per case keeps the earlier subtrees out of the lookup, which searches the
    // whole world.
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        World world;
        FrameTrace trace{world};
        GameObject* parent = world.CreateObject("parent");
        // root: a (a1), b inactive (b1), c; every object with a probe named after it.
        auto build = [&](World& w, GameObject* under)
        {
            auto make = [&](std::string_view name, GameObject* in)
            {
                GameObject* o = w.CreateObject(std::string(name), in);
                o->AddComponent<TraceProbe>(trace, std::string(name));
                return o;
            };
            GameObject* root = make("root", under);
            // The inner call runs first and returns the new parent, so a exists before a1 is made
            // under it.
            make("a1", make("a", root));
            GameObject* b = make("b", root);
            b->SetActive(false);
            make("b1", b);
            make("c", root);
            return root;
        };
        GameObject* root = world.BuildDetached(build, parent);
        // Both are looked up before the case's change, which may destroy b1. Reading b1 afterwards
        // is still valid, because destroying only marks and no frame runs here to free it.
        GameObject* b = child(root, "b");
        GameObject* b1 = child(b, "b1");
        k.between(world, root);
        world.ActivateBuilt(root);

        Rows expected;
        // The wakes are all written before the first enable, as two passes over the same ids. For
        // the case with a1 removed along with a, that is Awake root, Awake c, OnEnable root,
        // OnEnable c.
        for (const std::string& id : k.woken)
            expected.push_back("0 idle Awake " + id);
        for (const std::string& id : k.woken)
            expected.push_back("0 idle OnEnable " + id);
        EXPECT_EQ(trace.rows, expected);
        Rows found;
        for (TraceProbe* probe : world.FindAllActive<TraceProbe>())
            found.push_back(probe->id);
        // The lookup answers in scene order, which for this tree is the depth-first order of the
        // wakes, so the same list serves for both checks. The parent carries no probe and does not
        // appear.
        EXPECT_EQ(found, k.woken);
        EXPECT_FALSE(b->activeInHierarchy());
        EXPECT_FALSE(b1->activeInHierarchy());
        // No fixture does this here. The trace is declared after the world and so is destroyed
        // first; the probes must have had their last callbacks by then.
        world.Quit();
    }
}

// A build that fails midway must leave nothing behind: its object is destroy-marked, the building
// state ends, and the next frame frees the object without a single callback, as it had not woken.
TEST_F(LifecycleTest, BuildDetachedThatThrowsDestroysWhatItMadeWithNoCallback)
{
    GameObject* made = nullptr;
    auto build = [&](World& w, GameObject*) -> GameObject*
    {
        // Made as a root and noted outside the lambda, since the throw leaves no return value to
        // reach it by.
        made = w.CreateObject("made");
        made->AddComponent<TraceProbe>(trace, "made");
        throw std::runtime_error("bad template");
    };
    EXPECT_THROW(world.BuildDetached(build, nullptr), std::runtime_error);
    // The pointer may be read here because the object is marked but not yet freed. After the frame
    // below it is gone, so the later checks go through the scene instead.
    EXPECT_TRUE(made->IsDestroyMarked());
    EXPECT_FALSE(world.building());
    trace.Frames(1);
    EXPECT_EQ(world.activeScene()->rootCount(), 0u);
    EXPECT_TRUE(trace.rows.empty());
}

// Added as late, plain1, early, plain2, but started as early, plain1, plain2, late: -10 comes
// before the untouched probe type and 5 after it. The two plain ones share a value and keep their
// order on the object.
TEST_F(LifecycleTest, StartOrderFollowsTheTypeOrderValueThenSceneOrder)
{
    SetTypeOrder<Ordered<1>>(-10);
    SetTypeOrder<Ordered<2>>(5);
    GameObject* o = world.CreateObject("o");
    o->AddComponent<Ordered<2>>(trace, "late")->traceUpdates = false;
    o->AddComponent<TraceProbe>(trace, "plain1")->traceUpdates = false;
    o->AddComponent<Ordered<1>>(trace, "early")->traceUpdates = false;
    o->AddComponent<TraceProbe>(trace, "plain2")->traceUpdates = false;
    trace.rows.clear();
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (Rows{"1 starts Start early", "1 starts Start plain1", "1 starts Start plain2",
                                "1 starts Start late"}));
}

// Types that get a start or an update only through a base, or an update with no start: the start
// step must not pass them over as having nothing to do.
class StartsThroughBase : public Component
{
public:
    // May be set after AddComponent has returned, as it is first read in Start, which waits for a
    // frame. The updaters below rely on the same delay.
    FrameTrace* trace = nullptr;
    void Start() override { trace->Add("Start base"); }
};
class InheritsStart : public StartsThroughBase
{
};
class UpdatesOnly : public Component
{
public:
    FrameTrace* trace = nullptr;
    void Update() override { trace->Add("Update updater"); }
};
class LateUpdatesOnly : public Component
{
public:
    FrameTrace* trace = nullptr;
    void LateUpdate() override { trace->Add("LateUpdate late"); }
};
class WakesOnly : public Component
{
public:
    // Taken by the constructor because OnEnable already runs inside AddComponent, before the
    // caller has a pointer through which to set the field.
    explicit WakesOnly(FrameTrace& t) : trace(&t) {}
    FrameTrace* trace;
    void OnEnable() override { trace->Add("OnEnable quiet"); }
    void OnDisable() override { trace->Add("OnDisable quiet"); }
};

// InheritsStart declares nothing itself, so judging by the most derived type alone would lose its
// "Start base" row. The two updaters have no Start, yet must pass through the start step to be
// listed for updates.
TEST_F(LifecycleTest, StartStepSkipsOnlyTypesWithNothingOfTheirOwnToRun)
{
    GameObject* o = world.CreateObject("o");
    o->AddComponent<WakesOnly>(trace);
    o->AddComponent<InheritsStart>()->trace = &trace;
    o->AddComponent<UpdatesOnly>()->trace = &trace;
    o->AddComponent<LateUpdatesOnly>()->trace = &trace;
    auto* probe = o->AddComponent<TraceProbe>(trace, "probe");
    probe->traceUpdates = false;
    // Off and on again before the start step: the quiet one is enabled twice, the others start once.
    o->SetActive(false);
    o->SetActive(true);
    trace.rows.clear();
    trace.Frames(2);
    EXPECT_EQ(trace.rows,
              (Rows{"1 starts Start base", "1 starts Start probe", "1 update Update updater",
                    "1 late LateUpdate late", "2 update Update updater", "2 late LateUpdate late"}));
    // This time the components have started already, so switching off and on puts the updaters
    // back for frame 3 and gives no second Start.
    o->SetActive(false);
    o->SetActive(true);
    trace.rows.clear();
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (Rows{"3 update Update updater", "3 late LateUpdate late"}));
}

// "first" starts in frame 1 and the other two in frame 2. The order value -1 puts "ordered" ahead
// of everything although it started later; the equal values then fall back on start order, giving
// ordered, first, second.
TEST_F(LifecycleTest, UpdateOrderIsOrderValueThenStartOrder)
{
    SetTypeOrder<Ordered<3>>(-1);
    GameObject* o = world.CreateObject("o");
    o->AddComponent<TraceProbe>(trace, "first");
    trace.Frames(1);
    o->AddComponent<Ordered<3>>(trace, "ordered");
    o->AddComponent<TraceProbe>(trace, "second");
    trace.rows.clear();
    trace.Frames(2);
    EXPECT_EQ(trace.rows, (Rows{"2 starts Start ordered", "2 starts Start second", "2 update Update ordered",
                                "2 update Update first", "2 update Update second", "3 update Update ordered",
                                "3 update Update first", "3 update Update second"}));
}

// Traces its updates and late updates and runs what the test hands it in its next update.
template <int Order> class Sleeper : public TraceProbe
{
public:
    using TraceProbe::TraceProbe;
    void Update() override
    {
        TraceProbe::Update();
        // The function is moved out and the field emptied before the call, so it runs once and may
        // itself set a new one for the following update.
        if (next) std::exchange(next, {})();
    }
    void LateUpdate() override
    {
        trace->Add("LateUpdate " + id);
        if (nextLate) std::exchange(nextLate, {})();
    }
    // Run after the row of the same callback has been written, so whatever they change shows in
    // the rows that follow.
    std::function<void()> next, nextLate;
};

// Five sleepers whose place in the update lists differs from the order they were added in. One
// letter per component lets a whole frame be compared as one string, such as "abcde / ace".
class SleepTest : public LifecycleTest
{
protected:
    SleepTest()
    {
        // Sleeper<2> keeps its default value, which lies between -1 and 5. That gives the walk
        // order a, b, c, d, e although e is added first and a last.
        SetTypeOrder<Sleeper<1>>(-1);
        SetTypeOrder<Sleeper<3>>(5);
        GameObject* o = world.CreateObject("o");
        // Started in this order: b, c and d share an order value, a's comes first, e's last.
        e = o->AddComponent<Sleeper<3>>(trace, "e");
        b = o->AddComponent<Sleeper<2>>(trace, "b");
        c = o->AddComponent<Sleeper<2>>(trace, "c");
        d = o->AddComponent<Sleeper<2>>(trace, "d");
        a = o->AddComponent<Sleeper<1>>(trace, "a");
        // Gets the starts out of the way, so the first frame a test runs is frame 2, with all five
        // already listed.
        trace.Frames(1);
        trace.rows.clear();
    }
    // The frame's updates as "update ids / late ids".
    std::string Walks()
    {
        std::string updates, lates;
        for (const std::string& row : trace.rows)
        {
            // The id follows the last space: "2 update Update a" adds "a" to the updates.
            const auto at = row.rfind(' ');
            if (row.find(" update Update ") != std::string::npos) updates += row.substr(at + 1);
            if (row.find(" late LateUpdate ") != std::string::npos) lates += row.substr(at + 1);
        }
        trace.rows.clear();
        return updates + " / " + lates;
    }
    std::string Frame()
    {
        trace.Frames(1);
        return Walks();
    }

    Sleeper<1>* a = nullptr;
    Sleeper<2>* b = nullptr;
    Sleeper<2>* c = nullptr;
    Sleeper<2>* d = nullptr;
    Sleeper<3>* e = nullptr;
};

TEST_F(SleepTest, SleepingUpdatersComeBackInTheirPlaceWhateverTheOrderOfTheWakes)
{
    EXPECT_EQ(Frame(), "abcde / abcde");
    // Sleeps from inside its own update, while the update list is being walked. Its row for that
    // walk is already written, and c and e behind the two sleepers must not be skipped when the
    // list changes.
    b->next = [&] { b->SleepUpdates(); };
    d->next = [&] { d->SleepUpdates(); };
    EXPECT_EQ(Frame(), "abcde / ace") << "put to sleep in its own update, it misses only the late one";
    EXPECT_EQ(Frame(), "ace / ace");
    // Woken in the reverse of their walk order. Simply appending them would give "acedb"; the
    // expected string needs each put back at its own place.
    d->WakeUpdates();
    b->WakeUpdates();
    b->WakeUpdates(); // once awake, a wake changes nothing
    EXPECT_EQ(Frame(), "abcde / abcde");
    // Takes out the first and the last of the list, then wakes the last before the first, to cover
    // both ends of the insertion.
    a->SleepUpdates();
    e->SleepUpdates();
    EXPECT_EQ(Frame(), "bcd / bcd");
    e->WakeUpdates();
    a->WakeUpdates();
    EXPECT_EQ(Frame(), "abcde / abcde");
}

TEST_F(SleepTest, WokenDuringTheWalkItUpdatesInThatFrameWhenItComesLater)
{
    b->SleepUpdates();
    d->SleepUpdates();
    // a wakes d (after a) and e wakes b (before e): d updates this frame, b from the next; the
    // late walk has both.
    a->next = [&] { d->WakeUpdates(); };
    // The update walk has passed b by the time e runs, so adding b to the list must neither call
    // it late nor make e run a second time.
    e->next = [&] { b->WakeUpdates(); };
    EXPECT_EQ(Frame(), "acde / abcde");
    EXPECT_EQ(Frame(), "abcde / abcde");
    // Put to sleep and woken again within one walk: listed once.
    c->next = [&]
    {
        // Seen from c, d is still to come and b has been passed. A double listing of either would
        // show as a repeated letter, in this frame or the next.
        d->SleepUpdates();
        b->SleepUpdates();
        b->WakeUpdates();
        d->WakeUpdates();
    };
    EXPECT_EQ(Frame(), "abcde / abcde");
    EXPECT_EQ(Frame(), "abcde / abcde");
    // Woken in the late walk by one before it: its late update comes in that walk.
    c->SleepUpdates();
    a->nextLate = [&] { c->WakeUpdates(); };
    EXPECT_EQ(Frame(), "abde / abcde");
    EXPECT_EQ(Frame(), "abcde / abcde");
}

// Sleeping holds back updates but not the start. Since f still starts before g, its later wake
// puts it between d and g, where its start order places it.
TEST_F(SleepTest, AsleepBeforeItsStartItStartsAndWaitsForItsWake)
{
    GameObject* o = world.CreateObject("later");
    auto* f = o->AddComponent<Sleeper<2>>(trace, "f");
    o->AddComponent<Sleeper<2>>(trace, "g");
    f->SleepUpdates();
    // Runs the frame directly instead of through Frame(), which would clear the rows before the
    // Start row could be looked for.
    trace.Frames(1);
    EXPECT_NE(std::find(trace.rows.begin(), trace.rows.end(), "2 starts Start f"), trace.rows.end());
    // f and g share b's order value, so they come after d and before e.
    EXPECT_EQ(Walks(), "abcdge / abcdge");
    EXPECT_EQ(Frame(), "abcdge / abcdge");
    // Woken by a start in the start step: in its place for that frame's walks.
    struct Waker : Component
    {
        Component* wakes = nullptr;
        // Runs in the start step, ahead of both walks of the same frame, which is why f appears on
        // both sides of the slash at once.
        void Start() override { wakes->WakeUpdates(); }
    };
    world.CreateObject("waker")->AddComponent<Waker>()->wakes = f;
    EXPECT_EQ(Frame(), "abcdfge / abcdfge");
    // Disabled while asleep and enabled again, it sleeps on until woken.
    f->SleepUpdates();
    // Enabling again must not count as a wake: sleep is kept apart from the enabled state, so f
    // stays out until WakeUpdates is called.
    f->SetEnabled(false);
    f->SetEnabled(true);
    EXPECT_EQ(Frame(), "abcdge / abcdge");
    f->WakeUpdates();
    EXPECT_EQ(Frame(), "abcdfge / abcdfge");
}

// Destroys the other probe from its update: the other is dead at once and gets no update that frame.
class Killer : public Component
{
public:
    GameObject* victim = nullptr;
    Handle<GameObject> observed;
    // Starts out true, so the test's check that it is false also fails if the update did not get
    // to the destroy.
    bool aliveAfterMark = true;
    void Update() override
    {
        // Idle until the test names a victim. The pointer is cleared after the destroy, so later
        // frames do not use an object that has been freed.
        if (!victim) return;
        // Taken before the mark, so the handle has seen the object alive and its answer can change
        // with the destroy.
        observed = victim;
        world().Destroy(victim);
        aliveAfterMark = observed.Alive();
        victim = nullptr;
    }
};

// The killer is made first and so updates before the victim. In frame 2 the victim would be next,
// but the rows hold no update for it, just its disable and destroy at the frame's end.
TEST_F(LifecycleTest, DestroyMarksAtOnceCallbacksAndFreeingAtTheEndOfTheFrame)
{
    GameObject* k = world.CreateObject("killer");
    auto* killer = k->AddComponent<Killer>();
    GameObject* v = world.CreateObject("victim");
    v->AddComponent<TraceProbe>(trace, "victim");
    trace.Frames(1);
    killer->victim = v;
    trace.Frames(1);
    EXPECT_FALSE(killer->aliveAfterMark);
    EXPECT_TRUE(static_cast<bool>(killer->observed)); // presence survives death
    EXPECT_EQ(killer->observed.Get(), nullptr);
    EXPECT_EQ(world.FindFirstActive<TraceProbe>(), nullptr);
    EXPECT_EQ(trace.rows,
              (Rows{"0 idle Awake victim", "0 idle OnEnable victim", "1 starts Start victim",
                    "1 update Update victim", "2 destroys OnDisable victim", "2 destroys OnDestroy victim"}));
}

// Two neighbours leave the same component list in one pass, so removing the first must not make
// the pass miss the second. Both disables come before either destroy.
TEST_F(LifecycleTest, ComponentsDestroyedTogetherOnALiveObjectAllGoAndTheObjectStays)
{
    GameObject* o = world.CreateObject("o");
    auto* a = o->AddComponent<TraceProbe>(trace, "a");
    auto* b = o->AddComponent<TraceProbe>(trace, "b");
    auto* kept = o->AddComponent<TraceProbe>(trace, "kept");
    a->traceUpdates = b->traceUpdates = kept->traceUpdates = false;
    trace.Frames(1);
    trace.rows.clear();
    world.Destroy(a);
    world.Destroy(b);
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (Rows{"2 destroys OnDisable a", "2 destroys OnDisable b", "2 destroys OnDestroy a",
                                "2 destroys OnDestroy b"}));
    // An assertion that ends the test, because the next line reads component 0 and needs it to
    // exist.
    ASSERT_EQ(o->componentCount(), 1u);
    EXPECT_EQ(o->component(0), kept);
    EXPECT_TRUE(kept->IsActiveAndEnabled());
}

TEST_F(LifecycleTest, MovingUnderADestroyedParentIsRefusedAndTheObjectLivesOn)
{
    GameObject* doomed = world.CreateObject("doomed");
    GameObject* o = world.CreateObject("o");
    o->AddComponent<TraceProbe>(trace, "o");
    trace.Frames(1);
    world.Destroy(doomed);
    // The parent is marked but not yet freed, so the refusal has to go by the mark. Had the move
    // been accepted, o would have gone down with its parent in the destroy step of frame 2.
    o->SetParent(doomed);
    trace.rows.clear();
    trace.Frames(1);
    EXPECT_EQ(o->parent(), nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_TRUE(log.Contains(LogKind::Error, "destroyed"));
    EXPECT_EQ(trace.rows, (Rows{"2 update Update o"}));
    EXPECT_EQ(world.activeScene()->rootCount(), 1u);
}

// At time scale 2 a frame of 1/64 second adds 2/64. Asked for at 2/64 with a delay of 6/64, the
// destroy is due at 8/64, which frame 4 reaches exactly. Sixty-fourths add up without rounding in
// binary, so the comparison at the due time is exact.
TEST_F(LifecycleTest, TimedDestroyCountsScaledSeconds)
{
    GameObject* o = world.CreateObject("o");
    o->AddComponent<TraceProbe>(trace, "o")->traceUpdates = false;
    world.clock().SetTimeScale(2);
    trace.Frames(1); // time 2/64
    world.Destroy(o, 6.0 / 64);
    // Runs one frame past the due one. The last row still being from frame 4 shows that the
    // destroy was neither late nor repeated.
    trace.Frames(4); // times 4/64, 6/64, 8/64 (due), 10/64
    EXPECT_EQ(trace.rows.back(), "4 destroys OnDestroy o");
}

TEST_F(LifecycleTest, LookupsSeeActiveNotYetWokenAndSkipInactiveAndDestroyed)
{
    GameObject* a = world.CreateObject("a");
    a->SetActive(false);
    a->AddComponent<TraceProbe>(trace, "inactive");
    GameObject* b = world.CreateObject("b");
    auto* awake = b->AddComponent<TraceProbe>(trace, "b");
    // Made last but expected first in the lookup, because the persistent scene is listed ahead of
    // the active one.
    GameObject* p = world.CreateObject("p", nullptr, {.persistent = true});
    auto* persistent = p->AddComponent<TraceProbe>(trace, "p");
    EXPECT_EQ(world.FindAllActive<TraceProbe>(), (std::vector<TraceProbe*>{persistent, awake}));
    // The mark alone takes it out of the lookups; no frame runs before the next check.
    world.Destroy(p);
    EXPECT_EQ(world.FindFirstActive<TraceProbe>(), awake);
}

// A parent's switch changes the child's state in the hierarchy but leaves the child's own flag
// set. That flag is what lets the child come back with its parent, with an OnEnable and no second
// Awake.
TEST_F(LifecycleTest, DeactivationStopsRoutinesAndDisablesSilentlyForChildren)
{
    GameObject* root = world.CreateObject("root");
    GameObject* child = world.CreateObject("child", root);
    child->AddComponent<TraceProbe>(trace, "child")->traceUpdates = false;
    trace.rows.clear();
    root->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    root->SetActive(true);
    EXPECT_EQ(trace.rows, (Rows{"0 idle OnDisable child", "0 idle OnEnable child"}));
}

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn)
{
    struct Thrower : Component
    {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Made before the probe so that it throws earlier in the same update walk; the probe's update
    // row shows that the walk carried on.
    world.CreateObject("t")->AddComponent<Thrower>();
    world.CreateObject("p")->AddComponent<TraceProbe>(trace, "p");
    trace.rows.clear();
    trace.Frames(1);
    EXPECT_EQ(log.Count(LogKind::Exception), 1);
    EXPECT_TRUE(log.Contains(LogKind::Exception, "boom"));
    EXPECT_EQ(trace.rows, (Rows{"1 starts Start p", "1 update Update p"}));
}

// The quit notification goes through the persistent scene first, while teardown takes the scenes
// the other way round, so p outlives a. The scene of a finishes its disable and destroy before
// that of p begins.
TEST_F(LifecycleTest, QuitNotifiesThenTearsDownEverySceneAndRefusesCreation)
{
    world.CreateObject("a")->AddComponent<TraceProbe>(trace, "a");
    world.CreateObject("p", nullptr, {.persistent = true})->AddComponent<TraceProbe>(trace, "p");
    trace.rows.clear();
    // The fixture's destructor calls Quit once more after this, so a repeated call has to be
    // harmless.
    world.Quit();
    EXPECT_EQ(trace.rows,
              (Rows{"0 idle OnApplicationQuit p", "0 idle OnApplicationQuit a", "0 idle OnDisable a",
                    "0 idle OnDestroy a", "0 idle OnDisable p", "0 idle OnDestroy p"}));
    EXPECT_EQ(world.CreateObject("late"), nullptr);
    EXPECT_TRUE(log.Contains(LogKind::Error, "quitting"));
}

// The request comes from an update in frame 1, but the teardown rows read 1 idle: the remaining
// steps finish first and the step is back at idle. The second frame adds no row.
TEST_F(LifecycleTest, QuitAskedForDuringAFrameHappensAtItsEnd)
{
    struct Quitter : Component
    {
        void Update() override { world().Quit(); }
    };
    world.CreateObject("q")->AddComponent<Quitter>();
    world.CreateObject("p")->AddComponent<TraceProbe>(trace, "p")->traceUpdates = false;
    trace.rows.clear();
    trace.Frames(2);
    EXPECT_EQ(trace.rows, (Rows{"1 starts Start p", "1 idle OnApplicationQuit p", "1 idle OnDisable p",
                                "1 idle OnDestroy p"}));
}

// A system's exception leaves Frame, unlike one from a component's callback, which is logged. The
// mark of being inside a frame must be cleared on that way out, or the later Quit would wait for a
// frame's end that does not come.
TEST_F(LifecycleTest, AFrameLeftByAnExceptionStillLetsTheWorldQuit)
{
    struct ThrowingSystem : FrameSystem
    {
        void OnInput() override { throw std::runtime_error("input died"); }
    } system;
    world.AddSystem(&system);
    world.CreateObject("p")->AddComponent<TraceProbe>(trace, "p")->traceUpdates = false;
    EXPECT_THROW(world.Frame(kFrame), std::runtime_error);
    // The system is a local of this test while the world belongs to the fixture, so it is taken
    // out before it goes out of scope. The other tests that add local systems do the same.
    world.RemoveSystem(&system);
    trace.rows.clear();
    world.Quit();
    EXPECT_TRUE(world.quitting()) << "the quit was only recorded, as if still inside the frame";
    EXPECT_EQ(trace.rows, (Rows{"1 idle OnApplicationQuit p", "1 idle OnDisable p", "1 idle OnDestroy p"}));
}

TEST_F(LifecycleTest, SystemsGetTheStepsTheyUseEveryFrameInTheOrderAdded)
{
    // Each system uses some steps and leaves the rest to the defaults, which the world stops
    // calling after the first frame: the steps used must still come every frame, in order.
    struct InputAndRender : FrameSystem
    {
        FrameTrace* trace;
        void OnInput() override { trace->Add("input A"); }
        void OnRender() override { trace->Add("render A"); }
    } a;
    struct RenderAndEnd : FrameSystem
    {
        FrameTrace* trace;
        void OnRender() override { trace->Add("render B"); }
        void OnFrameEnd() override { trace->Add("end B"); }
    } b;
    // Uses no step at all. It is added between the other two, so dropping it from the step lists
    // must not disturb B behind it.
    struct Nothing : FrameSystem
    {
    } c;
    a.trace = &trace;
    b.trace = &trace;
    world.AddSystem(&a);
    world.AddSystem(&c);
    world.AddSystem(&b);
    trace.Frames(2);
    // From frame 3 on just B is left, which shows that its place survives both the dropping of
    // unused steps and the removal of a system ahead of it.
    world.RemoveSystem(&a);
    trace.Frames(1);
    world.RemoveSystem(&b);
    world.RemoveSystem(&c);
    EXPECT_EQ(trace.rows,
              (Rows{"1 input input A", "1 render render A", "1 render render B", "1 sceneLoads end B",
                    "2 input input A", "2 render render A", "2 render render B", "2 sceneLoads end B",
                    "3 render render B", "3 sceneLoads end B"}));
}

TEST_F(LifecycleTest, EveryFixedStepOfAFrameReachesItsSystemsBesideOnesThatLeaveItToTheDefault)
{
    // Two fixed steps a frame. Q leaves the fixed step to the default, which is noticed in the
    // first of them: the steps after it, in that frame and later, still reach P and then R.
    struct Fixed : FrameSystem
    {
        FrameTrace* trace = nullptr;
        const char* name = "";
        void OnFixedStep(double dt) override
        {
            trace->Add(std::string("fixed ") + name + " " + std::to_string(dt));
        }
    } p, r;
    struct Render : FrameSystem
    {
        FrameTrace* trace = nullptr;
        void OnRender() override { trace->Add("render Q"); }
    } q;
    p.trace = r.trace = q.trace = &trace;
    p.name = "P";
    r.name = "R";
    // Half a frame per fixed step, which yields the two steps a frame that the rows expect.
    world.clock().SetFixedDeltaTime(kFrame / 2);
    // Added ahead of P, so its default is called, and noted as unused, just before P's turn in the
    // very first fixed step.
    world.AddSystem(&q);
    world.AddSystem(&p);
    trace.Frames(1);
    // Joins after the first frame, when Q has been found not to use the step. Frame 2 then reads
    // P, R, P, R: both systems are called within a step before the next step begins.
    world.AddSystem(&r);
    trace.Frames(1);
    world.RemoveSystem(&p);
    world.RemoveSystem(&q);
    world.RemoveSystem(&r);
    // Formatted in the same way as in the probe, so the strings match however the number is
    // rounded.
    const std::string dt = std::to_string(kFrame / 2);
    EXPECT_EQ(trace.rows, (Rows{"1 physics fixed P " + dt, "1 physics fixed P " + dt, "1 render render Q",
                                "2 physics fixed P " + dt, "2 physics fixed R " + dt,
                                "2 physics fixed P " + dt, "2 physics fixed R " + dt, "2 render render Q"}));
}

TEST(WorldFixedSteps, AFixedSystemAddedLaterFindsTheFixedTimeOneThereAllAlongHas)
{
    // The steps owed are counted without a fixed system too: one added after irregular frames, a
    // hitch of more than eight steps among them, gets the steps of one that was there from the start.
    struct Counter : FrameSystem
    {
        int steps = 0;
        void OnFixedStep(double) override { ++steps; }
    };
    // Irregular on purpose: a zero delta, some shorter than a step of 0.02 and some far longer, so
    // any leftover time that is not carried over in the same way shows up as a different count.
    const std::vector<double> deltas = {0.013, 0.05, 0.0, 0.5, 0.021, 0.019, 1.0 / 60, 0.3, 0.007, 0.02};
    World always, later;
    for (World* w : {&always, &later})
        w->clock().SetFixedDeltaTime(0.02);
    Counter fromStart, added;
    always.AddSystem(&fromStart);
    // Three rounds with no system in the second world. It must use up its fixed time all the same,
    // or the system added afterwards would be handed a backlog.
    for (int round = 0; round < 3; ++round)
        for (double dt : deltas)
        {
            always.Frame(dt);
            later.Frame(dt);
        }
    later.AddSystem(&added);
    std::vector<int> expected, got;
    for (int round = 0; round < 3; ++round)
        for (double dt : deltas)
        {
            // Differences per frame are compared, since the first counter already holds the steps
            // of the earlier rounds.
            const int before = fromStart.steps, addedBefore = added.steps;
            always.Frame(dt);
            later.Frame(dt);
            expected.push_back(fromStart.steps - before);
            got.push_back(added.steps - addedBefore);
        }
    EXPECT_EQ(got, expected);
    // Proves that the limit was reached: a delta of 0.5 at 0.02 a step would owe about 25 steps,
    // and the most a frame gives is 8.
    EXPECT_EQ(*std::max_element(expected.begin(), expected.end()), 8);
    // The counters are declared after the worlds and so are destroyed before them; the worlds must
    // not be left holding their addresses.
    always.RemoveSystem(&fromStart);
    later.RemoveSystem(&added);
}

// A render-step system that traces its calls and runs `once` in the next of them.
struct RenderProbe : FrameSystem
{
    FrameTrace* trace = nullptr;
    const char* name = "";
    std::function<void()> once;
    void OnRender() override
    {
        trace->Add(std::string("render ") + name);
        // Emptied before the call, so it runs a single time, and the call may put this system to
        // sleep or remove it from the world.
        if (once) std::exchange(once, {})();
    }
    void Sleep() { SleepStep(kRenderStep); }
    void Wake() { WakeStep(kRenderStep); }
};

TEST_F(LifecycleTest, ASystemAddedOrRemovedInAStepCallChangesTheRestOfThatStep)
{
    // A's render call takes out X (after it) and adds N and M: the same step goes on with B, N, M.
    RenderProbe a, x, b, n, m;
    for (auto [system, name] : {std::pair{&a, "A"}, {&x, "X"}, {&b, "B"}, {&n, "N"}, {&m, "M"}})
    {
        system->trace = &trace;
        system->name = name;
    }
    // Runs while the render list is being walked. X must lose its call in this same frame, and the
    // two additions must be reached before the walk ends.
    a.once = [&]
    {
        world.RemoveSystem(&x);
        world.AddSystem(&n);
        world.AddSystem(&m);
    };
    world.AddSystem(&a);
    world.AddSystem(&x);
    world.AddSystem(&b);
    trace.Frames(2);
    // B takes itself out: N, after it, still has its call in that frame.
    b.once = [&] { world.RemoveSystem(&b); };
    trace.Frames(2);
    // X and B were taken out by the calls above, which leaves three to remove.
    for (RenderProbe* r : {&a, &n, &m})
        world.RemoveSystem(r);
    EXPECT_EQ(trace.rows,
              (Rows{"1 render render A", "1 render render B", "1 render render N", "1 render render M",
                    "2 render render A", "2 render render B", "2 render render N", "2 render render M",
                    "3 render render A", "3 render render B", "3 render render N", "3 render render M",
                    "4 render render A", "4 render render N", "4 render render M"}));
}

TEST_F(LifecycleTest, ASleepingSystemIsLeftOutOfItsStepUntilWokenAndComesBackInItsPlace)
{
    // Each case runs two frames; `then` runs inside the named system's call in the first.
    RenderProbe a, b, c, d;
    for (auto [system, name] : {std::pair{&a, "A"}, {&b, "B"}, {&c, "C"}, {&d, "D"}})
    {
        system->trace = &trace;
        system->name = name;
        world.AddSystem(system);
    }
    struct Case
    {
        const char* what;
        std::function<void()> before; // outside the frame
        RenderProbe* caller;          // runs `then` in its call
        std::function<void()> then;
        Rows rows; // the frame's and the next one's
    };
    // The cases build on one another and must keep their order, since a system left asleep stays
    // so in the next case. C, for instance, goes to sleep in the third, is still missing in the
    // fourth and is woken in the fifth, while A sleeps from the fourth to the sixth.
    const std::vector<Case> cases = {
        {"itself in its call: the one after it keeps its call",
         {},
         &b,
         [&] { b.Sleep(); },
         {"render A", "render B", "render C", "render D", "render A", "render C", "render D"}},
        {"woken between frames: back in its place",
         [&] { b.Wake(); },
         nullptr,
         {},
         {"render A", "render B", "render C", "render D", "render A", "render B", "render C", "render D"}},
        {"one ahead of the walk: not called from then on",
         {},
         &a,
         [&] { c.Sleep(); },
         {"render A", "render B", "render D", "render A", "render B", "render D"}},
        {"one behind the walk: the walk goes on with the next",
         {},
         &b,
         [&] { a.Sleep(); },
         {"render A", "render B", "render D", "render B", "render D"}},
        {"woken ahead of the walk: called in this walk",
         {},
         &b,
         [&] { c.Wake(); },
         {"render B", "render C", "render D", "render B", "render C", "render D"}},
        {"woken behind the walk: called from the next frame, the walk goes on once each",
         {},
         &d,
         [&] { a.Wake(); },
         {"render B", "render C", "render D", "render A", "render B", "render C", "render D"}},
        {"asleep and woken in one call: called once in its place",
         {},
         &a,
         [&]
         {
             // Covers one system still ahead of the walk and the caller itself. Both end up awake,
             // so the two frames must look as if nothing had happened, with no call doubled.
             c.Sleep();
             c.Wake();
             a.Sleep();
             a.Wake();
         },
         {"render A", "render B", "render C", "render D", "render A", "render B", "render C", "render D"}},
        {"removed while asleep, woken: left out",
         [&] { d.Sleep(); },
         &a,
         [&]
         {
             world.RemoveSystem(&d);
             // A wake after removal must not bring it back: once out of the world, D takes part in
             // no step however its sleep was set.
             d.Wake();
         },
         {"render A", "render B", "render C", "render A", "render B", "render C"}},
    };
    for (const Case& k : cases)
    {
        if (k.before) k.before();
        if (k.caller) k.caller->once = k.then;
        trace.rows.clear();
        trace.Frames(2);
        Rows got;
        // Cuts the frame number and the step name, so "1 render render A" becomes "render A". The
        // frame count keeps growing from case to case and would otherwise have to be spelled out
        // in the table.
        for (const std::string& row : trace.rows)
            got.push_back(row.substr(row.find(' ', row.find(' ') + 1) + 1));
        EXPECT_EQ(got, k.rows) << k.what;
    }
    for (RenderProbe* r : {&a, &b, &c})
        world.RemoveSystem(r);
}

TEST_F(LifecycleTest, OnlyTheLastLoadOfAFrameIsCarriedOut)
{
    // Both start at the opposite of what is expected, so a callback that did not run would fail
    // its check.
    bool firstDone = true;
    bool secondDone = false;
    auto scene = [&](std::string name)
    {
        // The name is captured by value because the build runs at the end of a later frame, when
        // this function's parameter is gone.
        return std::make_unique<CodeSceneSource>(
            name, [&, name](World& w, Scene&)
            { w.CreateObject(name)->AddComponent<TraceProbe>(trace, name)->traceUpdates = false; });
    };
    world.LoadScene(scene("one"), [&](bool ok) { firstDone = ok; });
    world.LoadScene(scene("two"),
                    [&](bool ok)
                    {
                        secondDone = ok;
                        trace.Add("loaded two");
                    });
    // Frame 1 drops the first load and carries out the second. Success is reported in frame 2
    // after "Start two", in the main-thread work step, when the new scene has started.
    trace.Frames(2);
    EXPECT_FALSE(firstDone);
    EXPECT_TRUE(secondDone);
    EXPECT_TRUE(log.Contains(LogKind::Info, "dropped"));
    EXPECT_EQ(trace.rows, (Rows{"1 sceneLoads Awake two", "1 sceneLoads OnEnable two", "2 starts Start two",
                                "2 work loaded two"}));
}

// Validation fails before the old scene is touched, so the object in it starts as usual and gets
// no disable or destroy. The failure reaches both the callback and the log.
TEST_F(LifecycleTest, AFailedValidationKeepsTheOldScene)
{
    struct Bad : CodeSceneSource
    {
        using CodeSceneSource::CodeSceneSource;
        bool Validate(std::string& error) override
        {
            error = "broken file";
            return false;
        }
    };
    world.CreateObject("old")->AddComponent<TraceProbe>(trace, "old")->traceUpdates = false;
    trace.rows.clear();
    bool result = true;
    world.LoadScene(std::make_unique<Bad>("bad", [](World&, Scene&) {}), [&](bool ok) { result = ok; });
    trace.Frames(2);
    EXPECT_FALSE(result);
    EXPECT_TRUE(trace.rows == (Rows{"1 starts Start old"}));
    EXPECT_TRUE(log.Contains(LogKind::Error, "broken file"));
}

TEST_F(LifecycleTest, ASceneWithNothingToStartStillReportsItsLoad)
{
    // Empty until the callback runs, which tells a load that was not reported from one reported as
    // failed.
    std::optional<bool> result;
    world.LoadScene(std::make_unique<CodeSceneSource>("empty", [](World&, Scene&) {}),
                    [&](bool ok) { result = ok; });
    // The report belongs to the second frame and must come even though the new scene puts no
    // component in the start step.
    trace.Frames(2);
    EXPECT_EQ(result, true);
}

struct CountingService
{
    // Taking a World& makes Service pass the world it is called on, and the counter shows how
    // often an instance was really constructed.
    explicit CountingService(World& w) : world(&w) { ++made; }
    World* world;
    static inline int made = 0;
};

TEST(WorldServices, ServiceIsMadeOncePerWorld)
{
    // The counter is static and outlives the test, so it is reset in case the test runs again in
    // the same process.
    CountingService::made = 0;
    {
        World a;
        EXPECT_EQ(&a.Service<CountingService>(), &a.Service<CountingService>());
        EXPECT_EQ(a.Service<CountingService>().world, &a);
        // A second world alive at the same time must make an instance of its own; together with
        // the one that three calls on the first world share, that makes two.
        World b;
        b.Service<CountingService>();
    }
    EXPECT_EQ(CountingService::made, 2);
}

} // namespace
