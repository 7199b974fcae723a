/*
 * Steps a World in frames of 1/64 s and counts callback runs to show when each helper fires:
 * inside the call, after some frames, at the end of the frame, or not at all once the component is
 * stopped. 1/64 is exact in binary floating point, so frame times add up without rounding and
 * frame counts can be compared exactly.
 */
#include "utility/async/RoutineExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace Norvale::Utility
{
namespace
{

// Empty on purpose: it only gives the routines a component to run on.
struct Host final : Engine::Component
{
};

struct RoutineExtensionsFixture : ::testing::Test
{
    Engine::World world;
    // Its initialiser uses world, so it has to stay declared after it.
    Host* host = world.CreateObject("Host")->AddComponent<Host>();
    int calls = 0;
    RoutineExtensions::Callback Count()
    {
        return [this] { ++calls; };
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(1.0 / 64);
    }
};

TEST_F(RoutineExtensionsFixture, WaitToExecute)
{
    for (float duration : {0.0f, -1.0f})
    {
        calls = 0;
        // An empty handle tests as false: nothing was started, yet the callback has run.
        EXPECT_FALSE(RoutineExtensions::WaitToExecute(*host, duration, Count()));
        EXPECT_EQ(calls, 1);
    }
    calls = 0;
    // A null callback with a positive duration still starts a routine, which waits its time and
    // then ends.
    Engine::RoutineHandle noCallback = RoutineExtensions::WaitToExecute(*host, 0.5f, nullptr);
    EXPECT_TRUE(noCallback.IsRunning());
    RoutineExtensions::WaitToExecute(*host, 0.5f, Count());
    // Adds 10 instead of 1, so the total tells which callbacks ran: 10 for the real-time one
    // alone, 11 once the scaled one has followed.
    RoutineExtensions::WaitToExecute(
        *host, 0.5f, [this] { calls += 10; }, true);
    world.clock().SetTimeScale(0);
    Frames(40); // 0.625 s of real time, none of game time
    EXPECT_EQ(calls, 10);
    world.clock().SetTimeScale(1);
    Frames(40);
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(noCallback.IsRunning());
}

TEST_F(RoutineExtensionsFixture, FramesAndEndOfFrame)
{
    struct Case
    {
        int frames;
        int framesToWait; // the predicate holds at its (frames + 1)-th evaluation, the first inside the start
    };
    for (Case c : {Case{0, 0}, Case{-3, 0}, Case{3, 3}})
    {
        SCOPED_TRACE(c.frames);
        calls = 0;
        RoutineExtensions::ExecuteAfterFrames(*host, c.frames, Count());
        // With no frames to wait, the callback has already run inside the call.
        EXPECT_EQ(calls, c.framesToWait == 0 ? 1 : 0);
        int framesRun = 0;
        // The limit of 10 ends the loop if the callback never comes.
        while (calls == 0 && framesRun < 10)
        {
            world.Frame(1.0 / 64);
            ++framesRun;
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(framesRun, c.framesToWait);
    }
    calls = 0;
    RoutineExtensions::ExecuteAtEndOfFrame(*host, Count());
    // Even when nothing delays it, the end-of-frame callback does not run inside the call.
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineExtensionsFixture, ConditionOrTime)
{
    int asked = 0;
    RoutineExtensions::ExecuteOnConditionOrAfterTime(
        *host,
        [&]
        {
            ++asked;
            return true;
        },
        1, Count());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked, 1);

    calls = asked = 0;
    RoutineExtensions::ExecuteOnConditionOrAfterTime(
        *host,
        [&]
        {
            ++asked;
            return false;
        },
        0, Count());
    EXPECT_EQ(calls, 1);
    // A maximum of 0 fails the time test first, so the condition is never asked.
    EXPECT_EQ(asked, 0);

    calls = asked = 0;
    RoutineExtensions::ExecuteOnConditionOrAfterTime(
        *host,
        [&]
        {
            ++asked;
            return false;
        },
        1, Count());
    int frames = 0;
    while (calls == 0 && frames < 200)
    {
        world.Frame(1.0 / 64);
        ++frames;
    }
    EXPECT_EQ(frames, 64); // the first frame at which 1 s of scaled time has added up
    EXPECT_EQ(asked, 64);  // once at the start, then after each frame with time left
}

TEST_F(RoutineExtensionsFixture, StoppingTheComponentDropsTheCallback)
{
    // Due after 7 frames, as 7/64 is about 0.109 s, and the other routine after 2. The 20 frames
    // below would show either callback if it had survived.
    RoutineExtensions::WaitToExecute(*host, 0.1f, Count());
    Host* other = world.CreateObject("Other")->AddComponent<Host>();
    RoutineExtensions::ExecuteAfterFrames(*other, 2, Count());
    // The two hosts are stopped in different ways, one by deactivating its object and one by
    // destroying the component.
    host->gameObject().SetActive(false);
    world.Destroy(other);
    Frames(20);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace Norvale::Utility
