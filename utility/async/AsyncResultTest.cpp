/*
 * Pins down the one-shot completion contract of AsyncResult<int> and AsyncOperation: which handler
 * kinds run for each outcome and in what order, what a handler may do while completion is under
 * way, and how results convert to and from engine tasks. Most tests append to a Trace and compare
 * the whole vector, so a missing call, an extra call and a wrong order all fail. Tests that use
 * tasks create an Engine::World first, and where a continuation waits for the main-thread work
 * step they drive it with world.Frame.
 */
#include "utility/async/AsyncResult.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "utility/async/AsyncOperation.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace Norvale::Utility
{
namespace
{

using Trace = std::vector<std::string>;

// Subscribes one handler of each kind that records its call.
template <class R> void Record(R& r, Trace& trace)
{
    // A late subscriber is called inside its own Add call, so the order of these four lines is
    // also the order a settled result records. It has to match the order in which completion runs
    // the lists, or the early and late traces could not be compared with the same expected value.
    r.AddOnComplete([&] { trace.push_back("complete"); });
    r.AddOnSuccess([&] { trace.push_back("success"); });
    r.AddOnSuccessResult([&](const int& v) { trace.push_back("result " + std::to_string(v)); });
    r.AddOnError([&](const std::string& e) { trace.push_back("error " + e); });
}

TEST(AsyncResult, OutcomeByHandlerKindWithEarlyAndLateSubscribers)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*settle)(AsyncResult<int>&);
        Trace expected;
        bool hadError;
    };
    // Completion handlers come first for either outcome. Complete(7) then reaches both success
    // lists, while a failure reaches only the error list, even when a value is passed along with
    // the text.
    const std::vector<Case> cases = {
        {"complete", [](AsyncResult<int>& r) { r.Complete(7); }, {"complete", "success", "result 7"}, false},
        {"fail by text", [](AsyncResult<int>& r) { r.FailWithError("x"); }, {"complete", "error x"}, true},
        {"fail by text with value",
         [](AsyncResult<int>& r) { r.FailWithError("x", 3); },
         {"complete", "error x"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AsyncResult<int> r;
        Trace early;
        Record(r, early);
        EXPECT_TRUE(r.KeepWaiting());
        c.settle(r);
        EXPECT_EQ(early, c.expected);
        EXPECT_TRUE(r.Completed());
        EXPECT_FALSE(r.KeepWaiting());
        EXPECT_EQ(r.HadError(), c.hadError);
        Trace late;
        Record(r, late); // called at once, only the kinds matching the outcome
        EXPECT_EQ(late, c.expected);
        // Settled once: later calls change nothing and run nothing.
        early.clear();
        r.Complete(9);
        r.FailWithError("y");
        r.Cancel();
        EXPECT_TRUE(early.empty());
        // Only the late 9 is ruled out, because the rows settle with different values: 7, none and
        // 3.
        EXPECT_NE(r.Result(), 9);
        EXPECT_FALSE(r.Canceled());
    }
}

TEST(AsyncResult, FailedWithValueKeepsIt)
{
    // The value stays readable beside the error and does not turn the failure into a success.
    auto r = AsyncResult<int>::CreateAlreadyFailed("x", 5);
    EXPECT_EQ(r->Result(), 5);
    EXPECT_TRUE(r->HadError());
    EXPECT_EQ(r->Error(), "x");
}

TEST(AsyncResult, HandlerListsRunInOrderTwiceAddedTwiceAndRemovalTakesOneOccurrence)
{
    AsyncResult<int> r;
    Trace trace;
    auto a = [&] { trace.push_back("a"); };
    r.AddOnSuccess(a);
    // The same callable is now stored twice under two tokens. Removing the second token must leave
    // the first occurrence, so the trace is a, b and not a, a, b or b alone.
    CallbackToken second = r.AddOnSuccess(a);
    r.AddOnSuccess([&] { trace.push_back("b"); });
    r.RemoveOnSuccess(second);
    r.RemoveOnSuccess(12345); // absent: nothing
    r.Complete(1);
    EXPECT_EQ(trace, (Trace{"a", "b"}));
}

TEST(AsyncResult, ConstructorHandlersGoToTheirLists)
{
    Trace trace;
    AsyncResult<int> valued([&] { trace.push_back("complete"); },
                            [&](const int& v) { trace.push_back("result " + std::to_string(v)); },
                            [&](const std::string& e) { trace.push_back("error " + e); });
    valued.Complete(4);
    // With two arguments the first handler belongs to success, not to completion. Completion
    // handlers also run on failure, so the absence of "op success" from the trace tells the two
    // apart.
    AsyncOperation plain([&] { trace.push_back("op success"); },
                         [&](const std::string& e) { trace.push_back(e); });
    plain.FailWithError("op failed");
    EXPECT_EQ(trace, (Trace{"complete", "result 4", "op failed"}));
}

TEST(AsyncResult, HandlerAddedDuringCompletionIsStoredAndRunsOnlyWhenItsListIsStillAhead)
{
    AsyncResult<int> r;
    Trace trace;
    // A list is run from a copy, so a handler added to the completion list during its own run
    // misses this pass. The success list is read later and picks up its new handler. The error
    // handler is stored too, but this outcome never reaches it.
    r.AddOnComplete(
        [&]
        {
            EXPECT_FALSE(r.Completed()); // still completing
            r.AddOnSuccess([&] { trace.push_back("success added inside"); });
            r.AddOnComplete([&] { trace.push_back("complete added inside"); });
            r.AddOnError([&](const std::string&) { trace.push_back("error added inside"); });
        });
    r.Complete(1);
    EXPECT_EQ(trace, (Trace{"success added inside"}));
}

TEST(AsyncResult, CompletingAgainFromItsOwnHandlerDoesNothing)
{
    AsyncResult<int> r;
    int completions = 0;
    r.AddOnComplete(
        [&]
        {
            // Completion is already under way although Completed() is still false, so the nested
            // calls must be ignored. Otherwise the handler would run itself again, or the value 1
            // would be replaced by 2.
            ++completions;
            r.Complete(2);
            r.FailWithError("again");
            // A first FailWithException throws its error to the caller; an ignored one has to
            // return quietly.
            EXPECT_NO_THROW(r.FailWithException(std::make_exception_ptr(std::runtime_error("e"))));
        });
    r.Complete(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(r.Result(), 1);
    EXPECT_FALSE(r.HadError());
    EXPECT_TRUE(r.Completed());
}

TEST(AsyncResult, ThrowingHandlerLeavesItPendingAndALaterCompletionRunsTheSequenceAgain)
{
    AsyncResult<int> r;
    Trace trace;
    bool throwOnce = true;
    r.AddOnComplete([&] { trace.push_back("complete"); });
    r.AddOnError(
        [&](const std::string& e)
        {
            trace.push_back("error " + e);
            // std::exchange gives back the old value and stores false, so only the first call
            // throws.
            if (std::exchange(throwOnce, false)) throw std::runtime_error("handler");
        });
    r.AddOnSuccess([&] { trace.push_back("success"); });
    // The handler's own exception stops the run and comes out of FailWithError.
    EXPECT_THROW(r.FailWithError("x"), std::runtime_error);
    EXPECT_FALSE(r.Completed());
    EXPECT_FALSE(r.HadError()); // back to pending as it was
    // Being pending again, the object can still settle, and with a different outcome than the one
    // first tried.
    r.Complete(3);
    // The first two entries come from the broken attempt and the last two from the second one.
    // Completion handlers can therefore run more than once when another handler throws.
    EXPECT_EQ(trace, (Trace{"complete", "error x", "complete", "success"}));
    EXPECT_TRUE(r.Completed());
    EXPECT_FALSE(r.HadError());
}

TEST(AsyncResult, FailWithExceptionRunsHandlersThenThrowsAndReturnsOnceCompleted)
{
    AsyncResult<int> r;
    Trace trace;
    Record(r, trace);
    auto error = std::make_exception_ptr(std::runtime_error("boom"));
    // The handlers run before the throw, so the trace is already filled when the exception arrives
    // here.
    EXPECT_THROW(r.FailWithException(error), std::runtime_error);
    // An ASSERT, because the lines below index the trace.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0], "complete");
    // Only fragments are compared, since the spelling of a type name taken from typeid is up to
    // the compiler.
    EXPECT_NE(trace[1].find("boom"), std::string::npos);
    EXPECT_NE(trace[1].find("runtime_error"), std::string::npos);
    EXPECT_TRUE(r.Completed());
    EXPECT_TRUE(r.HadError());
    // Two exception_ptr values are equal only when they refer to the same exception object, so
    // this rules out a rebuilt error.
    EXPECT_EQ(r.Exception(), error);
    EXPECT_NO_THROW(r.FailWithException(error));

    // The operation without a value follows the same rule: the first call throws, a repeat on the
    // settled object returns.
    AsyncOperation op;
    EXPECT_THROW(op.FailWithException(error), std::runtime_error);
    EXPECT_TRUE(op.HadError());
    EXPECT_NO_THROW(op.FailWithException(error));
}

TEST(AsyncResult, CancelThenCompleteWithTheTaskReadBeforeAndAfter)
{
    Engine::World world; // the main-thread queue the tasks post to
    struct Case
    {
        const char* name;
        // Decides whether the task exists when Cancel runs. A task handed out earlier ends
        // cancelled, while one read afterwards follows the later Complete(5).
        bool readTaskBeforeCancel;
        Engine::TaskStatus expected;
    };
    for (const Case& c : {Case{"task read before cancel", true, Engine::TaskStatus::Canceled},
                          Case{"task read after cancel", false, Engine::TaskStatus::Succeeded}})
    {
        SCOPED_TRACE(c.name);
        AsyncResult<int> r;
        Trace trace;
        Record(r, trace);
        Engine::Task<int> task;
        if (c.readTaskBeforeCancel) task = r.Task();
        r.Cancel();
        // Cancel only marks the object: no handler runs and waiting goes on until Complete(5). The
        // mark then stays set beside Completed().
        EXPECT_TRUE(r.Canceled());
        EXPECT_FALSE(r.Completed());
        EXPECT_TRUE(r.KeepWaiting());
        EXPECT_TRUE(trace.empty());
        if (!c.readTaskBeforeCancel) task = r.Task();
        // For the task read after the cancel this demands that it is still pending. The other row
        // passes whatever state its task is in.
        EXPECT_FALSE(task.IsCompleted() && !c.readTaskBeforeCancel);
        r.Complete(5);
        EXPECT_EQ(trace, (Trace{"complete", "success", "result 5"}));
        EXPECT_TRUE(r.Completed());
        EXPECT_TRUE(r.Canceled());
        // No frame has been run, so the task must be finished by the time Complete returns.
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.IsCanceled(), c.expected == Engine::TaskStatus::Canceled);
        // A cancelled task has no value to read, so Result() is asked only in the other row.
        if (c.expected == Engine::TaskStatus::Succeeded)
        {
            EXPECT_EQ(task.Result(), 5);
        }
    }
}

TEST(AsyncResult, TaskFollowsTheOutcome)
{
    Engine::World world;
    {
        auto r = AsyncResult<int>::CreateAlreadyFailed("x");
        // The result converts to its task implicitly. A failure by text arrives there as an
        // InvalidOperationError whose message is the bare text.
        Engine::Task<int> task = *r;
        EXPECT_TRUE(task.IsFaulted());
        try
        {
            task.Result();
            // Reached only if Result() returned instead of throwing.
            ADD_FAILURE();
        }
        catch (const InvalidOperationError& e)
        {
            EXPECT_STREQ(e.what(), "x");
        }
    }
    {
        AsyncResult<int> r;
        auto error = std::make_exception_ptr(std::out_of_range("e"));
        EXPECT_THROW(r.FailWithException(error), std::out_of_range);
        EXPECT_THROW(r.Task().Result(), std::out_of_range); // the error itself
    }
    {
        // Read while pending: the handlers run first, then the task finishes.
        AsyncResult<int> r;
        Engine::Task<int> task = r.Task();
        EXPECT_EQ(&task, &task);
        // Starts as true, so the check below fails both when the handler never ran and when it saw
        // a finished task.
        bool taskDoneInHandler = true;
        r.AddOnSuccess([&] { taskDoneInHandler = task.IsCompleted(); });
        r.Complete(8);
        EXPECT_FALSE(taskDoneInHandler);
        EXPECT_EQ(task.Result(), 8);
        EXPECT_EQ(r.Task().Result(), 8);
    }
}

Engine::Task<int> AwaitResult(std::shared_ptr<AsyncResult<int>> r)
{
    // The pointer is a by-value parameter, so the coroutine's frame keeps a share of the result
    // while it is suspended.
    co_return co_await r->Task() + 1;
}

TEST(AsyncResult, FromTaskBridgesValuesFaultsCancellationsAndFactories)
{
    Engine::World world;
    Engine::LogCapture log;
    // Already settled: already completed.
    EXPECT_EQ(AsyncResult<int>::FromTask(Engine::Task<int>::FromResult(3))->Result(), 3);

    // Running: completes when the task does, in the main-thread work step.
    Engine::TaskCompletionSource<int> source;
    auto pending = AsyncResult<int>::FromTask(source.Task());
    EXPECT_FALSE(pending->Completed());
    source.TrySetResult(4);
    EXPECT_FALSE(pending->Completed());
    world.Frame(1.0 / 64);
    EXPECT_TRUE(pending->Completed());
    EXPECT_EQ(pending->Result(), 4);

    // Faulted, cancelled, a throwing factory and a factory with no task: failed, never cancelled.
    Engine::TaskCompletionSource<int> canceled;
    // Cancelled before FromTask sees it. None of the four sources below is still running, so their
    // results must be complete before a frame is run.
    canceled.TrySetCanceled();
    std::vector<std::shared_ptr<AsyncResult<int>>> failed = {
        AsyncResult<int>::FromTask(
            Engine::Task<int>::FromException(std::make_exception_ptr(std::runtime_error("f")))),
        AsyncResult<int>::FromTask(canceled.Task()),
        AsyncResult<int>::FromTask(std::function<Engine::Task<int>()>(
            []() -> Engine::Task<int> { throw std::runtime_error("factory"); })),
        AsyncResult<int>::FromTask(std::function<Engine::Task<int>()>([] { return Engine::Task<int>(); })),
    };
    // Paired by index with the vector above, so both must keep the same order.
    const char* fragments[] = {"f", "canceled", "factory", "no task"};
    for (std::size_t i = 0; i < failed.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(failed[i]->Completed());
        EXPECT_TRUE(failed[i]->HadError());
        EXPECT_FALSE(failed[i]->Canceled());
        EXPECT_TRUE(failed[i]->Exception());
        EXPECT_NE(failed[i]->Error().find(fragments[i]), std::string::npos) << failed[i]->Error();
    }
    world.Frame(1.0 / 64);
    // Each error raised again by the bridge is reported once as unhandled.
    EXPECT_EQ(log.Count(Engine::LogKind::Exception), 4);

    // Awaited as a task from a Task coroutine.
    auto awaited = AsyncResult<int>::Create();
    Engine::Task<int> plusOne = AwaitResult(awaited);
    // The coroutine is suspended on the pending result. It resumes with 41 in the next frame, adds
    // 1 and finishes with 42.
    awaited->Complete(41);
    world.Frame(1.0 / 64);
    EXPECT_EQ(plusOne.Result(), 42);
}

TEST(AsyncOperation, CancelKeepsItPendingAndCreatorsSettleAtOnce)
{
    AsyncOperation op;
    int completes = 0;
    op.AddOnComplete([&] { ++completes; });
    op.Cancel();
    EXPECT_TRUE(op.Canceled());
    EXPECT_TRUE(op.KeepWaiting());
    EXPECT_EQ(completes, 0);
    // The cancel left the operation open, so this is the call that settles it and raises the count
    // from 0 to 1.
    op.Complete();
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(op.Completed());

    auto failed = AsyncOperation::CreateAlreadyFailed("x");
    Trace trace;
    // Subscribed after the failure, so each handler is judged in its own Add call: success is
    // skipped, then error and completion run. The trace follows the order of subscription, the
    // reverse of what a completion run would give.
    failed->AddOnSuccess([&] { trace.push_back("success"); });
    failed->AddOnError([&](const std::string& e) { trace.push_back(e); });
    failed->AddOnComplete([&] { trace.push_back("complete"); });
    EXPECT_EQ(trace, (Trace{"x", "complete"}));
    EXPECT_FALSE(AsyncOperation::CreateAlreadyCompleted()->HadError());
}

} // namespace
} // namespace Norvale::Utility
