/*
 * Checks when and on which thread the scripted Firebase tasks settle, and how event parameters are
 * recorded. The first two tests build a rig per case, start one task and advance the frames while
 * it settles or stays pending; the last needs no time to pass. Scripted seconds become frames at
 * 64 per second, rounded up, so 0.1 s falls in frame 7.
 */
#include "sdk/firebase/FirebaseStandIn.h"

#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/firebase/FirebaseApp.h"
#include "sdk/firebase/FirebaseException.h"
#include "sdk/testing/SdkRig.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace Sdk
{
namespace
{

using namespace Firebase;
using Analytics::FirebaseAnalytics;
using Testing::SdkRig;

TEST(FirebaseOffThread, TheDependencyContinuationRunsOnAWorkerInItsFrame)
{
    struct Case
    {
        FirebaseDependenciesScript script;
        std::int64_t frame; // -1: never
        DependencyStatus status;
    };
    FirebaseDependenciesScript missing;
    missing.status = "UnavailableMissing";
    missing.at = 1;
    FirebaseDependenciesScript never;
    never.never = true;
    // A time of 1 s gives frame 64 exactly. The status in the last case is a filler, as the loop
    // moves on before comparing it.
    const std::vector<Case> cases = {
        {{}, 13, DependencyStatus::Available}, // 0.2 s: frame 13 (12.8 frames)
        {missing, 64, DependencyStatus::UnavailableMissing},
        {never, -1, DependencyStatus::Available},
    };
    for (const Case& c : cases)
    {
        StandInScript s;
        s.firebase.dependencies = c.script;
        SdkRig rig(s);
        const std::thread::id main = std::this_thread::get_id();
        std::atomic<bool> offMain{false};
        std::int64_t frame = -1;
        // Starts as Available, equal to the first case's expected value, so there it is the frame
        // check that proves the continuation ran.
        DependencyStatus status{};
        Engine::Task<> continuation = FirebaseApp::CheckAndFixDependenciesAsync().ContinueWith(
            [&](const Engine::Task<DependencyStatus>& t)
            {
                offMain = std::this_thread::get_id() != main;
                frame = rig.world.frameCount();
                status = t.Result();
                // What the continuation does there: the app object and a user property.
                FirebaseApp::DefaultInstance();
                FirebaseAnalytics::SetUserProperty("AnalyticsUserPropertyAllowAdPersonalizationSignals",
                                                   "False");
            });
        // Two seconds go past both scripted times, so a task still pending afterwards is the one
        // scripted never to settle.
        rig.RunUntil(2);
        EXPECT_EQ(frame, c.frame) << c.script.status;
        // The continuation has a task of its own, which stays pending as long as the one it waits
        // on does.
        EXPECT_EQ(continuation.IsCompleted(), c.frame >= 0);
        if (c.frame < 0) continue;
        EXPECT_TRUE(offMain.load());
        EXPECT_EQ(status, c.status);
        // The calls made on the worker are recorded after the check, in the order the continuation
        // made them.
        EXPECT_EQ(rig.Calls("firebase"), (std::vector<std::string>{"CheckAndFixDependenciesAsync",
                                                                   "DefaultInstance", "SetUserProperty"}));
    }
}

TEST(FirebaseOffThread, TheInstanceIdTaskSettlesOnAWorkerWithItsScriptedAnswer)
{
    struct Case
    {
        FirebaseInstanceIdScript script;
        std::string id;    // when it succeeds
        std::string fault; // when it faults
    };
    FirebaseInstanceIdScript empty;
    empty.id = "";
    FirebaseInstanceIdScript faulting;
    faulting.fault = "instance id unavailable";
    // The faulting script still has its default id, so this case also shows that the fault takes
    // precedence.
    for (const Case& c : std::vector<Case>{
             {{}, "firebase-instance-0001", ""}, {empty, "", ""}, {faulting, "", "instance id unavailable"}})
    {
        StandInScript s;
        s.firebase.instanceId = c.script;
        SdkRig rig(s);
        Engine::Task<std::string> task = FirebaseAnalytics::GetAnalyticsInstanceIdAsync();
        // 0.1 s: done by frame 7, polled by the main thread as the start-up does.
        EXPECT_EQ(rig.FrameWhen([&] { return task.IsCompleted(); }), 7);
        if (c.fault.empty())
            EXPECT_EQ(task.Result(), c.id);
        else
        {
            EXPECT_TRUE(task.IsFaulted());
            try
            {
                // Result rethrows the stored exception with its own type. ADD_FAILURE does not
                // throw; it marks the test failed when Result has returned normally.
                task.Result();
                ADD_FAILURE() << "no fault";
            }
            catch (const FirebaseException& e)
            {
                EXPECT_EQ(std::string(e.what()), c.fault);
            }
        }
    }
}

TEST(FirebaseStandIn, EventsAreRecordedWithTheirParameterTypes)
{
    SdkRig rig;
    FirebaseAnalytics::LogEvent("levelStart");
    // The int 3 and the uint32 7 both become 64-bit integers and are logged as long, 1.5f widens
    // to double, and the literal is held as a string.
    FirebaseAnalytics::LogEvent(
        "levelWin", {{"levelIndex", 3}, {"time", 1.5f}, {"result", "won"}, {"big", std::uint32_t{7}}});
    auto lines = rig.Lines("firebase");
    // ASSERT leaves the test here on a wrong count, since the indexing below could otherwise go
    // out of range.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].dump(), R"({"call":"LogEvent","t":0,"event":"levelStart"})");
    EXPECT_EQ(
        lines[1].dump(),
        R"({"call":"LogEvent","t":0,"event":"levelWin","params":[{"name":"levelIndex","type":"long","value":3},)"
        R"({"name":"time","type":"double","value":1.5},{"name":"result","type":"string","value":"won"},)"
        R"({"name":"big","type":"long","value":7}]})");
}

} // namespace
} // namespace Sdk
