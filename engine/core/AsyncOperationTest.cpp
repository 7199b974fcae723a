/*
 * Checks the operation handle from both sides: a producer that sets progress, completes and
 * releases, and consumers that subscribe, query or await. The first tests use callbacks only and
 * need no frames. The await tests step TestFrames by hand to see in which frame a waiting
 * coroutine goes on. LogCapture counts warnings and exceptions, because a misuse such as a second
 * completion is ignored and shows up only in the log.
 */
#include "engine/core/AsyncOperation.h"

#include "engine/core/TestFrames.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace
{

// What a coroutine observed at the moment it went on after its await.
struct Seen
{
    std::int64_t frame = -1;
    bool inWorkStep = false;
    bool insideComplete = false;
    OperationStatus status = OperationStatus::None;
};

// The coroutine keeps references to frames, insideComplete and seen, so the caller's variables
// must outlive the task. The operation is taken by value and stays alive across the wait.
Task<void> AwaitOperation(std::shared_ptr<AsyncOperation> operation, const TestFrames& frames,
                          const bool& insideComplete, std::optional<Seen>& seen)
{
    co_await operation;
    seen = Seen{frames.frame(), frames.inWorkStep, insideComplete, operation->Status()};
}

Task<std::string> AwaitText(std::shared_ptr<AsyncOperationOf<std::string>> operation)
{
    co_await operation;
    // Points into the operation, which the by-value parameter keeps alive until the text is copied
    // into the task's result.
    const std::string* text = operation->Result();
    co_return text ? *text : "none";
}

} // namespace

TEST(AsyncOperationTest, CompletesOnceAndIgnoresTheSecondCompletion)
{
    struct Case
    {
        bool first;
        bool second;
    };
    // All four pairs are tried, because the first outcome must win whether the second agrees with
    // it or not.
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}})
    {
        SCOPED_TRACE(std::string(c.first ? "success" : "failure") + " then " +
                     (c.second ? "success" : "failure"));
        LogCapture log;
        auto operation = AsyncOperation::Create();
        int calls = 0;
        operation->OnCompleted([&](AsyncOperation&) { ++calls; });

        operation->Complete(c.first, "first");
        operation->Complete(c.second, "second");

        EXPECT_EQ(calls, 1);
        EXPECT_EQ(operation->Status(), c.first ? OperationStatus::Succeeded : OperationStatus::Failed);
        // "first" is passed even with a success, where it must not turn up as an error.
        EXPECT_EQ(operation->Error(), c.first ? "" : "first");
        // The one warning belongs to the second Complete; the first must be silent.
        EXPECT_EQ(log.Count(LogKind::Warning), 1);
        EXPECT_TRUE(log.Contains(LogKind::Warning, "completed twice"));
    }
}

TEST(AsyncOperationTest, SubscribersRunInOrderInsideCompleteWithTheOperationDone)
{
    LogCapture log;
    auto operation = AsyncOperation::Create();
    operation->SetProgress(0.25f);
    std::vector<std::string> rows;
    auto note = [&](const char* who)
    {
        // who is captured by value since the returned handler outlives this call, while rows is
        // shared by all handlers so that one list shows their order.
        return [&rows, who](AsyncOperation& op)
        {
            rows.push_back(std::string(who) + (op.IsDone() ? " done " : " running ") +
                           std::to_string(op.Progress()));
        };
    };
    operation->OnCompleted(note("a"));
    AsyncOperation::Token removed = operation->OnCompleted(note("removed"));
    operation->OnCompleted(
        [&](AsyncOperation& op)
        {
            rows.push_back("b adds c");
            // The operation is already done inside the handler, so c runs within this call and its
            // row lands before d's.
            op.OnCompleted(note("c (late, at once)"));
            // Must be logged without stopping d, the next subscriber.
            throw std::runtime_error("handler failed");
        });
    operation->OnCompleted(note("d"));
    EXPECT_TRUE(operation->RemoveOnCompleted(removed));
    // The token is gone after the first removal, so a second try reports false.
    EXPECT_FALSE(operation->RemoveOnCompleted(removed));
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->Progress(), 0.25f);

    operation->Complete(true);

    // "removed" has no row, and progress reads 1 rather than the earlier 0.25, as Complete sets it
    // before any handler runs. std::to_string prints six decimals.
    EXPECT_EQ(rows, (std::vector<std::string>{"a done 1.000000", "b adds c",
                                              "c (late, at once) done 1.000000", "d done 1.000000"}));
    EXPECT_EQ(log.Count(LogKind::Exception), 1);
    EXPECT_TRUE(log.Contains(LogKind::Exception, "handler failed"));
}

TEST(AsyncOperationTest, LateSubscriberIsCalledAtOnce)
{
    struct Case
    {
        const char* name;
        bool success;
        bool release;
    };
    // Releasing changes neither the status nor the immediate call, so the last row behaves like
    // the first.
    const Case cases[] = {
        {"after success", true, false},
        {"after failure", false, false},
        {"after release", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto operation = AsyncOperation::Create();
        operation->Complete(c.success, "broken");
        if (c.release) operation->Release();
        std::optional<OperationStatus> seen;
        AsyncOperation::Token token = operation->OnCompleted([&](AsyncOperation& op) { seen = op.Status(); });
        // Asserted straight after subscribing, with nothing run in between, which shows the call
        // happened inside OnCompleted().
        ASSERT_TRUE(seen);
        EXPECT_EQ(*seen, c.success ? OperationStatus::Succeeded : OperationStatus::Failed);
        // Zero means nothing was stored, so there is nothing to remove later.
        EXPECT_EQ(token, 0u);
    }
}

TEST(AsyncOperationTest, FailureAlwaysCarriesAText)
{
    auto failed = AsyncOperation::Create();
    failed->Complete(false);
    EXPECT_EQ(failed->Status(), OperationStatus::Failed);
    // Only checks that some text exists, leaving the generic wording free to change.
    EXPECT_FALSE(failed->Error().empty());

    auto succeeded = AsyncOperation::Create();
    succeeded->Complete(true, "not an error");
    EXPECT_EQ(succeeded->Error(), "");
}

TEST(AsyncOperationTest, ProgressIsClampedAndFixedOnceDone)
{
    struct Case
    {
        float set;
        float expected;
        int warnings;
    };
    // Each case starts from 0.3. Out-of-range values are clamped silently, -1 to 0 and 2 to 1,
    // while NaN leaves 0.3 in place and logs one warning.
    const Case cases[] = {
        {0.5f, 0.5f, 0},
        {-1.0f, 0.0f, 0},
        {2.0f, 1.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0.3f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        LogCapture log;
        auto operation = AsyncOperation::Create();
        operation->SetProgress(0.3f);
        operation->SetProgress(c.set);
        EXPECT_FLOAT_EQ(operation->Progress(), c.expected);
        EXPECT_EQ(log.Count(LogKind::Warning), c.warnings);
    }

    LogCapture log;
    auto operation = AsyncOperation::Create();
    operation->Complete(false, "x");
    operation->SetProgress(0.5f);
    // A failed operation also reads 1: progress says that it is over, not that it worked.
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
}

TEST(AsyncOperationTest, TypedResultOnlyForASucceededHeldOperation)
{
    struct Case
    {
        const char* name;
        bool setResult;
        std::optional<bool> complete; // none: still running
        bool release;
        const char* expected; // null: no result
    };
    // A row without a completion stays running unless it asks for a release; then the test
    // releases first and completes with success afterwards.
    const Case cases[] = {
        {"running", true, std::nullopt, false, nullptr},
        {"succeeded", true, true, false, "asset"},
        {"succeeded without a value", false, true, false, nullptr},
        {"failed", true, false, false, nullptr},
        {"released after success", true, true, true, nullptr},
        {"released while running, then succeeded", true, std::nullopt, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto operation = AsyncOperationOf<std::string>::Create();
        // In the last row this is true: Release() comes first, SetResult("asset") is dropped,
        // Complete(true) succeeds, and the result is still null.
        bool releaseFirst = c.release && !c.complete;
        if (releaseFirst) operation->Release();
        if (c.setResult) operation->SetResult("asset");
        if (c.complete)
            operation->Complete(*c.complete);
        else if (releaseFirst)
            operation->Complete(true);
        if (c.release && !releaseFirst) operation->Release();

        // Null has several causes here: not yet done, failed, released, or succeeded with no value
        // ever set.
        const std::string* result = operation->Result();
        if (c.expected)
        {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(*result, c.expected);
        }
        else
        {
            EXPECT_EQ(result, nullptr);
        }
    }
}

TEST(AsyncOperationTest, ReleasedOperationStaysSafeToWaitOnAndQuery)
{
    LogCapture log;
    // Released while running: it still completes and calls its subscribers.
    auto running = AsyncOperation::Create();
    int calls = 0;
    running->OnCompleted([&](AsyncOperation&) { ++calls; });
    running->Release();
    // Subscribing after the release but before completion still stores the handler, which is why
    // two calls are expected.
    running->OnCompleted([&](AsyncOperation&) { ++calls; });
    running->Complete(false, "gone");
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(running->IsReleased());
    EXPECT_EQ(running->Status(), OperationStatus::Failed);
    EXPECT_EQ(running->Error(), "gone");
    EXPECT_FLOAT_EQ(running->Progress(), 1.0f);

    running->Release();
    // The first Release() logs nothing, so the single warning comes from the second.
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
    EXPECT_TRUE(log.Contains(LogKind::Warning, "released twice"));

    // A subscriber dropping the last handle does not pull the operation from under the raise.
    auto owned = AsyncOperation::Create();
    std::vector<std::string> order;
    // Captures owned by reference, so the reset drops the test's only handle while Complete() is
    // still going through its subscribers.
    owned->OnCompleted(
        [&](AsyncOperation&)
        {
            owned.reset();
            order.push_back("dropped");
        });
    owned->OnCompleted([&](AsyncOperation& op) { order.push_back(op.IsDone() ? "still there" : "?"); });
    // The raw pointer owns nothing, so after the reset only the handle Complete() takes for itself
    // keeps the object alive for the second handler. It must not be used after Complete() returns.
    AsyncOperation* raw = owned.get();
    raw->Complete(true);
    EXPECT_EQ(order, (std::vector<std::string>{"dropped", "still there"}));
}

// `co_await operation` goes on at once when it is done, otherwise in the main-thread work step after
// its completion, never inside Complete().
TEST(AsyncOperationTest, AwaitGoesOnAtOnceOrInTheNextWorkStep)
{
    // One moment of completion and the frame in which the waiting coroutine must go on.
    struct Case
    {
        const char* name;
        int completeFrame; // -1: before the await
        bool completeInWorkStep;
        bool success;
        bool releaseFirst;
        std::int64_t expectedFrame;
        bool expectedAtOnce;
    };
    // Completing in frame 2 before its work step lets that same step resume the coroutine.
    // Completing inside the step queues the continuation too late for it, so it runs in frame 3.
    // The first row never waits and sees frame 0.
    const Case cases[] = {
        {"done before the await", -1, false, true, false, 0, true},
        {"completed in frame 2 before its work step", 2, false, true, false, 2, false},
        {"completed inside frame 2's work step", 2, true, true, false, 3, false},
        {"failed in frame 2 (no throw)", 2, false, false, false, 2, false},
        {"released, then completed in frame 2", 2, false, true, true, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFrames frames;
        auto operation = AsyncOperation::Create();
        bool insideComplete = false;
        // The flag is true only during Complete(), so a coroutine resumed from within that call
        // would record it.
        auto complete = [&]
        {
            insideComplete = true;
            operation->Complete(c.success, "broken");
            insideComplete = false;
        };
        if (c.releaseFirst) operation->Release();
        if (c.completeFrame < 0) complete();

        std::optional<Seen> seen;
        Task<void> task = AwaitOperation(operation, frames, insideComplete, seen);
        // Checked before any frame runs, which separates going on at once from waiting for a work
        // step.
        EXPECT_EQ(seen.has_value(), c.expectedAtOnce);
        // Four frames leave room past the latest expected one, frame 3, so a late continuation
        // shows as a wrong frame.
        for (int f = 1; f <= 4; ++f)
            frames.Frame(
                [&]
                {
                    if (f != c.completeFrame) return;
                    if (c.completeInWorkStep)
                        frames.queue.Post(complete);
                    else
                        complete();
                });

        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->frame, c.expectedFrame);
        EXPECT_EQ(seen->inWorkStep, !c.expectedAtOnce);
        EXPECT_FALSE(seen->insideComplete);
        EXPECT_EQ(seen->status, c.success ? OperationStatus::Succeeded : OperationStatus::Failed);
        // Holds for the failed row too: the failure is read from the operation's status and not
        // thrown by the await.
        EXPECT_NO_THROW(task.Result());
    }
}

TEST(AsyncOperationTest, AwaitOfATypedOrNullOperation)
{
    TestFrames frames;
    auto operation = AsyncOperationOf<std::string>::Create();
    // Starts waiting before there is a value, so the text can only come from the result set
    // afterwards.
    Task<std::string> text = AwaitText(operation);
    operation->SetResult("scene");
    operation->Complete(true);
    // Needed because the coroutine goes on in a work step, not inside Complete().
    frames.Frame();
    EXPECT_EQ(text.Result(), "scene");

    // The call itself does not throw; the error is kept in the task and surfaces when its result
    // is read.
    Task<void> null = Await(nullptr);
    ASSERT_TRUE(null.IsFaulted());
    EXPECT_THROW(null.Result(), std::invalid_argument);
}
