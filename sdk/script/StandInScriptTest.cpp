/*
 * Feeds JSON texts and hand-filled structs to the script code and checks both ends of it. The
 * parsing tests look at the values read, the defaults left in place and the exact opening of each
 * error text, the last of them going through a real file. The platform test skips JSON: it hands
 * network changes and app events to a ScriptedPlatform, advances it in frames of 1/64 s and notes
 * the frame in which the Application sees each one.
 */
#include "sdk/script/StandInScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/TestFolder.h"
#include "sdk/script/ScriptedPlatform.h"

#include <fstream>
#include <gtest/gtest.h>

namespace Sdk
{
namespace
{

// Each section is given only some of its members, so one parse shows both that a given value
// arrives and that its neighbours keep their initialisers.
TEST(StandInScript, ReadsEverySectionAndKeepsDefaultsForWhatIsMissing)
{
    const StandInScript s = ParseStandInScript(R"({
        "max": {"init": {"outcome": "fails"}, "rewarded": [{"fill": false, "loadError": "timeout"}, {"from": 30, "clickSeconds": 1}],
                "banner": {"events": [{"at": 2, "event": "expanded"}]}},
        "adjust": {"storedAdid": "old", "attributions": [{"at": 5, "costAmount": 0.3, "costCurrency": "USD"}]},
        "deltadna": {"userId": "u1"},
        "firebase": {"dependencies": {"status": "UnavailableOther"}, "instanceId": {"fault": "boom"}},
        "facebook": {"init": {"outcome": "never"}},
        "crash": {},
        "adid": {"refused": true},
        "network": {"changes": [{"at": 10, "reachability": "NotReachable"}]},
        "app": {"events": [{"at": 20, "event": "quit"}]}
    })",
                                               "s.json");
    EXPECT_EQ(s.max.init.outcome, "fails");
    EXPECT_EQ(s.max.init.delay, 0.1);
    ASSERT_EQ(s.max.rewarded.size(), 2u);
    EXPECT_FALSE(s.max.rewarded[0].fill);
    EXPECT_EQ(s.max.rewarded[0].loadError, "timeout");
    // An array element starts from the struct's own defaults: the first phase names only fill and
    // loadError, so adSeconds stays 5.
    EXPECT_EQ(s.max.rewarded[0].adSeconds, 5);
    // Comparing the optional with a plain number fails when it is empty as well as when it
    // differs.
    EXPECT_EQ(s.max.rewarded[1].clickSeconds, 1.0);
    EXPECT_EQ(s.max.banner.events[0].event, "expanded");
    EXPECT_EQ(s.adjust.storedAdid, "old");
    // The default list already holds one attribution. A list in the script replaces it instead of
    // adding to it, so the size is 1 and not 2.
    ASSERT_EQ(s.adjust.attributions.size(), 1u);
    EXPECT_EQ(s.adjust.attributions[0].costAmount, 0.3);
    EXPECT_EQ(s.adjust.session.outcome, "success");
    EXPECT_EQ(s.deltadna.userId, "u1");
    EXPECT_EQ(s.firebase.dependencies.status, "UnavailableOther");
    EXPECT_EQ(s.firebase.instanceId.fault, "boom");
    EXPECT_EQ(s.facebook.init.outcome, "never");
    EXPECT_TRUE(s.adid.refused);
    EXPECT_EQ(s.network.changes[0].at, 10);
    EXPECT_EQ(s.app.events[0].event, "quit");

    const StandInScript empty = ParseStandInScript("{}", "e.json");
    EXPECT_TRUE(empty.max.rewarded.empty());
    EXPECT_EQ(empty.adid.id, "00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(empty.adid.trackingEnabled);
    EXPECT_EQ(empty.adjust.attributions.size(), 1u);
    // This tests whether the optional holds a value, not whether the amount is zero.
    EXPECT_FALSE(empty.adjust.attributions[0].costAmount);
}

TEST(StandInScript, BadScriptsNameTheFileTheMemberAndWhatWasExpected)
{
    // Each pair is a script and the start of its error. Indexes in member paths count from zero,
    // so the misspelt member in the second rewarded phase is reported under max.rewarded[1].
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"maxx": {}})", "s.json: unknown member 'maxx'"},
        {R"({"max": {"rewarded": [{}, {"fil": true}]}})", "s.json: unknown member 'max.rewarded[1].fil'"},
        {R"({"max": {"init": {"delay": "soon"}}})", "s.json: member 'max.init.delay' must be a number"},
        {R"({"max": {"rewarded": {}}})", "s.json: member 'max.rewarded' must be an array"},
        {R"({"adid": {"refused": 1}})", "s.json: member 'adid.refused' must be a boolean"},
        {R"({"adjust": {"attributions": [{"costAmount": "1"}]}})",
         "s.json: member 'adjust.attributions[0].costAmount' must be a number or null"},
        {R"({"network": {"changes": [{"reachability": "Offline"}]}})",
         "s.json: member 'network.changes[0].reachability' must be one of NotReachable, "
         "ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork (got \"Offline\")"},
        {R"({"crash": {"x": 1}})", "s.json: unknown member 'crash.x'"},
        {R"({"deltadna": []})", "s.json: member 'deltadna' must be an object"},
        {R"([1])", "s.json: the script must be a JSON object"},
        {R"({"max": )", "s.json: not valid JSON"},
    };
    for (const auto& [text, message] : cases)
    {
        try
        {
            ParseStandInScript(text, "s.json");
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << text << ": no error";
        }
        catch (const ScriptError& e)
        {
            // Only as many characters as the expected text has are compared, so an error may go on
            // with further detail.
            EXPECT_EQ(std::string(e.what()).substr(0, std::strlen(message)), message) << text;
        }
    }
    EXPECT_THROW(ReadStandInScript("/nonexistent/script.json"), ScriptError);
}

TEST(StandInScript, ReadsAFile)
{
    Engine::TestFolder folder;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(folder / "s.json") << R"({"deltadna": {"userId": "from-file"}})";
    EXPECT_EQ(ReadStandInScript((folder / "s.json").string()).deltadna.userId, "from-file");
}

TEST(ScriptedPlatform, NetworkAndAppEventsReachTheApplicationAtTheirFrame)
{
    NetworkScript network;
    // These times are multiples of 1/64, which a double holds exactly, so no rounding can move an
    // event by a frame: 0.5 s is frame 32 and 1 s is frame 64.
    network.changes = {{0.5, "NotReachable"}, {1, "ReachableViaCarrierDataNetwork"}};
    AppScript app;
    // Two events share 0.25 and two share 0.5. The expected list below requires them to arrive in
    // the order written here.
    app.events = {{0.25, "focusLost"}, {0.25, "pause"}, {0.5, "resume"}, {0.5, "focusGained"}, {1, "quit"}};
    ScriptedPlatform platform(network, app);
    Engine::Application application;
    std::vector<std::string> seen;
    for (int frame = 1; frame <= 64; ++frame)
    {
        const double time = frame / 64.0;
        platform.BeforeFrame(time, application);
        for (const auto& n : application.TakePending())
            seen.push_back(std::to_string(frame) +
                           (n.kind == Engine::AppNotification::Focus ? " focus " : " pause ") +
                           (n.value ? "true" : "false"));
        const bool reachable =
            application.InternetReachability() != Engine::NetworkReachability::NotReachable;
        // Frame 31 ends at 0.484375 s, before the first change, and frame 32 at exactly 0.5 s, so
        // an event counts as due when its time equals the frame's.
        if (frame == 31 || frame == 32)
        {
            EXPECT_EQ(reachable, frame == 31) << frame;
        }
        EXPECT_EQ(application.QuitRequested(), frame == 64) << frame;
    }
    // Resume shows up as a pause notification with the value false. Quit adds no entry; it is seen
    // through QuitRequested alone.
    EXPECT_EQ(seen, (std::vector<std::string>{"16 focus false", "16 pause true", "32 pause false",
                                              "32 focus true"}));
    EXPECT_EQ(application.InternetReachability(),
              Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(application.QuitRequested());
}

} // namespace
} // namespace Sdk
