/*
 * Checks in which frame and step routines resume, how they stop, and how off-thread callbacks and
 * tasks fit into the frame. FrameTrace records rows of frame, step and text, such as "2 routines
 * b", and the tests compare rows or log counts after running some frames. The wait cases form a
 * table: a Launcher starts the routine in frame 1 from the step a case names. The stop tests start
 * routines directly, outside the frame loop, where a row reads "0 idle" before the first frame.
 * The expected rows put frame n at n/64 seconds when the time scale is 1.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/testing/FrameTrace.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace Engine;
using namespace Engine::Testing;
using Rows = std::vector<std::string>;

namespace
{

// The step of frame 1 in which a case starts its routine; the expected first row names it: update,
// timelines or starts.
enum class StartIn
{
    Update,
    Timeline,
    Start
};

using RoutineFactory = std::function<Routine(FrameTrace&, World&)>;

// Starts one routine in frame 1, from the step the case names.
class Launcher : public Component
{
public:
    Launcher(StartIn where, RoutineFactory f, FrameTrace& t) : where(where), factory(std::move(f)), trace(&t)
    {
    }
    void Start() override
    {
        if (where == StartIn::Start) Launch();
    }
    void Update() override
    {
        // Update runs every frame; the test for frame 1 keeps the routine from being launched
        // again.
        if (where == StartIn::Update && world().frameCount() == 1) Launch();
    }
    void Launch()
    {
        // The stop tests pass an empty factory, so there the launcher merely owns routines and its
        // handle is left alone in frame 1.
        if (factory) handle = StartRoutine(factory(*trace, world()));
    }

    StartIn where;
    RoutineFactory factory;
    FrameTrace* trace;
    RoutineHandle handle;
};

class TimelineStepLauncher : public FrameSystem
{
public:
    explicit TimelineStepLauncher(Launcher* l) : launcher(l) {}
    void OnTimelines() override
    {
        if (launcher->where == StartIn::Timeline && launcher->world().frameCount() == 1) launcher->Launch();
    }
    Launcher* launcher;
};

struct WaitCase
{
    const char* name;
    StartIn where;
    float timeScale;
    RoutineFactory routine;
    Rows expected;
};

class FlagWait : public CustomWait
{
public:
    explicit FlagWait(World& w) : world(w) {}
    // Reached in frame 1, this holds in frames 1 and 2 and lets go in frame 3.
    bool KeepWaiting() override { return world.frameCount() < 3; }
    World& world;
};

// With waits false the child ends in the frame it starts; with true it ends one frame later. The
// two nested cases need exactly this difference.
Routine Child(FrameTrace& t, bool waits)
{
    t.Add("child1");
    if (waits) co_await WaitFrame();
    t.Add("child2");
}

// The factories capture nothing and take the trace and world as parameters: a coroutine keeps its
// parameters, but a lambda's captures stay in the closure object.
std::vector<WaitCase> WaitCases()
{
    return {
        {"FrameFromUpdate",
         StartIn::Update,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // A frame wait cannot end in the frame it began in, so b comes in frame 2 whichever
             // step started the routine.
             co_await WaitFrame();
             t.Add("b");
         },
         {"1 update a", "2 routines b"}},
        {"FrameFromTimelineHandler",
         StartIn::Timeline,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             co_await WaitFrame();
             t.Add("b");
         },
         {"1 timelines a", "2 routines b"}},
        {"FrameFromFirstStepInStart",
         StartIn::Start,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             co_await WaitFrame();
             t.Add("b");
         },
         {"1 starts a", "2 routines b"}},
        {"SecondsFromUpdate",
         StartIn::Update,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // Begun at 1/64, so due at 4/64, which is frame 4.
             co_await WaitSeconds(3.0 / 64);
             t.Add("b");
         },
         {"1 update a", "4 routines b"}},
        {"SecondsFromTimelineHandler",
         StartIn::Timeline,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             co_await WaitSeconds(2.0 / 64);
             t.Add("b");
         },
         {"1 timelines a", "3 routines b"}},
        {"ZeroSecondsIsNextFrame",
         StartIn::Update,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // Already due when reached, yet a timed wait is first tested in the next frame.
             co_await WaitSeconds(0);
             t.Add("b");
         },
         {"1 update a", "2 routines b"}},
        {"SecondsAtTimeScale2",
         StartIn::Update,
         2, // time(1) = 2/64; 5/64 reached at frame 3
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             co_await WaitSeconds(3.0 / 64);
             t.Add("b");
         },
         {"1 update a", "3 routines b"}},
        {"SecondsAtTimeScale0NeverResume",
         StartIn::Update,
         0,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // Scaled time stands still, so the difference stays 0 and never reaches 1/64.
             co_await WaitSeconds(1.0 / 64);
             t.Add("b");
         },
         {"1 update a"}},
        {"RealSecondsAtTimeScale0",
         StartIn::Update,
         0,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // Unscaled time runs on at scale 0: 1/64 + 3/64 = 4/64, frame 4.
             co_await WaitRealSeconds(3.0 / 64);
             t.Add("b");
         },
         {"1 update a", "4 routines b"}},
        {"EndOfFrameBegunInUpdateIsThisFrame",
         StartIn::Update,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             co_await WaitEndOfFrame();
             t.Add("b");
             co_await WaitEndOfFrame(); // begun in the end-of-frame step: the next frame's end
             t.Add("c");
         },
         {"1 update a", "1 endOfFrame b", "2 endOfFrame c"}},
        {"EndOfFrameAfterFramesWithoutOne",
         StartIn::Update,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // Due at 3/64. No end-of-frame wait exists until then, so this also covers the
             // scheduler starting to look for them in mid-run.
             co_await WaitSeconds(2.0 / 64);
             co_await WaitEndOfFrame(); // begun in the routine step: this frame's end
             t.Add("b");
             co_await WaitFrame();
             t.Add("c");
             co_await WaitEndOfFrame();
             t.Add("d");
         },
         {"1 update a", "3 endOfFrame b", "4 routines c", "4 endOfFrame d"}},
        {"EndOfFrameBegunInTimelineHandlerIsThisFrame",
         StartIn::Timeline,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             co_await WaitEndOfFrame();
             t.Add("b");
         },
         {"1 timelines a", "1 endOfFrame b"}},
        {"PredicateAlreadyTrueGoesOnInTheSameStep",
         StartIn::Update,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // Tested on being reached; since it holds, no frame passes and b stays in the update
             // step.
             co_await WaitUntil([] { return true; });
             t.Add("b");
         },
         {"1 update a", "1 update b"}},
        {"PredicateTestedEachRoutineStep",
         StartIn::Update,
         1,
         [](FrameTrace& t, World& w) -> Routine
         {
             t.Add("a");
             // False when reached in frame 1 and in frame 2's routine step, true in frame 3's.
             co_await WaitUntil([&w] { return w.frameCount() >= 3; });
             t.Add("b");
         },
         {"1 update a", "3 routines b"}},
        {"CustomWait",
         StartIn::Update,
         1,
         [](FrameTrace& t, World& w) -> Routine
         {
             // A local of the coroutine, so it lives on in the coroutine's frame while the wait
             // refers to it.
             FlagWait wait(w);
             t.Add("a");
             co_await wait;
             t.Add("b");
         },
         {"1 update a", "3 routines b"}},
        {"NestedChildEndingAtOnceResumesParentNextFrame",
         StartIn::Update,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // The child runs inside the parent's step. It ends in frame 1, where the parent's
             // wait began, so b is held back to frame 2.
             co_await Child(t, false);
             t.Add("b");
         },
         {"1 update a", "1 update child1", "1 update child2", "2 routines b"}},
        {"NestedChildEndingAFrameLaterResumesParentRightAfter",
         StartIn::Update,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // The child ends in frame 2, after the frame the parent began waiting in, so the
             // parent goes on in the same step.
             co_await Child(t, true);
             t.Add("b");
         },
         {"1 update a", "1 update child1", "2 routines child2", "2 routines b"}},
        {"NaNSecondsNeverResume",
         StartIn::Update,
         1,
         [](FrameTrace& t, World&) -> Routine
         {
             t.Add("a");
             // A >= test against NaN is false, so no elapsed time is enough; the scheduler logs a
             // warning.
             co_await WaitSeconds(std::nan(""));
             t.Add("b");
         },
         {"1 update a"}},
    };
}

class RoutineWaitTest : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(RoutineWaitTest, ResumesInTheExpectedFrameAndStep)
{
    const WaitCase& c = GetParam();
    LogCapture log;
    World world;
    FrameTrace trace(world);
    // Set before the first frame so that frame 1's time is already scaled: 2/64 at scale 2.
    world.clock().SetTimeScale(c.timeScale);
    auto* launcher = world.CreateObject("launcher")->AddComponent<Launcher>(c.where, c.routine, trace);
    TimelineStepLauncher system(launcher);
    world.AddSystem(&system);
    trace.Frames(6);
    EXPECT_EQ(trace.rows, c.expected);
    // AddSystem was given a pointer to this local, which is destroyed before world is.
    world.RemoveSystem(&system);
    world.Quit();
}

// Case names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest, ::testing::ValuesIn(WaitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class RoutineStopTest : public ::testing::Test
{
protected:
    // Quitting here, while the members are still alive, ends the remaining routines before the
    // trace they write to is destroyed.
    ~RoutineStopTest() override { world.Quit(); }
    LogCapture log;
    World world;
    FrameTrace trace{world};
    GameObject* owner = world.CreateObject("owner");
    Launcher* launcher = owner->AddComponent<Launcher>(StartIn::Update, RoutineFactory{}, trace);
};

TEST_F(RoutineStopTest, StopFromInsideByHandleRunsNothingAfterTheAwait)
{
    // The first step runs inside StartRoutine, before launcher->handle is assigned, so the routine
    // waits a frame before it uses the handle.
    launcher->handle = launcher->StartRoutine(
        [](Launcher* l) -> Routine
        {
            l->trace->Add("a");
            co_await WaitFrame();
            // The stop is only recorded here; the routine runs on to its next await, so "stopping"
            // is still traced.
            l->StopRoutine(l->handle);
            l->trace->Add("stopping");
            co_await WaitFrame();
            l->trace->Add("after");
        }(launcher));
    trace.Frames(3);
    EXPECT_EQ(trace.rows, (Rows{"0 idle a", "1 routines stopping"}));
    EXPECT_FALSE(launcher->handle.IsRunning());
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineStopTest, DeactivatingTheOwnerFromInsideStopsAtTheSuspension)
{
    launcher->StartRoutine(
        [](Launcher* l) -> Routine
        {
            co_await WaitFrame();
            l->gameObject().SetActive(false);
            l->trace->Add("deactivated");
            co_await WaitFrame();
            l->trace->Add("after");
        }(launcher));
    trace.Frames(2);
    owner->SetActive(true);
    trace.Frames(2);
    EXPECT_EQ(trace.rows, (Rows{"1 routines deactivated"}));
}

TEST_F(RoutineStopTest, DisablingOrDestroyingTheOwnerStopsItsRoutines)
{
    auto forever = [](FrameTrace& t) -> Routine
    {
        while (true)
        {
            t.Add("tick");
            co_await WaitFrame();
        }
    };
    launcher->StartRoutine(forever(trace));
    trace.Frames(1);
    // Stops the routine at once, as it is suspended between frames: no tick in frame 2, and
    // enabling does not restart it.
    launcher->SetEnabled(false);
    trace.Frames(1);
    launcher->SetEnabled(true);
    launcher->StartRoutine(forever(trace));
    // Marking for destruction is enough to stop the second routine, so its one tick is the one
    // made on starting.
    world.Destroy(owner);
    trace.Frames(2);
    EXPECT_EQ(trace.rows, (Rows{"0 idle tick", "1 routines tick", "2 idle tick"}));
}

TEST_F(RoutineStopTest, StartOnAnInactiveOwnerIsRefusedWithAnError)
{
    owner->SetActive(false);
    RoutineHandle h = launcher->StartRoutine(
        [](FrameTrace& t) -> Routine
        {
            // Calling the lambda creates the routine without running its body, so a refused start
            // leaves no row.
            t.Add("ran");
            co_return;
        }(trace));
    EXPECT_FALSE(h);
    EXPECT_TRUE(trace.rows.empty());
    EXPECT_TRUE(log.Contains(LogKind::Error, "not active and enabled"));
}

TEST_F(RoutineStopTest, StoppingEmptyOrFinishedHandlesDoesNothing)
{
    RoutineHandle empty;
    launcher->StopRoutine(empty);
    // It finishes within StartRoutine, so the returned handle is out of date from the start.
    RoutineHandle done = launcher->StartRoutine([]() -> Routine { co_return; }());
    EXPECT_FALSE(done.IsRunning());
    launcher->StopRoutine(done);
    EXPECT_EQ(log.Count(LogKind::Error), 0);
}

TEST_F(RoutineStopTest, ChildExceptionIsRethrownIntoTheParentAtItsAwait)
{
    launcher->StartRoutine(
        [](FrameTrace& t) -> Routine
        {
            try
            {
                co_await [](void) -> Routine
                {
                    // The child fails in frame 1, later than the parent's wait began in frame 0,
                    // so the parent catches it in the same step.
                    co_await WaitFrame();
                    throw std::runtime_error("child failed");
                }();
            }
            catch (const std::runtime_error& e)
            {
                t.Add(std::string("caught ") + e.what());
            }
        }(trace));
    trace.Frames(2);
    EXPECT_EQ(trace.rows, (Rows{"1 routines caught child failed"}));
    EXPECT_EQ(log.Count(LogKind::Exception), 0);
}

TEST_F(RoutineStopTest, UncaughtExceptionEndsTheRoutineAndIsLoggedOnce)
{
    launcher->StartRoutine(
        []() -> Routine
        {
            co_await WaitFrame();
            throw std::runtime_error("nobody catches");
        }());
    trace.Frames(3);
    EXPECT_EQ(log.Count(LogKind::Exception), 1);
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineStopTest, ARoutineWaitedOnByHandleEndsItsWaiterWhenStoppedFromOutside)
{
    RoutineHandle target = launcher->StartRoutine(
        []() -> Routine
        {
            while (true)
                co_await WaitFrame();
        }());
    launcher->StartRoutine(
        [](FrameTrace& t, RoutineHandle h) -> Routine
        {
            co_await h;
            t.Add("waiter resumed");
        }(trace, target));
    trace.Frames(1);
    // The target is suspended, so it ends here and now, and its waiter is stopped with it rather
    // than resumed.
    launcher->StopRoutine(target);
    trace.Frames(2);
    EXPECT_TRUE(trace.rows.empty());
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineStopTest, AWaiterOnAHandleResumesRightAfterItFinishes)
{
    RoutineHandle target = launcher->StartRoutine(
        [](FrameTrace& t) -> Routine
        {
            // Due at 2/64, frame 2; finishing then steps the waiter directly, so both rows fall in
            // one routine step.
            co_await WaitSeconds(2.0 / 64);
            t.Add("target done");
        }(trace));
    launcher->StartRoutine(
        [](FrameTrace& t, RoutineHandle h) -> Routine
        {
            co_await h;
            t.Add("waiter resumed");
        }(trace, target));
    trace.Frames(3);
    EXPECT_EQ(trace.rows, (Rows{"2 routines target done", "2 routines waiter resumed"}));
}

TEST(OffThread, ScriptedCallbackRunsOffTheMainThreadInItsFrameAndPostsForTheNext)
{
    World world;
    FrameTrace trace(world);
    std::thread::id main = std::this_thread::get_id();
    bool offMain = false;
    world.mainThread().ScheduleOffThread(3.0 / 64,
                                         [&]
                                         {
                                             offMain = std::this_thread::get_id() != main;
                                             trace.Add("callback");
                                             // Posted during frame 3's work, so it runs in frame
                                             // 4's.
                                             world.mainThread().Post([&] { trace.Add("posted"); });
                                         });
    trace.Frames(5);
    EXPECT_TRUE(offMain);
    EXPECT_EQ(trace.rows, (Rows{"3 work callback", "4 work posted"}));
}

// Callbacks of one frame and of later frames, one of them throwing: each runs off the main thread,
// in time order, and is finished before the step goes on; a throw is logged and the next still runs.
TEST(OffThread, CallbacksRunOneAtATimeInTimeOrderAndAThrowDoesNotStopTheNext)
{
    LogCapture log;
    World world;
    FrameTrace trace(world);
    const std::thread::id main = std::this_thread::get_id();
    int offMain = 0;
    struct Case
    {
        double time;
        const char* name;
        bool throws;
    };
    // Times are given out of order; the three at 2/64 must keep the order in which they were
    // scheduled.
    for (Case c : {Case{2.0 / 64, "b", false}, Case{1.0 / 64, "a", false}, Case{2.0 / 64, "throws", true},
                   Case{2.0 / 64, "c", false}, Case{4.0 / 64, "d", false}})
        world.mainThread().ScheduleOffThread(c.time,
                                             [&, c]
                                             {
                                                 // Counted before the throw, so the failing callback
                                                 // is included in the expected 5.
                                                 offMain += std::this_thread::get_id() != main;
                                                 if (c.throws) throw std::runtime_error("callback failed");
                                                 trace.Add(c.name);
                                             });
    world.mainThread().PostAt(2.0 / 64, [&] { trace.Add("main-thread work"); });
    trace.Frames(6);
    EXPECT_EQ(offMain, 5);
    EXPECT_EQ(trace.rows, (Rows{"1 work a", "2 work b", "2 work c", "2 work main-thread work", "4 work d"}));
    EXPECT_EQ(log.Count(LogKind::Exception), 1);
    EXPECT_TRUE(log.Contains(LogKind::Exception, "callback failed"));
}

} // namespace

#include "engine/core/Delay.h"
#include "engine/core/Task.h"

namespace
{

Task<int> DelayedValue(FrameTrace& t)
{
    co_await Delay(2.0 / 64);
    t.Add("task resumed");
    co_return 7;
}

TEST_F(RoutineStopTest, ARoutineWaitsOnATaskAndReadsItsResult)
{
    launcher->StartRoutine(
        [](FrameTrace& t) -> Routine
        {
            // The task is a local, so it lives in the routine's frame for as long as the routine
            // waits on it.
            Task<int> task = DelayedValue(t);
            int value = co_await task;
            t.Add("routine got " + std::to_string(value));
        }(trace));
    trace.Frames(4);
    // Delay from frame 0 (time 0) is due at 2/64: frame 2's work step; the routine polls in the routine step.
    EXPECT_EQ(trace.rows, (Rows{"2 work task resumed", "2 routines routine got 7"}));
}

} // namespace
