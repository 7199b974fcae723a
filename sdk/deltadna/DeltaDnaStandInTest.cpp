/*
 * Drives the public DDNA entry points against a scripted rig and compares both their return values
 * and the JSON lines the rig keeps for "deltadna". The rig has to exist before the calls, since it
 * holds the script that answers them. Reads such as UserID and ClientVersion leave lines too, so
 * an extra check in the first test changes the expected list.
 */
#include "sdk/deltadna/DeltaDnaStandIn.h"

#include "engine/core/Log.h"
#include "sdk/testing/SdkRig.h"

#include <gtest/gtest.h>

namespace Sdk
{
namespace
{

using namespace DeltaDNA;
using Testing::SdkRig;

TEST(DeltaDnaStandIn, EventsBeforeStartAreRefusedAndTheUserIdFollowsTheStart)
{
    StandInScript s;
    s.deltadna.userId = "u1";
    SdkRig rig(s);
    Engine::LogCapture log;
    DDNA& ddna = DDNA::Instance();
    EXPECT_EQ(ddna.UserID(), "u1");
    // Refusal is not an exception: the call still returns an action that can be run, so the early
    // event yields two lines, the first with a refused reason.
    ddna.RecordEvent(GameEvent("early")).Run();
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning, "DeltaDNA: event early recorded before StartSDK; dropped"));
    Configuration config;
    config.environmentKey = 1;
    ddna.SetLoggingLevel(Logger::Level::DEBUG);
    ddna.StartSDK(config, "advertising-id");
    EXPECT_EQ(ddna.UserID(), "advertising-id");
    // An int32 is logged as int and an int64 as long, so the casts decide the type member. 0.5 is
    // exact in binary and prints without rounding digits.
    ddna.RecordEvent(GameEvent("levelStart")
                         .AddParam("levelIndex", std::int32_t{2})
                         .AddParam("premium", true)
                         .AddParam("ratio", 0.5f)
                         .AddParam("name", std::string("Act 1"))
                         .AddParam("count", std::int64_t{-4}))
        .Run();
    EXPECT_EQ(ddna.ClientVersion(), DeltaDnaStandIn::kClientVersion);
    std::vector<std::string> texts;
    for (auto& line : rig.Lines("deltadna"))
        texts.push_back(line.dump());
    EXPECT_EQ(
        texts,
        (std::vector<std::string>{
            R"({"call":"UserID","t":0,"answer":"u1"})",
            R"({"call":"RecordEvent","t":0,"event":"early","params":[],"refused":"the SDK has not been started"})",
            R"({"call":"EventAction.Run","t":0,"event":"early"})",
            R"({"call":"SetLoggingLevel","t":0,"args":["DEBUG"]})",
            R"({"call":"StartSDK","t":0,"args":[{"environmentKey":1},"advertising-id"]})",
            R"({"call":"UserID","t":0,"answer":"advertising-id"})",
            R"({"call":"RecordEvent","t":0,"event":"levelStart","params":[{"name":"levelIndex","type":"int","value":2},)"
            R"({"name":"premium","type":"bool","value":true},{"name":"ratio","type":"float","value":0.5},)"
            R"({"name":"name","type":"string","value":"Act 1"},{"name":"count","type":"long","value":-4}]})",
            R"({"call":"EventAction.Run","t":0,"event":"levelStart"})",
            R"({"call":"ClientVersion","t":0,"answer":"1.0.0-standin"})"}));
}

TEST(DeltaDnaStandIn, StartedWithoutAUserIdKeepsTheOneTheSdkChose)
{
    SdkRig rig;
    // No second argument is given, so the id comes from the script's default rather than from the
    // caller.
    DDNA::Instance().StartSDK(Configuration{});
    EXPECT_EQ(DDNA::Instance().UserID(), "ddna-user-0001");
}

} // namespace
} // namespace Sdk
