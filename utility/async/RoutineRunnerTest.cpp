/*
 * Drives the routine runner through a real world, one frame at a time, and checks when a key is
 * held, when it is released and what a start answers. Routines made by the fixture write their
 * start and end into a shared trace, so a test can tell a routine that ran to its end from one
 * that was stopped or refused. The runner's host handle and key map are static and outlast a
 * single test, while the world, log and trace are made anew for each one.
 */
#include "utility/async/RoutineRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace Norvale::Utility
{
namespace
{

struct RoutineRunnerFixture : ::testing::Test
{
    Engine::World world;
    Engine::LogCapture log;
    std::vector<std::string> trace;
    void Frames(int n)
    {
        // A frame is 1/64 second, which a double holds exactly, so waits counted in seconds meet
        // no rounding error.
        for (int i = 0; i < n; ++i)
            world.Frame(1.0 / 64);
    }
    // The body does not run at the call but once the runner starts it: a refused routine leaves no
    // "start" in the trace. The name is taken by value because the coroutine outlives the call's
    // arguments.
    Engine::Routine Run(std::string name, int frames)
    {
        trace.push_back(name + " start");
        for (int i = 0; i < frames; ++i)
            co_await Engine::WaitFrame();
        trace.push_back(name + " end");
    }
    std::size_t Hosts() const { return world.FindAllActive<RoutineRunner::RunningMan>().size(); }
};

TEST_F(RoutineRunnerFixture, OneRoutinePerKey)
{
    RoutineRunner::StartRegisteredRoutine("k", Run("first", 5), false);
    RoutineRunner::StartRegisteredRoutine("k", Run("second", 3), false);
    EXPECT_TRUE(RoutineRunner::HasRegisteredRoutine("k"));
    // Both refused starts must leave "second" running under the key, which the frames below
    // confirm.
    EXPECT_THROW(RoutineRunner::StartRegisteredRoutine("k", Run("third", 1), true), OperationCanceledError);
    try
    {
        RoutineRunner::StartRegisteredRoutine("k", Run("third", 1), true);
    }
    catch (const OperationCanceledError& e)
    {
        EXPECT_STREQ(e.what(),
                     "RoutineRunner attempted to start another routine for the registering object 'k'");
    }
    // "second" has three waits, so it still holds the key after two frames and has released it by
    // the fourth.
    Frames(2);
    EXPECT_TRUE(RoutineRunner::HasRegisteredRoutine("k"));
    Frames(2);
    EXPECT_FALSE(RoutineRunner::HasRegisteredRoutine("k"));
    EXPECT_EQ(trace, (std::vector<std::string>{"first start", "second start", "second end"}));
    EXPECT_EQ(Hosts(), 1u);
}

TEST_F(RoutineRunnerFixture, EndsInsideTheStartOrIsStopped)
{
    // With no waits the routine ends before the start returns. The handle is still non-empty, yet
    // the key is already free, so the next start on 7 passes although duplicates throw.
    Engine::RoutineHandle h = RoutineRunner::StartRegisteredRoutine(7, Run("quick", 0), true);
    EXPECT_TRUE(h);
    EXPECT_FALSE(RoutineRunner::HasRegisteredRoutine(7));
    RoutineRunner::StartRegisteredRoutine(7, Run("slow", 100), true);
    EXPECT_FALSE(RoutineRunner::StopRegisteredRoutine(8));
    EXPECT_TRUE(RoutineRunner::StopRegisteredRoutine(7));
    EXPECT_FALSE(RoutineRunner::StopRegisteredRoutine(7));
    Frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"quick start", "quick end", "slow start"}));
}

TEST_F(RoutineRunnerFixture, WaitsPassThroughTheWrapper)
{
    int value = 0;
    // The closure is kept in a named variable because the coroutine reaches its captures through
    // it after each wait; a temporary would be gone by then.
    auto routine = [&]() -> Engine::Routine
    {
        co_await Engine::WaitSeconds(0.25);
        value = 1;
        co_await Engine::WaitUntil([&] { return value == 2; });
        value = 3;
        co_await Run("child", 2);
        value = 4;
    };
    RoutineRunner::StartRegisteredRoutine("w", routine(), true);
    // Fifteen frames make 15/64, about 0.234 seconds, just short of 0.25; two more make 17/64 and
    // pass it.
    Frames(15);
    EXPECT_EQ(value, 0);
    Frames(2);
    EXPECT_EQ(value, 1);
    value = 2;
    // One frame sees the condition met and sets 3, then the routine goes on into the child, whose
    // two waits fit in the four frames that follow.
    Frames(1);
    EXPECT_EQ(value, 3);
    Frames(4);
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(RoutineRunner::HasRegisteredRoutine("w"));
}

TEST_F(RoutineRunnerFixture, AThrowingRoutineReleasesItsKey)
{
    auto failing = []() -> Engine::Routine
    {
        co_await Engine::WaitFrame();
        throw std::runtime_error("broken");
    };
    RoutineRunner::StartRegisteredRoutine("f", failing(), true);
    Frames(2);
    EXPECT_FALSE(RoutineRunner::HasRegisteredRoutine("f"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Exception, "broken")); // reported once, as any routine's
    // Duplicates throw here, so a start without an exception shows that the key is free again.
    EXPECT_NO_THROW(RoutineRunner::StartRegisteredRoutine("f", Run("again", 1), true));
}

TEST_F(RoutineRunnerFixture, ANewHostForgetsTheKeysAndNoneAfterQuit)
{
    RoutineRunner::StartRegisteredRoutine("k", Run("long", 100), true);
    auto hosts = world.FindAllActive<RoutineRunner::RunningMan>();
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_TRUE(hosts[0]->gameObject().hidden());
    EXPECT_TRUE(hosts[0]->gameObject().persistent());
    EXPECT_EQ(hosts[0]->gameObject().name(), "RoutineRunner");
    // The host goes while "long" still holds its key; the unkeyed start below then has to make a
    // second host, and the old key must not survive into it.
    world.Destroy(&hosts[0]->gameObject());
    Frames(1);
    RoutineRunner::StartRoutine(Run("other", 1));
    EXPECT_FALSE(RoutineRunner::HasRegisteredRoutine("k"));
    EXPECT_EQ(world.FindAllActive<RoutineRunner::RunningMan>().size(), 1u);

    world.Quit();
    EXPECT_TRUE(RoutineRunner::RunningMan::ApplicationHasQuit());
    EXPECT_FALSE(RoutineRunner::StartRoutine(Run("late", 1)));
    EXPECT_FALSE(RoutineRunner::StartRegisteredRoutine("late", Run("late", 1), true));
    // An empty handle, such as a start after the quit answers, may be passed back to be stopped.
    RoutineRunner::StopRoutine({});
}

} // namespace
} // namespace Norvale::Utility
