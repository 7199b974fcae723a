/*
 * Checks the task bridges against a World whose frames are stepped by hand: awaiting an engine
 * operation, letting go of a task nobody awaits, and wrapping a task as an AsyncResult. Resumed
 * coroutines and fault reports may arrive only in a later frame, so the checks are placed around
 * the world.Frame calls.
 */
#include "utility/async/ExtensionMethods.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace Norvale::Utility
{
namespace
{

struct ExtensionMethodsFixture : ::testing::Test
{
    // Members are destroyed in reverse order, so the world outlives the log capture declared after
    // it.
    Engine::World world;
    Engine::LogCapture log;
};

TEST_F(ExtensionMethodsFixture, AwaitingAnOperationThatHasFinishedResumes)
{
    auto operation = Engine::AsyncOperation::Create();
    operation->Complete(true);
    bool resumed = false;
    // A coroutine lambda reads its captures through the closure object, so waiter must stay alive
    // until the coroutine has ended.
    auto waiter = [&]() -> Engine::Task<void>
    {
        co_await ExtensionMethods::GetAwaiter(operation);
        resumed = true;
    };
    Engine::Task<void> task = waiter();
    world.Frame(1.0 / 64);
    EXPECT_TRUE(resumed);

    auto pending = Engine::AsyncOperation::Create();
    bool later = false;
    auto second = [&]() -> Engine::Task<void>
    {
        co_await ExtensionMethods::GetAwaiter(pending);
        later = true;
    };
    Engine::Task<void> t2 = second();
    world.Frame(1.0 / 64);
    EXPECT_FALSE(later);
    // Completing with a failure still resumes the waiter normally, because GetAwaiter sets its
    // result on the completion event without looking at the outcome.
    pending->Complete(false, "failed");
    world.Frame(1.0 / 64);
    EXPECT_TRUE(later);
}

TEST_F(ExtensionMethodsFixture, FireAndForgetReportsAFaultOnceAfterwards)
{
    ExtensionMethods::FireAndForget(
        Engine::Task<int>::FromException(std::make_exception_ptr(std::runtime_error("lost"))));
    EXPECT_EQ(log.Count(Engine::LogKind::Exception), 0); // not inside the call
    world.Frame(1.0 / 64);
    // The first frame delivers the report; the second would bring out a duplicate.
    world.Frame(1.0 / 64);
    EXPECT_EQ(log.Count(Engine::LogKind::Exception), 1);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Exception, "lost"));

    log.Clear();
    ExtensionMethods::FireAndForget(Engine::Task<int>::FromResult(3));
    world.Frame(1.0 / 64);
    // A task that ends well must leave no line of any kind, so the whole log is checked.
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(ExtensionMethodsFixture, AsAsyncResultCarriesTheTasksError)
{
    auto error = std::make_exception_ptr(std::runtime_error("bad"));
    auto result = ExtensionMethods::AsAsyncResult(Engine::Task<int>::FromException(error));
    world.Frame(1.0 / 64);
    world.Frame(1.0 / 64);
    ASSERT_TRUE(result->HadError());
    // std::rethrow_exception must not be given a null pointer, hence the ASSERT.
    ASSERT_TRUE(result->Exception());
    EXPECT_THROW(std::rethrow_exception(result->Exception()), std::runtime_error);
    auto ok = ExtensionMethods::AsAsyncResult(Engine::Task<int>::FromResult(5));
    world.Frame(1.0 / 64);
    EXPECT_EQ(ok->Result(), 5);
}

} // namespace
} // namespace Norvale::Utility
