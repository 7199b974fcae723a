/*
 * Drives the Adjust entry points through whole scripted runs and checks which callbacks arrive, in
 * which frame, on what thread and with what id. ConfigFor builds a config whose delegates write
 * into a Heard; the tests then compare its lines and the outbox with the expected text. The
 * attribution delegate also records a DeltaDNA event, so that SDK's entry point is exercised from
 * the worker thread too.
 */
#include "sdk/adjust/AdjustStandIn.h"

#include "sdk/deltadna/DDNA.h"
#include "sdk/testing/SdkRig.h"

#include <gtest/gtest.h>
#include <thread>

namespace Sdk
{
namespace
{

using namespace AdjustSdk;
using Testing::SdkRig;

// "frame what adid", and whether each came off the main thread in the main-thread work step.
struct Heard
{
    std::vector<std::string> lines;
    // Later results are and-ed into it, so one callback on the wrong thread or in the wrong step
    // leaves it false for good; with no callbacks it stays true.
    bool allOffMain = true;
};

// Call it on the main thread: the thread id taken here is what the callbacks are compared with.
// The delegates keep references to rig and heard, so both must live until the run is over.
AdjustConfig ConfigFor(SdkRig& rig, Heard& heard)
{
    const std::thread::id main = std::this_thread::get_id();
    auto note = [&rig, &heard, main](std::string text)
    {
        heard.allOffMain = heard.allOffMain && std::this_thread::get_id() != main &&
                           rig.world.step() == Engine::FrameStep::MainThread;
        // No lock is needed, because the main thread waits while the worker runs.
        heard.lines.push_back(std::to_string(rig.world.frameCount()) + " " + text);
    };
    AdjustConfig config("abcdefghijkl", AdjustEnvironment::Production);
    config.setLogLevel(AdjustLogLevel::Verbose);
    config.setSessionSuccessDelegate([note](const AdjustSessionSuccess& s) { note("success " + s.Adid); });
    config.setSessionFailureDelegate([note](const AdjustSessionFailure& s) { note("failure " + s.Adid); });
    config.setAttributionChangedDelegate(
        [note](const AdjustAttribution& a)
        {
            // std::to_string writes six decimals, so 0.25 reads 0.250000; a missing cost with
            // empty texts gives "none" and two spaces.
            note("attribution " + (a.costAmount ? std::to_string(*a.costAmount) : std::string("none")) + " " +
                 a.costCurrency + " " + a.costType);
            // The attribution forwards itself to DeltaDNA wherever it is delivered.
            DeltaDNA::DDNA::Instance().RecordEvent(
                DeltaDNA::GameEvent("adjustAttribution")
                    .AddParam("adjAttrCostAmount", a.costAmount ? Value(*a.costAmount) : Value(Null{})));
        });
    return config;
}

TEST(AdjustOffThread, SessionAndAttributionCallbacksComeOnAWorkerInTheirFrame)
{
    AdjustAttributionScript costly;
    costly.at = 3;
    costly.costAmount = 0.25;
    costly.costCurrency = "EUR";
    costly.costType = "CPI";
    struct Case
    {
        const char* name;
        AdjustScript script;
        std::vector<std::string> expected;
        std::string adidAfter;
    };
    AdjustScript failing;
    failing.session.outcome = "failure";
    failing.session.adid = "failed-id";
    AdjustScript never;
    never.session.outcome = "never";
    AdjustScript withCost;
    withCost.storedAdid = "known-id";
    // Due at 0.5 s, which is frame 32 at 64 frames a second; the costly attribution at 3 s is
    // frame 192.
    withCost.session.delay = 0.5;
    withCost.attributions = {costly};
    const std::vector<Case> cases = {
        // started after frame 0's step... at 0 s: the session 1 s later is frame 64
        {"default: success, then an attribution without cost",
         {},
         {"64 success adjust-adid-0001", "64 attribution none  "},
         "adjust-adid-0001"},
        {"failure carries its id", failing, {"64 failure failed-id", "64 attribution none  "}, "failed-id"},
        {"no session at all", never, {}, ""},
        {"attribution with cost at 3 s",
         withCost,
         {"32 success adjust-adid-0001", "192 attribution 0.250000 EUR CPI"},
         "adjust-adid-0001"},
    };
    for (const Case& c : cases)
    {
        StandInScript s;
        s.adjust = c.script;
        SdkRig rig(s);
        // Started first, or the event that the attribution delegate records would be refused.
        DeltaDNA::DDNA::Instance().StartSDK(DeltaDNA::Configuration{});
        Heard heard;
        // Before start the answer is the stored id; a session then replaces it, as known-id gives
        // way to adjust-adid-0001.
        EXPECT_EQ(Adjust::getAdid(), c.script.storedAdid) << c.name;
        Adjust::start(ConfigFor(rig, heard));
        rig.RunUntil(4);
        EXPECT_EQ(heard.lines, c.expected) << c.name;
        EXPECT_TRUE(heard.allOffMain) << c.name;
        EXPECT_EQ(Adjust::getAdid(), c.adidAfter) << c.name;
    }
}

TEST(AdjustOffThread, OutboxRecordsTheStartAndTheSessionParameters)
{
    SdkRig rig;
    DeltaDNA::DDNA::Instance().StartSDK(DeltaDNA::Configuration{});
    Heard heard;
    Adjust::addSessionCallbackParameter("FirebaseID", "abc");
    Adjust::start(ConfigFor(rig, heard));
    Adjust::start(ConfigFor(rig, heard)); // ignored
    rig.RunUntil(2);
    auto lines = rig.Lines("adjust");
    // Three lines from three calls: the ignored second start is recorded as well, though it
    // schedules nothing.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].dump(), R"({"call":"addSessionCallbackParameter","t":0,"args":["FirebaseID","abc"]})");
    EXPECT_EQ(
        lines[1].dump(),
        R"({"call":"start","t":0,"args":[{"appToken":"abcdefghijkl","environment":"production","logLevel":"Verbose",)"
        R"("sessionSuccess":true,"sessionFailure":true,"attributionChanged":true}]})");
    EXPECT_EQ(heard.lines.size(), 2u); // one session, one attribution
    auto ddna = rig.Lines("deltadna");
    // StartSDK and the forwarded event; t is 1 because the default attribution shares the
    // session's time.
    ASSERT_EQ(ddna.size(), 2u);
    EXPECT_EQ(
        ddna[1].dump(),
        R"({"call":"RecordEvent","t":1,"event":"adjustAttribution","params":[{"name":"adjAttrCostAmount","type":"null","value":null}]})");
}

} // namespace
} // namespace Sdk
