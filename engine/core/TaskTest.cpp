/*
 * Checks when, where and how often code waiting on a Task goes on, and what it receives. Small
 * coroutines await a task and leave traces in a Probe or a list; the tests settle that task
 * through a TaskCompletionSource or a Delay, step a TestFrames loop and compare the traces. A
 * frame runs the function passed to Frame() before its work step, and work posted from inside a
 * step waits for the next one, so the recorded frame number tells which step resumed a waiter.
 * LogCapture shows which faults were reported as unobserved.
 */
#include "engine/core/Task.h"

#include "engine/core/Delay.h"
#include "engine/core/TaskCompletionSource.h"
#include "engine/core/TestFrames.h"

#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Engine;

namespace
{

// Where and when an awaiting coroutine or callback went on.
struct Resumed
{
    // No test expects -1: something that went on before the first frame records 0.
    std::int64_t frame = -1;
    bool inWorkStep = false;
    bool insideSettle = false;
    std::thread::id thread;
};

// Collects events in order and, in `resumed`, the circumstances of the latest Mark; an empty
// `resumed` means that nothing has gone on yet. The frames and the flag are borrowed and must
// outlive each Mark.
struct Probe
{
    explicit Probe(const TestFrames& frames, const std::atomic<bool>* insideSettle = nullptr)
        : frames(&frames), insideSettle(insideSettle)
    {
    }

    const TestFrames* frames;
    const std::atomic<bool>* insideSettle;
    std::vector<std::string> events;
    std::optional<Resumed> resumed;

    void Mark(std::string event)
    {
        events.push_back(std::move(event));
        // Without a flag to watch, insideSettle is recorded as false.
        resumed = Resumed{frames->frame(), frames->inWorkStep, insideSettle && insideSettle->load(),
                          std::this_thread::get_id()};
    }
};

// The coroutine frame keeps only a reference to the probe, so the probe must live until the
// coroutine has ended.
Task<int> AwaitPlusOne(Task<int> task, Probe& probe)
{
    // Pushed directly instead of through Mark, so that `resumed` stays empty until the await is
    // over.
    probe.events.push_back("before");
    int value = co_await task;
    probe.Mark("after");
    co_return value + 1;
}

// Catches nothing, so an error of the inner task leaves through the promise and becomes this
// task's own fault.
Task<int> PassThrough(Task<int> task)
{
    co_return co_await task;
}

// Turns each way a task can end into text, so a test can compare one string. The TaskCanceledError
// handler has to come first: the type derives from std::runtime_error, and the general handler
// would take it otherwise.
Task<std::string> Describe(Task<int> task)
{
    try
    {
        int value = co_await task;
        co_return "value " + std::to_string(value);
    }
    catch (const TaskCanceledError&)
    {
        co_return "canceled";
    }
    catch (const std::exception& e)
    {
        co_return std::string("error ") + e.what();
    }
}

Task<int> Immediate(int value)
{
    co_return value;
}

Task<int> ThrowsAtOnce(std::string message)
{
    throw std::runtime_error(message);
    // Never reached, but a co_return is what makes this function a coroutine. Without it the throw
    // would go straight to the caller instead of faulting the task.
    co_return 0;
}

// Faults only once `wait` has settled, by which time the caller may have dropped its Task; that
// makes it the detached case of the logging test.
Task<int> ThrowsAfter(Task<void> wait, std::string message)
{
    co_await wait;
    throw std::runtime_error(message);
    co_return 0;
}

Task<void> AwaitDelay(double seconds, Probe& probe)
{
    co_await Delay(seconds);
    probe.Mark("delayed");
}

// The task and the name are taken by value because the coroutine frame must own them: the caller's
// temporaries are gone by the time it resumes. `order` is only referenced and has to outlive the
// resumption.
Task<void> AwaitNamed(Task<int> task, std::string name, std::vector<std::string>& order)
{
    co_await task;
    order.push_back(name);
}

} // namespace

TEST(TaskTest, BodyRunsInsideTheCallUpToItsFirstSuspension)
{
    TestFrames frames;
    Probe probe(frames);
    TaskCompletionSource<int> source;

    Task<int> task = AwaitPlusOne(source.Task(), probe);
    // The body has run up to its co_await although no frame has passed yet.
    EXPECT_EQ(probe.events, std::vector<std::string>{"before"});
    EXPECT_FALSE(task.IsCompleted());

    source.SetResult(1);
    // SetResult only posted the coroutine to the queue; this frame's work step resumes it, and it
    // returns 1 + 1 = 2.
    frames.Frame();
    EXPECT_EQ(probe.events, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(task.Result(), 2);
}

TEST(TaskTest, BodyWithoutSuspensionHasSettledWhenTheCallReturns)
{
    LogCapture log;
    Task<int> value = Immediate(5);
    ASSERT_TRUE(value.IsCompleted());
    EXPECT_EQ(value.Result(), 5);

    // An early throw faults the task; it does not reach the caller of the task function.
    Task<int> faulted = ThrowsAtOnce("early");
    ASSERT_TRUE(faulted.IsFaulted());
    // The inner catch checks the message and rethrows, so that the outer macro can check the type
    // as well.
    EXPECT_THROW(
        {
            try
            {
                faulted.Result();
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(e.what(), "early");
                throw;
            }
        },
        std::runtime_error);
}

// An awaiting coroutine and an OnCompleted callback go on at the same moment: at once when the task
// had finished, otherwise in a main-thread work step after the settling call returned.
TEST(TaskTest, AwaitAndOnCompletedGoOnAtOnceOrInTheNextWorkStep)
{
    struct Case
    {
        const char* name;
        int settleFrame; // -1: before the await; 0: between the await and the first frame
        bool settleInWorkStep;
        std::int64_t expectedFrame;
        bool expectedAtOnce;
    };
    // Settling ahead of a work step lets that same step resume the waiters, so frame 2 gives 2.
    // Settling inside the step posts them too late for it, so frame 2 gives 3.
    const Case cases[] = {
        {"finished before the await", -1, false, 0, true},
        {"settled before the first frame", 0, false, 1, false},
        {"settled in frame 2 before its work step", 2, false, 2, false},
        {"settled inside frame 2's work step", 2, true, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFrames frames;
        std::atomic<bool> insideSettle{false};
        Probe awaiter(frames, &insideSettle);
        Probe callback(frames, &insideSettle);
        TaskCompletionSource<int> source;
        // The flag is up exactly while SetResult runs, so a waiter resumed from within the call
        // would record insideSettle as true.
        auto settle = [&]
        {
            insideSettle = true;
            source.SetResult(41);
            insideSettle = false;
        };

        if (c.settleFrame < 0) settle();
        Task<int> task = AwaitPlusOne(source.Task(), awaiter);
        // Each source.Task() is a new handle on the same state, so this callback and the coroutine
        // wait for one settling.
        source.Task().OnCompleted([&] { callback.Mark("completed"); });
        EXPECT_EQ(awaiter.resumed.has_value(), c.expectedAtOnce);
        EXPECT_EQ(callback.resumed.has_value(), c.expectedAtOnce);
        if (c.settleFrame == 0) settle();
        // One frame more than the latest expected resumption, frame 3, so that a second resumption
        // would still show up in the event count below.
        for (int f = 1; f <= 4; ++f)
            frames.Frame(
                [&]
                {
                    if (f != c.settleFrame) return;
                    // Posting `settle` makes it run in this frame's work step; calling it directly
                    // settles the task before that step.
                    if (c.settleInWorkStep)
                        frames.queue.Post(settle);
                    else
                        settle();
                });

        for (Probe* probe : {&awaiter, &callback})
        {
            ASSERT_TRUE(probe->resumed);
            EXPECT_EQ(probe->resumed->frame, c.expectedFrame);
            EXPECT_EQ(probe->resumed->inWorkStep, !c.expectedAtOnce);
            EXPECT_FALSE(probe->resumed->insideSettle);
            // The coroutine leaves "before" and "after", the callback only "completed".
            EXPECT_EQ(probe->events.size(), probe == &awaiter ? 2u : 1u);
        }
        EXPECT_EQ(task.Result(), 42);
    }
}

TEST(TaskTest, AwaitersGoOnInTheOrderTheyAwaited)
{
    TestFrames frames;
    TaskCompletionSource<int> source;
    std::vector<std::string> order;
    // The returned task is dropped at once. The coroutine still runs to its end, since its frame
    // holds its own reference to the state.
    AwaitNamed(source.Task(), "first", order);
    // Registered between the two coroutines to show that callbacks and awaiters share one list,
    // with neither kind going first.
    source.Task().OnCompleted([&] { order.push_back("callback"); });
    AwaitNamed(source.Task(), "second", order);

    source.SetResult(0);
    EXPECT_TRUE(order.empty());
    frames.Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "callback", "second"}));
}

// Runs all nine pairs of a first and a second settling. The second must be refused by both the Try
// form and the throwing form, and the task must keep the outcome of the first.
TEST(TaskTest, FirstSettlingWins)
{
    enum class Settle
    {
        Result,
        Exception,
        Cancel
    };
    const char* names[] = {"result", "exception", "cancel"};
    auto trySettle = [](TaskCompletionSource<int>& source, Settle how)
    {
        switch (how)
        {
        case Settle::Result:
            return source.TrySetResult(7);
        case Settle::Exception:
            return source.TrySetException(std::make_exception_ptr(std::runtime_error("boom")));
        case Settle::Cancel:
            return source.TrySetCanceled();
        }
        return false;
    };
    // Uses a different value from trySettle on purpose: if a refused SetResult(8) were stored
    // after all, Result() would no longer give 7.
    auto settle = [](TaskCompletionSource<int>& source, Settle how)
    {
        switch (how)
        {
        case Settle::Result:
            source.SetResult(8);
            break;
        case Settle::Exception:
            source.SetException(std::make_exception_ptr(std::runtime_error("late")));
            break;
        case Settle::Cancel:
            source.SetCanceled();
            break;
        }
    };

    // No frame loop is needed here: nothing waits on these tasks, so settling them never has to
    // look for a queue.
    LogCapture log;
    for (Settle first : {Settle::Result, Settle::Exception, Settle::Cancel})
        for (Settle second : {Settle::Result, Settle::Exception, Settle::Cancel})
        {
            SCOPED_TRACE(std::string(names[int(first)]) + " then " + names[int(second)]);
            TaskCompletionSource<int> source;
            Task<int> task = source.Task();
            EXPECT_TRUE(trySettle(source, first));
            EXPECT_FALSE(trySettle(source, second));
            EXPECT_THROW(settle(source, second), std::logic_error);

            EXPECT_TRUE(task.IsCompleted());
            EXPECT_EQ(task.IsFaulted(), first == Settle::Exception);
            EXPECT_EQ(task.IsCanceled(), first == Settle::Cancel);
            switch (first)
            {
            case Settle::Result:
                EXPECT_EQ(task.Result(), 7);
                break;
            case Settle::Exception:
                EXPECT_THROW(task.Result(), std::runtime_error);
                break;
            case Settle::Cancel:
                EXPECT_THROW(task.Result(), TaskCanceledError);
                break;
            }
        }
    // The three tasks that faulted first were observed by Result(), and refused exceptions were
    // never stored, so no destroyed state has anything to log.
    EXPECT_EQ(log.Count(LogKind::Exception), 0);
}

TEST(TaskTest, ConcurrentSettlingHasOneWinner)
{
    TestFrames frames;
    TaskCompletionSource<int> source;
    std::vector<std::string> order;
    AwaitNamed(source.Task(), "resumed", order);

    std::atomic<int> wins{0};
    // Holds the threads back until all eight have been started, so that their attempts really
    // compete.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(
            [&, i]
            {
                while (!go)
                    std::this_thread::yield();
                // Each thread offers its own index. Which one wins is open, so the test checks
                // only the number of wins.
                if (source.TrySetResult(i)) ++wins;
            });
    go = true;
    for (std::thread& t : threads)
        t.join();
    // The winner posted the awaiter from its own thread; `order` is written here, on the main
    // thread, after the joins.
    frames.Frame();

    EXPECT_EQ(wins, 1);
    EXPECT_EQ(order, std::vector<std::string>{"resumed"});
}

TEST(TaskTest, FaultsAndCancellationReachTheAwaiter)
{
    struct Case
    {
        const char* name;
        bool settleBeforeAwait;
        bool cancel;
        const char* expected;
    };
    const Case cases[] = {
        {"fault before the await", true, false, "error boom"},
        {"fault while awaiting", false, false, "error boom"},
        {"cancel before the await", true, true, "canceled"},
        {"cancel while awaiting", false, true, "canceled"},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFrames frames;
        TaskCompletionSource<int> source;
        auto settle = [&]
        {
            if (c.cancel)
                source.SetCanceled();
            else
                source.SetException(std::make_exception_ptr(std::runtime_error("boom")));
        };
        if (c.settleBeforeAwait) settle();
        // Two coroutines await the same task, one catching the error and one letting it through,
        // so each awaiter must receive the error for itself.
        Task<std::string> described = Describe(source.Task());
        Task<int> passed = PassThrough(source.Task());
        if (!c.settleBeforeAwait) settle();
        // Matters only for the cases that settle while awaiting; in the others both coroutines
        // finished inside their calls.
        frames.Frame();

        EXPECT_EQ(described.Result(), c.expected);
        // Not caught on the way: the awaiter ends with the same error.
        EXPECT_EQ(passed.IsCanceled(), false);
        // A cancellation that passes through a coroutine does not stay one. The promise stores the
        // escaping TaskCanceledError as an exception, so the outer task is Faulted, while Result()
        // still throws the cancellation type.
        ASSERT_TRUE(passed.IsFaulted());
        if (c.cancel)
            EXPECT_THROW(passed.Result(), TaskCanceledError);
        else
            EXPECT_THROW(passed.Result(), std::runtime_error);
    }
    // Awaiting counts as observing the source's fault, and Result() above observed the fault that
    // was passed on.
    EXPECT_EQ(log.Count(LogKind::Exception), 0);
}

TEST(TaskTest, ResultOfAPendingOrEmptyTaskThrows)
{
    TaskCompletionSource<int> source;
    EXPECT_THROW(source.Task().Result(), std::logic_error);
    Task<int> empty;
    EXPECT_FALSE(empty.Valid());
    // Even a plain status query needs a state, so on an empty task it throws instead of answering
    // false.
    EXPECT_THROW(empty.IsCompleted(), std::logic_error);
    // The null check comes before the settling, so the source stays pending after this throw.
    EXPECT_THROW(source.TrySetException(nullptr), std::invalid_argument);
}

TEST(TaskTest, ReadyMadeTasks)
{
    LogCapture log;
    EXPECT_EQ(Task<std::string>::FromResult("ready").Result(), "ready");
    Task<void> done = Task<void>::CompletedTask();
    EXPECT_TRUE(done.IsCompleted());
    EXPECT_FALSE(done.IsFaulted());
    EXPECT_NO_THROW(done.Result());
    Task<void> failed = Task<void>::FromException(std::make_exception_ptr(std::out_of_range("range")));
    // Asking for the status does not observe the fault. The Result() call below does, and keeps
    // the log count at 0.
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::out_of_range);
    EXPECT_EQ(log.Count(LogKind::Exception), 0);
}

// A fault is logged once when the last reference to its state goes, unless an await or Result()
// observed it. Cancellation is not a fault.
TEST(TaskTest, UnobservedFaultIsLoggedOnce)
{
    struct Case
    {
        const char* name;
        std::function<void()> run;
        int expectedLogged;
    };
    // In the detached chain two tasks fault but only one is logged: the await in PassThrough
    // observes the inner fault, and its own task then faults with nobody looking. The delay of
    // 2/64 is due in frame 2.
    const Case cases[] = {
        {"faulted at once and dropped", [] { ThrowsAtOnce("lost-1"); }, 1},
        {"detached, faulted in a later frame", [] { ThrowsAfter(Delay(2.0 / 64), "lost-1"); }, 1},
        {"fault passed up a detached chain", [] { PassThrough(ThrowsAfter(Delay(2.0 / 64), "lost-1")); }, 1},
        {"source faulted and dropped",
         []
         {
             TaskCompletionSource<int> source;
             source.SetException(std::make_exception_ptr(std::runtime_error("lost-1")));
         },
         1},
        {"ready-made fault dropped",
         [] { Task<int>::FromException(std::make_exception_ptr(std::runtime_error("lost-1"))); }, 1},
        {"awaited by a task that catches it", [] { Describe(ThrowsAfter(Delay(2.0 / 64), "seen")); }, 0},
        {"Result() read",
         []
         {
             Task<int> task = ThrowsAtOnce("seen");
             EXPECT_THROW(task.Result(), std::runtime_error);
         },
         0},
        {"cancelled and dropped",
         []
         {
             TaskCompletionSource<int> source;
             source.SetCanceled();
         },
         0},
        {"succeeded and dropped", [] { Immediate(1); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the frame loop, so it is destroyed after it and still captures what the
        // loop's teardown logs. A fresh one for each case starts the count at 0.
        LogCapture log;
        TestFrames frames;
        c.run();
        // ThrowsAfter faults in frame 2's work step, and whoever awaits it resumes in frame 3, so
        // five frames bring each chain to its end.
        frames.Frames(5);
        EXPECT_EQ(log.Count(LogKind::Exception), c.expectedLogged);
        if (c.expectedLogged > 0)
        {
            EXPECT_TRUE(log.Contains(LogKind::Exception, "lost-1"));
        }
    }
}

// Frame k has unscaled time k/64; a delay due at time d completes in the first frame with time >= d.
TEST(TaskTest, DelayResumesInTheFirstWorkStepAtOrAfterItsTime)
{
    struct Case
    {
        const char* name;
        double seconds;
        int callFrame; // 0: before the first frame
        bool callInWorkStep;
        float timeScale;
        std::int64_t expectedFrame;
    };
    // 1/64 is a power of two, so frame times and due times are exact in binary and the comparison
    // at the boundary cannot be off by rounding.
    const double frame = 1.0 / 64;
    // A call in frame 1 starts from time 1/64, so 2.5 frames are due at 3.5/64 and complete in
    // frame 4. Calling from inside the work step costs an extra frame only when the delay would be
    // due in that very step: 0 s moves to frame 2, whereas 3 frames still end in frame 4.
    const Case cases[] = {
        {"0 s in frame 1 before its work step", 0, 1, false, 1, 1},
        {"0 s inside frame 1's work step", 0, 1, true, 1, 2},
        {"negative", -1, 1, false, 1, 1},
        {"3 frames from frame 1 (due 4/64)", 3 * frame, 1, false, 1, 4},
        {"3 frames from inside frame 1's work step", 3 * frame, 1, true, 1, 4},
        {"3 frames before the first frame (due 3/64)", 3 * frame, 0, false, 1, 3},
        {"2.5 frames from frame 1 (due 3.5/64)", 2.5 * frame, 1, false, 1, 4},
        {"1 s from frame 1 (due 65/64)", 1.0, 1, false, 1, 65},
        {"3 frames at time scale 0 (unscaled time)", 3 * frame, 1, false, 0, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFrames frames;
        frames.clock.SetTimeScale(c.timeScale);
        Probe probe(frames);
        auto call = [&]
        {
            AwaitDelay(c.seconds, probe);
            EXPECT_FALSE(probe.resumed); // never inside the call
        };
        if (c.callFrame == 0) call();
        // The longest case ends in frame 65; the frames after it would expose a second resumption.
        for (int f = 1; f <= 70; ++f)
            frames.Frame(
                [&]
                {
                    if (f != c.callFrame) return;
                    if (c.callInWorkStep)
                        frames.queue.Post(call);
                    else
                        call();
                });
        ASSERT_TRUE(probe.resumed);
        EXPECT_EQ(probe.resumed->frame, c.expectedFrame);
        EXPECT_TRUE(probe.resumed->inWorkStep);
        EXPECT_EQ(probe.events.size(), 1u);
    }
}

TEST(TaskTest, DelayOfNaNNeverCompletesAndWarns)
{
    LogCapture log;
    TestFrames frames;
    Task<void> never = Delay(std::numeric_limits<double>::quiet_NaN());
    // About three seconds of frame time, at 1/64 s a frame.
    frames.Frames(200);
    EXPECT_FALSE(never.IsCompleted());
    // One warning in total, not one for each frame that passes.
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
    EXPECT_TRUE(log.Contains(LogKind::Warning, "NaN"));
}

TEST(TaskTest, DelayWithoutAFrameLoopFaults)
{
    // No TestFrames is alive here. Delay reports that through the task it returns instead of
    // throwing at the caller.
    Task<void> delay = Delay(1);
    ASSERT_TRUE(delay.IsFaulted());
    EXPECT_THROW(delay.Result(), std::logic_error);
}

TEST(TaskTest, SettledOnAnotherThreadGoesOnOnTheMainThreadInTheNextWorkStep)
{
    struct Case
    {
        const char* name;
        bool fromScheduledCallback; // a stand-in SDK callback run off-thread inside the work step
        std::int64_t expectedFrame;
    };
    // The first case settles ahead of frame 1's work step, which can still resume the coroutine.
    // In the second, frame 2's step is already running when the callback settles the task, so the
    // coroutine waits for frame 3.
    const Case cases[] = {
        {"thread settles during frame 1's updates", false, 1},
        {"off-thread callback in frame 2's work step", true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFrames frames;
        std::atomic<bool> insideSettle{false};
        Probe probe(frames, &insideSettle);
        TaskCompletionSource<int> source;
        std::thread::id settler;
        auto settle = [&]
        {
            settler = std::this_thread::get_id();
            insideSettle = true;
            source.SetResult(1);
            insideSettle = false;
        };
        Task<int> task = AwaitPlusOne(source.Task(), probe);
        if (c.fromScheduledCallback) frames.queue.ScheduleOffThread(2.0 / 64, settle);
        for (int f = 1; f <= 4; ++f)
            frames.Frame(
                [&]
                {
                    // Joined at once, so the settling is complete before this frame's work step
                    // begins; otherwise the expected frame would depend on thread timing.
                    if (f == 1 && !c.fromScheduledCallback) std::thread(settle).join();
                });

        ASSERT_TRUE(probe.resumed);
        // Makes sure that the settling really happened on another thread, without which the next
        // check would prove little.
        EXPECT_NE(settler, std::this_thread::get_id());
        EXPECT_EQ(probe.resumed->thread, std::this_thread::get_id());
        EXPECT_EQ(probe.resumed->frame, c.expectedFrame);
        EXPECT_TRUE(probe.resumed->inWorkStep);
        EXPECT_FALSE(probe.resumed->insideSettle);
        EXPECT_EQ(task.Result(), 2);
    }
}

TEST(TaskTest, ContinuationsAreDroppedWithAnErrorWhenNoQueueIsCurrent)
{
    LogCapture log;
    TaskCompletionSource<void> source;
    bool called = false;
    {
        // A queue is current while the callback registers, but it is gone before the task settles.
        // The queue is looked up only at the settling, so that is the moment that counts.
        TestFrames frames;
        source.Task().OnCompleted([&] { called = true; });
    }
    source.SetResult();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains(LogKind::Error, "no main-thread queue"));

    // A later queue does not revive the callback: it was discarded at the settling, not kept for
    // the next loop.
    TestFrames frames;
    frames.Frames(2);
    EXPECT_FALSE(called);
}

TEST(TaskTest, ContinueWithRunsOnTheSettlingThreadInsideTheSettlingCall)
{
    TestFrames frames;
    TaskCompletionSource<int> source;
    std::thread::id ranOn;
    int seen = 0;
    Task<> done = source.Task().ContinueWith(
        [&](const Task<int>& t)
        {
            ranOn = std::this_thread::get_id();
            seen = t.Result();
        });
    EXPECT_FALSE(done.IsCompleted());
    std::thread::id worker;
    // Read on the worker right after TrySetResult. No frame runs in this test, so it can be true
    // only if the continuation ran and settled `done` within that call.
    bool doneInsideTheCall = false;
    std::thread(
        [&]
        {
            worker = std::this_thread::get_id();
            source.TrySetResult(7);
            doneInsideTheCall = done.IsCompleted();
        })
        .join();
    // The join above orders the worker's writes before these reads, so the plain variables need no
    // lock.
    EXPECT_TRUE(doneInsideTheCall);
    EXPECT_EQ(ranOn, worker);
    EXPECT_EQ(seen, 7);

    // On a settled task it runs at once; what it throws faults the answered task.
    Task<> failed = source.Task().ContinueWith([](const Task<int>&) { throw std::runtime_error("boom"); });
    ASSERT_TRUE(failed.IsCompleted());
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::runtime_error);
}

TEST(TaskTest, ContinueWithOnATaskThatNeverSettlesKeepsNothingAlive)
{
    TestFrames frames;
    Task<> done;
    {
        TaskCompletionSource<int> source;
        // When the block ends, the source and its temporary task are gone, and the stored callback
        // holds only a weak reference. The state is therefore destroyed together with the
        // callback, which never ran, and `done` stays pending.
        done = source.Task().ContinueWith([](const Task<int>&) {});
    }
    EXPECT_FALSE(done.IsCompleted()); // and the leak check finds nothing
}
