/*
 * Sends events through the analytics manager's static calls and checks what DeltaDNA, Firebase and
 * Facebook received, together with the captured log. Many tests begin from a rig that has finished
 * start-up, while the queue tests use a bare rig so that Firebase events have to wait first. A
 * test sends under a name and reads the records back by service and that name, so names must
 * differ between events that share a rig. The tables name their row with SCOPED_TRACE, because a
 * failing line alone would not tell which row broke.
 */
#include "analytics/AnalyticsManager.h"
#include "analytics/testing/AnalyticsRig.h"
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

namespace Norvale::Analytics
{
namespace
{

using Testing::AnalyticsRig;
using Json = nlohmann::ordered_json;

// A rig whose start-up has run (consent denied), so every service takes events at once.
struct Started : AnalyticsRig
{
    explicit Started(Sdk::StandInScript script = {}) : AnalyticsRig(std::move(script))
    {
        // Consent is added before the manager because start-up looks the consent component up
        // once. Without one the answer still counts as no consent, but an error is logged.
        AddConsent(Utility::ConsentState::Denied);
        AddManager();
        // EXPECT is used because gtest's ASSERT macros return from the function and so cannot be
        // used in a constructor.
        EXPECT_TRUE(RunStartup());
        sdk.Frames(2);
        // Drops the start-up lines, so that a test's log checks see just what its own sends wrote.
        log.Clear();
    }
};

// Firebase folds the twelve types into long, double and string. The int16 -3 stays a long, but the
// int8 -8 arrives as the text "-8", and true arrives as "True". The uint64 18000000000000000000 is
// above the int64 maximum of 9223372036854775807, so a long could not hold it.
TEST(AnalyticsDispatch, EachServiceTakesTheParametersByItsOwnTypeMapping)
{
    Started rig;
    // The order of this list matters: the checks below pair entry i with row i of the expected
    // table and with parameter i of the sent event.
    auto params = std::make_shared<AnalyticsParameters>(AnalyticsParameters{
        {"long", std::int64_t{-5}},
        {"int", std::int32_t{7}},
        {"short", std::int16_t{-3}},
        {"uint", std::uint32_t{9}},
        {"byte", std::uint8_t{200}},
        {"double", 2.5},
        {"float", 1.25f},
        {"text", std::string("hi")},
        {"bool", true},
        {"sbyte", std::int8_t{-8}},
        {"ushort", std::uint16_t{60}},
        {"ulong", std::uint64_t{18000000000000000000u}},
    });
    ASSERT_TRUE(AnalyticsManager::SendAnalyticEvent("typed", params, AnalyticsServices::All));
    // Firebase: (type, value) per parameter, in order.
    const std::vector<std::pair<const char*, Json>> firebase = {
        {"long", -5},       {"long", 7},      {"long", -3},     {"long", 9},
        {"long", 200},      {"double", 2.5},  {"double", 1.25}, {"string", "hi"},
        {"string", "True"}, {"string", "-8"}, {"string", "60"}, {"string", "18000000000000000000"},
    };
    const auto fb = rig.Sent("firebase", "typed");
    // Stops the test here if the event is absent or doubled, since the lines below index into the
    // first record.
    ASSERT_EQ(fb.size(), 1u);
    ASSERT_EQ(fb[0]["params"].size(), firebase.size());
    for (std::size_t i = 0; i < firebase.size(); ++i)
    {
        SCOPED_TRACE(params->entries()[i].first);
        EXPECT_EQ(fb[0]["params"][i]["name"], params->entries()[i].first);
        EXPECT_EQ(fb[0]["params"][i]["type"], firebase[i].first);
        EXPECT_EQ(fb[0]["params"][i]["value"], firebase[i].second);
    }
    // DeltaDNA and Facebook: the values unchanged, with their own types.
    for (const char* service : {"deltadna", "facebook"})
    {
        SCOPED_TRACE(service);
        const auto sent = rig.Sent(service, "typed");
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0]["params"].size(), params->size());
        // The expected type name is taken from the caller's own variant, so no conversion may
        // happen on the way to these two services.
        for (std::size_t i = 0; i < params->size(); ++i)
            EXPECT_EQ(sent[0]["params"][i]["type"], Sdk::TypeName(params->entries()[i].second));
        // Entry 8 is the bool. Here it stays a JSON true, where Firebase was given the text
        // "True".
        EXPECT_EQ(sent[0]["params"][8]["value"], true);
    }
    // This overload is given a list and no single important parameter, so there is nothing to sum
    // and Facebook gets 0.
    EXPECT_EQ(rig.Sent("facebook", "typed")[0]["valueToSum"], 0);
}

// Event after event with lists of other lengths and types at the same places: each service gets
// exactly that event's parameters, nothing left from a longer or failed one before it.
TEST(AnalyticsDispatch, EachEventCarriesOnlyItsOwnParametersWhateverWentBefore)
{
    struct Case
    {
        const char* name;
        AnalyticsParameters parameters;
        // The combined result for the three services: one refusal is enough to make it false.
        bool sent;
        Json firebase; // its params, or null for none
        // Expected for Facebook as well as DeltaDNA. An event without parameters gives an empty
        // array here, but null in the Firebase column.
        Json deltadna;
    };
    // At 43 and 39 characters these texts exceed the inline buffer of the common std::string
    // implementations and live on the heap. The next row puts a short name and a number in their
    // places, so leftovers of either would show.
    const std::string longName = "a parameter name longer than any short text";
    const std::string longText = "a text value longer than any short text";
    // The order of the rows is part of the test: a shorter list follows a longer one, an empty
    // list follows a failing one, and a last single float shows that sending has recovered.
    Case cases[] = {
        {"first",
         {{longName, longText}, {"n", std::int32_t{3}}, {"x", 0.5f}, {"t", std::string("short")}},
         true,
         Json::parse(R"([{"name":")" + longName + R"(","type":"string","value":")" + longText +
                     R"("},{"name":"n","type":"long","value":3},{"name":"x","type":"double","value":0.5},)"
                     R"({"name":"t","type":"string","value":"short"}])"),
         Json::parse(R"([{"name":")" + longName + R"(","type":"string","value":")" + longText +
                     R"("},{"name":"n","type":"int","value":3},{"name":"x","type":"float","value":0.5},)"
                     R"({"name":"t","type":"string","value":"short"}])")},
        {"swapped",
         {{"n", std::string("now a text")}, {longName, std::int32_t{7}}},
         true,
         Json::parse(R"([{"name":"n","type":"string","value":"now a text"},{"name":")" + longName +
                     R"(","type":"long","value":7}])"),
         Json::parse(R"([{"name":"n","type":"string","value":"now a text"},{"name":")" + longName +
                     R"(","type":"int","value":7}])")},
        {"failing",
         {{"ok", std::int32_t{1}}, {"missing", Sdk::Null{}}, {"more", 2.0}},
         false,
         nullptr,
         Json::parse(R"([{"name":"ok","type":"int","value":1},{"name":"missing","type":"null","value":null},)"
                     R"({"name":"more","type":"double","value":2}])")},
        {"empty", {}, true, nullptr, Json::array()},
        {"after",
         {{"z", 2.25f}},
         true,
         Json::parse(R"([{"name":"z","type":"double","value":2.25}])"),
         Json::parse(R"([{"name":"z","type":"float","value":2.25}])")},
    };
    // One rig serves all the rows on purpose, as a fresh one per row would hide anything carried
    // from one event to the next.
    Started rig;
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Moves the parameters out of the row, which is why the table is not const. The row's list
        // must not be read after this.
        auto parameters = std::make_shared<AnalyticsParameters>(std::move(c.parameters));
        EXPECT_EQ(AnalyticsManager::SendAnalyticEvent(c.name, parameters, AnalyticsServices::All), c.sent);
        const auto firebase = rig.Sent("firebase", c.name);
        if (c.sent)
        {
            ASSERT_EQ(firebase.size(), 1u);
            // A Firebase record may lack the params key altogether. That is read as null, which
            // matches the nullptr of the "empty" row.
            EXPECT_EQ(firebase[0].contains("params") ? firebase[0]["params"] : Json(), c.firebase);
        }
        else
            EXPECT_TRUE(firebase.empty());
        for (const char* service : {"deltadna", "facebook"})
        {
            const auto sent = rig.Sent(service, c.name);
            ASSERT_EQ(sent.size(), 1u) << service;
            // Checked for the failing row too: these services take the null value and still record
            // all three parameters.
            EXPECT_EQ(sent[0]["params"], c.deltadna) << service;
        }
    }
}

// One row of sender's mask, system switches and master switch, with the services that should end
// up with the event.
struct MaskCase
{
    const char* what;
    AnalyticsServices mask;
    // Holds raw bits: -1 has every bit set and turns all systems on, and 0 turns them all off.
    std::int32_t enabledSystems;
    bool sendEvents;
    // Must be listed in the order deltadna, firebase, facebook, because the result is collected in
    // that order and compared as a vector.
    std::vector<std::string> receivers;
};

TEST(AnalyticsDispatch, TheMaskAndTheSwitchesChooseTheServicesAndSkippedOnesCountAsSent)
{
    // All is the 31 low bits without the sign bit, so it differs from the -1 that the system
    // switches use for everything on.
    static_assert(static_cast<std::int32_t>(AnalyticsServices::All) == 2147483647);
    const std::vector<std::string> all = {"deltadna", "firebase", "facebook"};
    const MaskCase cases[] = {
        {"All", AnalyticsServices::All, -1, true, all},
        {"None", AnalyticsServices::None, -1, true, {}},
        {"engine and game analytics bits only",
         AnalyticsServices::EngineAnalytics | AnalyticsServices::GameAnalytics,
         -1,
         true,
         {}},
        {"DeltaDNA", AnalyticsServices::DeltaDNA, -1, true, {"deltadna"}},
        {"Firebase", AnalyticsServices::Firebase, -1, true, {"firebase"}},
        {"Facebook", AnalyticsServices::Facebook, -1, true, {"facebook"}},
        {"DeltaDNA and Facebook",
         AnalyticsServices::DeltaDNA | AnalyticsServices::Facebook,
         -1,
         true,
         {"deltadna", "facebook"}},
        {"every system off", AnalyticsServices::All, 0, true, {}},
        {"Firebase system off", AnalyticsServices::All, 2 | 16, true, {"deltadna", "facebook"}},
        {"master switch off", AnalyticsServices::All, -1, false, {}},
    };
    int n = 0;
    for (const MaskCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new rig per row, so that the switches changed for one row cannot affect the next.
        Started rig;
        // The cast lets a row hold any combination of bits. With 2 | 16 DeltaDNA and Facebook stay
        // on and Firebase is off.
        rig.Overrides().enabledSystems = static_cast<AnalyticsOverrides::AnalyticsSystems>(c.enabledSystems);
        rig.Overrides().sendAnalyticsEvents = c.sendEvents;
        // Gives masked0, masked1 and so on, one name per row.
        const std::string name = "masked" + std::to_string(n++);
        // True is expected in every row, even where no service receives the event: a service that
        // is masked out or switched off does not count as a failure.
        EXPECT_TRUE(AnalyticsManager::SendAnalyticEvent(name, AnalyticsServices(c.mask)));
        std::vector<std::string> receivers;
        for (const std::string& service : all)
            if (!rig.Sent(service, name).empty()) receivers.push_back(service);
        EXPECT_EQ(receivers, c.receivers);
    }
}

// A blank name is a skip and not a failure for DeltaDNA and Firebase, so the combined result stays
// true. Three spaces are treated like the empty string, which means a plain check for emptiness
// would not be enough.
TEST(AnalyticsDispatch, ABlankNameIsSkippedByDeltaDnaAndFirebaseButFacebookSendsIt)
{
    Started rig;
    for (const std::string name : {"", "   "})
    {
        EXPECT_TRUE(AnalyticsManager::SendAnalyticEvent(name, AnalyticsServices::All));
        EXPECT_TRUE(rig.Sent("deltadna", name).empty());
        EXPECT_TRUE(rig.Sent("firebase", name).empty());
        // Facebook's record is looked up under the unchanged name, so the spaces must arrive
        // untrimmed.
        EXPECT_EQ(rig.Sent("facebook", name).size(), 1u);
    }
}

TEST(AnalyticsDispatch, OnlyAFloatImportantParameterBecomesFacebooksValueToSum)
{
    Started rig;
    // The literal decides the type that is tested: 2.5f is a float, 3 an int and 4.5 a double.
    // Writing 2.5 without the suffix would turn the first case into the third.
    AnalyticsManager::SendAnalyticEvent("withFloat", "amount", 2.5f, AnalyticsServices::All);
    AnalyticsManager::SendAnalyticEvent("withInt", "amount", 3, AnalyticsServices::All);
    AnalyticsManager::SendAnalyticEvent("withDouble", "amount", 4.5, AnalyticsServices::All);
    EXPECT_EQ(rig.Sent("facebook", "withFloat")[0]["valueToSum"], 2.5);
    EXPECT_EQ(rig.Sent("facebook", "withInt")[0]["valueToSum"], 0);
    // The double 4.5 is not narrowed to a float, so the sum stays 0 as it does for the int.
    EXPECT_EQ(rig.Sent("facebook", "withDouble")[0]["valueToSum"], 0);
    // The bracketed value is part of the success text for the float event. The int event is
    // checked for the text without it.
    EXPECT_TRUE(
        rig.log.Contains(Engine::LogKind::Info,
                         "Successfully uploaded analytics event [withFloat] to Facebook with value [2.5]"));
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Info,
                                 "Successfully uploaded analytics event [withInt] to Facebook"));
}

TEST(AnalyticsDispatch, AValueAServiceCannotTakeFailsThatServiceAloneWithAnError)
{
    Started rig;
    // A null has no Firebase type, while DeltaDNA and Facebook accept it, so this one list splits
    // the services.
    auto params = std::make_shared<AnalyticsParameters>(AnalyticsParameters{{"missing", Sdk::Null{}}});
    EXPECT_FALSE(AnalyticsManager::SendAnalyticEvent("absent", params, AnalyticsServices::All));
    EXPECT_EQ(rig.Sent("deltadna", "absent").size(), 1u);
    EXPECT_TRUE(rig.Sent("firebase", "absent").empty());
    EXPECT_EQ(rig.Sent("facebook", "absent").size(), 1u);
    // The failure is logged as an exception and does not reach the caller, who just sees false.
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Exception, "Firebase parameter 'missing' has no value"));
    // Firebase goes on with the next event.
    EXPECT_TRUE(AnalyticsManager::SendAnalyticEvent("next", AnalyticsServices::Firebase));
    EXPECT_EQ(rig.Sent("firebase", "next").size(), 1u);
}

TEST(AnalyticsDispatch, FacebookBeforeItsInitIsAnErrorAndTheOtherServicesStillSend)
{
    AnalyticsRig rig;
    rig.AddConsent(Utility::ConsentState::Denied);
    rig.AddManager();
    rig.sdk.Frames(1); // Facebook's Init answers after 0.1 s
    // Firebase is left out of the mask because an event it queues also returns false, which would
    // hide whether Facebook caused the result.
    EXPECT_FALSE(AnalyticsManager::SendAnalyticEvent("early", AnalyticsServices::DeltaDNA |
                                                                  AnalyticsServices::Facebook));
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Exception, "the Facebook SDK is not initialised"));
}

// ---- the Firebase queue ----

TEST(AnalyticsFirebaseQueueOffThread, EventsBeforeALateCheckOnAWorkerGoOutInOrderEachOnceAFailingOneIncluded)
{
    Sdk::StandInScript script;
    // The delay of 1 s is shorter than the default start-up time-out of 5 s, so the check settles
    // by itself and the time-out path is not taken.
    script.firebase.dependencies.delay = 1.0; // settles on the stand-in's worker
    AnalyticsRig rig(script);
    rig.AddConsent(Utility::ConsentState::Denied);
    rig.AddManager();
    // The sends below must happen while the dependency check is still open, otherwise they would
    // go straight out and nothing would be queued.
    rig.sdk.Frames(16);
    auto first = std::make_shared<AnalyticsParameters>(AnalyticsParameters{{"n", 1}});
    auto broken = std::make_shared<AnalyticsParameters>(AnalyticsParameters{{"bad", Sdk::Null{}}});
    auto last = std::make_shared<AnalyticsParameters>(AnalyticsParameters{{"n", 4}});
    // A queued event returns false, because it has not been sent at the time of the call.
    EXPECT_FALSE(AnalyticsManager::SendAnalyticEvent("q1", first, AnalyticsServices::Firebase));
    EXPECT_FALSE(AnalyticsManager::SendAnalyticEvent("q2", AnalyticsServices::Firebase)); // no parameters
    EXPECT_FALSE(AnalyticsManager::SendAnalyticEvent("q3", broken, AnalyticsServices::Firebase));
    EXPECT_FALSE(AnalyticsManager::SendAnalyticEvent("q4", last, AnalyticsServices::Firebase));
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Info,
                                 "[AnalyticsManager] Queing up event q1 Firebase while still initialing"));
    // The queue shares the callers' dictionaries: a change after queueing is what goes out, and a
    // dictionary the caller lets go of stays alive in the queue.
    last->Set("n", 5);
    first.reset();
    // Nothing may reach Firebase before start-up has ended, which makes the order checked below
    // the order in which the queue was emptied.
    EXPECT_TRUE(rig.EventOrder("firebase").empty());
    ASSERT_TRUE(rig.RunStartup());
    // q3 holds a null and fails while the queue is emptied, yet q4 behind it must still go out.
    EXPECT_EQ(rig.EventOrder("firebase"), (std::vector<std::string>{"q1", "q2", "q4"}));
    const auto q4 = rig.Sent("firebase", "q4");
    // q4 was queued with 4 and set to 5 afterwards, so 5 shows that the queue reads the shared
    // list at sending time.
    EXPECT_EQ(q4[0]["params"][0]["value"], 5);
    EXPECT_EQ(rig.Sent("firebase", "q1")[0]["params"][0]["value"], 1);
    const auto info = rig.log.Texts(Engine::LogKind::Info);
    int delayed = 0;
    // rfind with position 0 matches only at the start of the text, and the bool adds 0 or 1.
    for (const std::string& t : info)
        delayed += t.rfind("[AnalyticsManager] Sending delayed message ", 0) == 0;
    // Four and not three: q3 gets its line too, although its send fails.
    EXPECT_EQ(delayed, 4);
    EXPECT_TRUE(
        rig.log.Contains(Engine::LogKind::Info, "[AnalyticsManager] Sending delayed message [q1, n: 1]"));
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Info,
                                 "[AnalyticsManager] Sending delayed message [q2, <No Parameters>]"));
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Error,
                                 "[AnalyticsManager] Delayed Firebase event q3 could not be sent"));
    // From now on every event goes straight out.
    EXPECT_TRUE(AnalyticsManager::SendAnalyticEvent("live", AnalyticsServices::Firebase));
    // The whole list is compared, so a queued event sent a second time would fail here.
    EXPECT_EQ(rig.EventOrder("firebase"), (std::vector<std::string>{"q1", "q2", "q4", "live"}));
}

// With no manager nothing has run the start-up. The static call still reaches DeltaDNA and
// Facebook, while the Firebase event waits and makes the result false.
TEST(AnalyticsFirebaseQueue, EventsSentWithNoManagerReachDeltaDnaAndFacebookWhileFirebaseWaits)
{
    AnalyticsRig rig;
    EXPECT_FALSE(AnalyticsManager::SendAnalyticEvent("alone", AnalyticsServices::All));
    EXPECT_EQ(rig.sdk.Calls("deltadna"), (std::vector<std::string>{"RecordEvent", "EventAction.Run"}));
    // Calls lists every recorded call to the service, so an empty list says more than that no
    // event arrived.
    EXPECT_TRUE(rig.sdk.Calls("firebase").empty());
    EXPECT_EQ(rig.sdk.Calls("facebook"), (std::vector<std::string>{"LogAppEvent"}));
}

// ---- play-time sends, texts, checks ----

TEST(AnalyticsDispatch, PlayTimeSendsWriteIntoTheCallersDictionaryAndAddingAClashThrows)
{
    Started rig;
    // sessionLength starts as the int 99 and must end as a float. With totalGamePlayTime added,
    // the two entries become three.
    auto params = std::make_shared<AnalyticsParameters>(AnalyticsParameters{{"sessionLength", 99}, {"x", 1}});
    AnalyticsManager::SendAnalyticEventWithTotalGamePlayTime("played", params);
    ASSERT_EQ(params->size(), 3u);
    EXPECT_TRUE(std::holds_alternative<float>(*params->Find("sessionLength")));
    EXPECT_TRUE(std::holds_alternative<float>(*params->Find("totalGamePlayTime")));
    EXPECT_EQ(params->entries()[0].first, "sessionLength"); // replaced where it stood
    // With a single parameter the play-time keys are added and not overwritten, so a caller's
    // parameter of the same name throws. The list overload above replaces the old value instead.
    EXPECT_THROW(AnalyticsManager::SendAnalyticEventWithTotalGamePlayTime("clash", "totalGamePlayTime", 1),
                 DuplicateKeyError);
    AnalyticsManager::SendAnalyticEventWithTotalGamePlayTime("withOne", "level", 3);
    const auto sent = rig.Sent("deltadna", "withOne");
    ASSERT_EQ(sent.size(), 1u);
    // The caller's parameter comes first and the two play-time values follow in a fixed order.
    EXPECT_EQ(sent[0]["params"][0]["name"], "level");
    EXPECT_EQ(sent[0]["params"][1]["name"], "sessionLength");
    EXPECT_EQ(sent[0]["params"][2]["name"], "totalGamePlayTime");
}

struct DebugCase
{
    const char* what;
    bool debugBuild;
    Engine::ApplicationInstallMode mode;
    bool forced;
    // Expected for the result lines and for IsDebugBuild. Its opposite is expected for the
    // engine's own analytics events.
    bool debugLines;
};

// One reason is enough to count as a debug build: the build flag, an install that is not from a
// store, or the forced switch. A release build installed as Adhoc therefore writes the lines, and
// the same build from a store does not.
TEST(AnalyticsDispatch, ResultLinesAreWrittenOnlyInADebugBuild)
{
    const DebugCase cases[] = {
        {"release from a store", false, Engine::ApplicationInstallMode::Store, false, false},
        {"release not from a store", false, Engine::ApplicationInstallMode::Adhoc, false, true},
        {"debug build", true, Engine::ApplicationInstallMode::Store, false, true},
        {"forced", false, Engine::ApplicationInstallMode::Store, true, true},
    };
    for (const DebugCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Started rig;
        auto& app = rig.sdk.world.Service<Engine::Application>();
        app.SetDebugBuild(c.debugBuild);
        app.SetInstallMode(c.mode);
        rig.Overrides().forceDebugBuild = c.forced;
        EXPECT_EQ(rig.Overrides().IsDebugBuild(), c.debugLines);
        // Engine events are held back in a debug build, so this switch must always be the opposite
        // of the one above.
        EXPECT_EQ(rig.Overrides().CanSendEngineAnalyticsEvents(), !c.debugLines);
        auto params =
            std::make_shared<AnalyticsParameters>(AnalyticsParameters{{"a", 1}, {"b", std::string("x")}});
        AnalyticsManager::SendAnalyticEvent("shown", params, AnalyticsServices::All);
        // The text ends with one "name: value" line per parameter, in list order, each closed by a
        // line break.
        EXPECT_EQ(
            rig.log.Contains(
                Engine::LogKind::Info,
                "AnalyticsManager@ Successfully uploaded analytics event [shown] to DeltaDNA\na: 1\nb: x\n"),
            c.debugLines);
        EXPECT_EQ(
            rig.log.Contains(
                Engine::LogKind::Info,
                "AnalyticsManager@ Successfully uploaded analytics event [shown] to Firebase\na: 1\nb: x\n"),
            c.debugLines);
        EXPECT_EQ(rig.log.Contains(Engine::LogKind::Info,
                                   "Successfully uploaded analytics event [shown] to Facebook"),
                  c.debugLines);
    }
}

TEST(AnalyticsNames, ParametersTextAndTheNameCheck)
{
    // No rig is needed, as these static helpers work without a world or a manager. The capture
    // just collects their error lines.
    Engine::LogCapture log;
    EXPECT_EQ(AnalyticsManager::ParametersToString(nullptr), "<No Parameters>");
    AnalyticsParameters empty;
    EXPECT_EQ(AnalyticsManager::ParametersToString(&empty), "<No Parameters>");
    AnalyticsParameters two{{"a", 1}, {"b", false}};
    EXPECT_EQ(AnalyticsManager::ParametersToString(&two), "a: 1\nb: False\n");
    struct Case
    {
        std::string name;
        bool ok;
        std::string corrected;
        // Null means that no error line may be written.
        const char* error;
    };
    const Case cases[] = {
        {"", false, "",
         "Trying to send an Analytic Event. But the Analytic Event Name was passed in as an empty string. "
         "Unable to proceed."},
        {"levelWin", true, "levelWin", nullptr},
        {"1st", true, "1st", nullptr},
        {"LevelWin", false, "levelWin",
         "The first letter of Analytic Event Name [LevelWin] starts with an upper case letter. it must be "
         "sent with a "
         "lower case starting letter. I'm fixing this up for you automatically => [levelWin]."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The marker shows that the corrected name is written in every case: for the empty name it
        // must become empty and not stay "unset".
        std::string corrected = "unset";
        // LevelWin returns false although levelWin is ready to use, so the result tells whether
        // the name was right as given, not whether sending is possible.
        EXPECT_EQ(AnalyticsManager::PerformAnalyticsEventNameErrorChecking(c.name, corrected), c.ok);
        EXPECT_EQ(corrected, c.corrected);
        // Compares the full list of errors, which catches an extra line as well as a wrong text.
        EXPECT_EQ(log.Texts(Engine::LogKind::Error),
                  c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    }
}

TEST(AnalyticsSettings, WithNoAssetTheDefaultsApplyWithOneWarning)
{
    AnalyticsRig rig;
    AnalyticsOverrides& o = rig.Overrides();
    EXPECT_TRUE(rig.log.Contains(Engine::LogKind::Warning, "at 'Norvale/Analytics/AnalyticsOverrides'"));
    EXPECT_TRUE(o.sendAnalyticsEvents);
    EXPECT_FALSE(o.forceDebugBuild);
    EXPECT_EQ(static_cast<std::int32_t>(o.enabledSystems), -1);
    EXPECT_EQ(o.diagnosticRefreshInterval, 60);
    EXPECT_TRUE(o.sendAppSessionEvents);
    // Equal to the 5.0 that the manager falls back on when it has no overrides, so both routes
    // wait equally long.
    EXPECT_EQ(o.startupTimeoutSeconds, 5);
    EXPECT_EQ(AnalyticsManager::AnalyticsEventNames().appSessionSuspended, "appSessionSuspended");
    EXPECT_EQ(AnalyticsManager::AnalyticsEventNames().appSessionClosed, "appSessionClosed");
    EXPECT_EQ(AnalyticsManager::AnalyticsParamsNames().totalGamePlayTime, "totalGamePlayTime");
    EXPECT_EQ(AnalyticsManager::AnalyticsParamsNames().adPlacement, "adPlacement");
    EXPECT_TRUE(o.CanSendDDNAAnalyticsEvents() && o.CanSendFirebaseAnalyticsEvents() &&
                o.CanSendFacebookAnalyticsEvents() && o.CanSendGameAnalyticsEvents());
}

} // namespace
} // namespace Norvale::Analytics
