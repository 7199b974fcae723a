#include "game/services/AnalyticsManager.h"

#include "analytics/testing/AnalyticsRig.h"
#include "engine/core/Log.h"
#include "game/services/AnalyticsRecorder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using namespace Backend;
using Json = nlohmann::ordered_json;

namespace
{

// The facade on a world whose analytics library has started (consent denied), so each event
// reaches the stand-in services at once.
class AnalyticsFacadeTest : public ::testing::Test
{
protected:
    // Starts the library before creating the facade, then clears the log last, so that the first
    // line a test finds there comes from its own event.
    void SetUp() override
    {
        rig.AddConsent(Norvale::Utility::ConsentState::Denied);
        rig.AddManager();
        // A failed assertion in SetUp keeps the test body from running, so no test works with a
        // library that did not start.
        ASSERT_TRUE(rig.RunStartup());
        rig.sdk.Frames(2);
        analytics = rig.sdk.world.CreateObject("Backend")->AddComponent<AnalyticsManager>();
        analytics->recorder = &recorder;
        rig.log.Clear();
    }

    // The parameters of the one `name` event `service` received, as "name:type=value" rows.
    std::vector<std::string> Params(const std::string& service, const std::string& name)
    {
        std::vector<std::string> rows;
        const auto sent = rig.Sent(service, name);
        // EXPECT, because ASSERT needs a function that returns nothing. The empty case returns
        // below, before back() would read a missing element.
        EXPECT_EQ(sent.size(), 1u) << service << " " << name;
        if (sent.empty()) return rows;
        // dump writes the value as JSON, so texts keep their quotes, as in
        // option:string="Umbrella", while numbers appear bare.
        for (const Json& p : sent.back()["params"])
            rows.push_back(p["name"].get<std::string>() + ":" + p["type"].get<std::string>() + "=" +
                           p["value"].dump());
        return rows;
    }

    Norvale::Analytics::Testing::AnalyticsRig rig;
    AnalyticsRecorder recorder;
    AnalyticsManager* analytics = nullptr;
};

// One facade call and what must come of it. Firebase has its own expected rows because it gets
// integers as "long" where the other two get "int".
struct EventCase
{
    const char* what;
    std::function<void(AnalyticsManager&)> send;
    const char* name;
    std::vector<std::string> deltadna; // as DeltaDNA and Facebook receive them
    std::vector<std::string> firebase;
    // Null for an event that writes no log line of its own, such as the ad event.
    const char* logLine;
};

// Sends each event once and compares all three services, the recorder and the log.
TEST_F(AnalyticsFacadeTest, EveryGameEventGoesToEachServiceWithItsNameParametersTypesAndLogLine)
{
    const EventCase cases[] = {
        {"start",
         [](AnalyticsManager& a) { a.SendEventLevelStart(3); },
         "levelStart",
         {"scene:int=3"},
         {"scene:long=3"},
         "Level Start event: 3"},
        {"win",
         [](AnalyticsManager& a) { a.SendEventLevelWin(12); },
         "levelWin",
         {"scene:int=12"},
         {"scene:long=12"},
         "Level Win event: 12"},
        {"choice",
         [](AnalyticsManager& a) { a.SendEventLevelChoice(2, 7, 1); },
         "levelChoice",
         {"scene:int=2", "stage:int=7", "choice:int=1"},
         {"scene:long=2", "stage:long=7", "choice:long=1"},
         "Level Choice event: Scene_2, Stage_7, Choice_1"},
        {"lost",
         [](AnalyticsManager& a) { a.SendEventLevelFailed(2, 8, 0, "Umbrella"); },
         "levelLost",
         {"scene:int=2", "stage:int=8", "choice:int=0", "option:string=\"Umbrella\""},
         {"scene:long=2", "stage:long=8", "choice:long=0", "option:string=\"Umbrella\""},
         "Level Lost event: Scene_2, Stage_8, Choice_0, Option_Umbrella"},
        {"hat",
         [](AnalyticsManager& a) { a.SendEventStoreHatPurchased("hat_cap", 0); },
         "hatPurchased",
         {"itemId:string=\"hat_cap\"", "price:int=0"},
         {"itemId:string=\"hat_cap\"", "price:long=0"},
         "Store event: Hat Purchased"},
        {"glasses",
         [](AnalyticsManager& a) { a.SendEventStoreGlassesPurchased("g1", 150); },
         "glassesPurchased",
         {"itemId:string=\"g1\"", "price:int=150"},
         {"itemId:string=\"g1\"", "price:long=150"},
         "Store event: Glasses Purchased"},
        {"airport",
         [](AnalyticsManager& a) { a.SendEventAirportItemPurchased("bench", 90); },
         "airportItemPurchased",
         {"itemId:string=\"bench\"", "price:int=90"},
         {"itemId:string=\"bench\"", "price:long=90"},
         "Store event: Airport Item Purchased"},
        {"colour",
         [](AnalyticsManager& a) { a.SendEventColourSwapPurchased("sunset"); },
         "colorSwapPurchased",
         {"itemId:string=\"sunset\""},
         {"itemId:string=\"sunset\""},
         "Store event: Color Swap Purchased"},
        {"ad",
         [](AnalyticsManager& a) { a.SendAdDisplayedEvent("Rewarded"); },
         "adEvent",
         {"adType:string=\"Rewarded\""},
         {"adType:string=\"Rewarded\""},
         nullptr},
    };
    // The recorder and the log are cleared for each case but the services are not. Params still
    // finds exactly one event because every case has a different event name.
    for (const EventCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        recorder.Clear();
        rig.log.Clear();
        c.send(*analytics);
        EXPECT_EQ(Params("deltadna", c.name), c.deltadna);
        EXPECT_EQ(Params("facebook", c.name), c.deltadna);
        EXPECT_EQ(Params("firebase", c.name), c.firebase);
        // Exactly one record per call: a second copy, or none, would fail here.
        EXPECT_EQ(recorder.Names(), std::vector<std::string>{c.name});
        if (c.logLine)
        {
            const auto info = rig.log.Texts(Engine::LogKind::Info);
            // Stops before info[0] is read from an empty list.
            ASSERT_FALSE(info.empty());
            EXPECT_EQ(info[0], c.logLine); // written before the send
        }
        EXPECT_EQ(rig.log.Count(Engine::LogKind::Error), 0);
    }
    // Only the ad event names an important parameter; a text gives Facebook the value 0.
    EXPECT_EQ(rig.Sent("facebook", "adEvent")[0]["valueToSum"], 0);
}

// These calls must leave a log line each, in call order, and nothing in the recorder.
TEST_F(AnalyticsFacadeTest, MenuVisitsAreOnlyLogged)
{
    analytics->SendEvenMainMenuEntered();
    analytics->SendEventMainMenuPlay();
    analytics->SendEventMainMenuLevelSelection();
    EXPECT_EQ(rig.log.Texts(Engine::LogKind::Info),
              (std::vector<std::string>{"MainMenu event: entered", "MainMenu event: Play",
                                        "MainMenu event: Level Selection"}));
    EXPECT_TRUE(recorder.events.empty());
}

// Covers both ways to an interval of 0, then an interval measured at a changed time scale.
TEST_F(AnalyticsFacadeTest, ContentLoadEventsMeasureScaledMillisecondsSinceTheLastOne)
{
    // Its interval is 0 because no load event came before. The next one is 0 because the clock has
    // not moved since this one stored its time.
    analytics->SendActContentDownloadStarted(3, "UI", 1024, 7);
    analytics->SendActContentDownloadStarted(3, "Audio", 0, 7); // same frame: 0 as well
    const auto started = rig.Sent("deltadna", "gameLoadEvent");
    ASSERT_EQ(started.size(), 2u);
    // Compares the whole array, so the order and types count too: the interval is a float even at
    // 0, while the duration of a started event is an int.
    EXPECT_EQ(started[0]["params"], Json::parse(R"([
        {"name":"loadType","type":"string","value":"Act3UI_Started"},
        {"name":"downloadSize","type":"int","value":1024},
        {"name":"msSinceLastLoadEvent","type":"float","value":0},
        {"name":"loadDuration","type":"int","value":0}])"));
    EXPECT_EQ(started[1]["params"][2]["value"], 0);
    // front() is the line of the first event; the second event's line comes after it.
    EXPECT_EQ(rig.log.Texts(Engine::LogKind::Info).front(),
              "Act content load started event: Act3 UI \n0 since last load event");

    // At a time scale of 4, one real second is about 4000 scaled milliseconds.
    rig.sdk.world.clock().SetTimeScale(4);
    rig.sdk.Frames(1); // the scale applies from the next frame
    // Set by hand once the new scale applies, so the interval covers just the 64 frames that
    // follow. They must add up to about 4000 scaled milliseconds, or 62.5 each.
    analytics->lastLoadTime = rig.sdk.world.clock().time();
    rig.sdk.Frames(64);
    rig.log.Clear();
    // The failed result and part number 7 are passed but appear in none of the parameters. The
    // duration 4000.5 is exact in a float, so it can be compared for equality below.
    analytics->SendActContentDownloadCompleted(3, "UI", false, 2048, 7, 4000.5f);
    const auto all = rig.Sent("deltadna", "gameLoadEvent");
    // The services keep earlier events, so the two started events come first and this one is at
    // index 2.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]["params"][0]["value"], "Act3UI_Completed");
    EXPECT_EQ(all[2]["params"][2]["value"], 4000);
    EXPECT_EQ(all[2]["params"][2]["type"], "float");
    EXPECT_EQ(all[2]["params"][3]["type"], "float");
    EXPECT_EQ(all[2]["params"][3]["value"], 4000.5);
    EXPECT_EQ(rig.log.Texts(Engine::LogKind::Info).front(),
              "Act content load completed event: Act3 UI \n4000 since last load event");
}

// The facade once built each event as its own AnalyticsEvent, formatted its log line and the
// content-load type with the log's runtime formatting, and converted the event value by value into
// the library's dictionary. Now it builds the dictionary and the texts directly: each service must
// still receive the same lines, the recorder the same event and the log the same text.
struct OldAndNewCase
{
    // One event described twice: as a facade call, and as the generic event and log line it must
    // match. Both expectations take the measured interval, which only the load events use.
    const char* what;
    std::function<void(AnalyticsManager&)> send;
    double lastLoadAgo; // seconds before now of the last content-load event; < 0: none yet
    // As the facade built them before, from the interval it measured.
    std::function<AnalyticsEvent(float since)> oldEvent;
    std::function<std::string(float since)> oldLogLine;
};

// What reached the services before: the old event, converted the way the facade converted it.
void SendTheOldWay(const AnalyticsEvent& event)
{
    // Goes straight to the library, so neither the recorder nor `lastLoadTime` is touched. visit
    // hands Add the value in the type it holds, which keeps ints, floats and texts apart.
    auto parameters = std::make_shared<Norvale::Analytics::AnalyticsParameters>();
    for (const AnalyticsParameter& p : event.parameters)
        std::visit([&](const auto& v) { parameters->Add(p.name, v); }, p.value);
    Norvale::Analytics::AnalyticsManager::SendAnalyticEvent(event.name, parameters,
                                                            Norvale::Analytics::AnalyticsServices::All);
}

// `duration` stays an AnalyticsValue so that a case chooses its type: 0 for a started event, a
// float such as 0.1f for a completed one.
AnalyticsEvent OldLoadEvent(int act, const std::string& type, const char* phase, int size, float since,
                            AnalyticsValue duration)
{
    return {"gameLoadEvent",
            {{"loadType", Engine::Log::Format("Act{0}{1}_{2}", act, type, phase)},
             {"downloadSize", size},
             {"msSinceLastLoadEvent", since},
             {"loadDuration", std::move(duration)}}};
}

// Uses the same pattern as the facade's compiled one, formatted at run time, so any difference in
// how the interval is printed shows up.
std::string OldLoadLine(const char* phaseText, int act, const std::string& type, float since)
{
    return Engine::Log::Format("Act content load {0} event: Act{1} {2} \n{3} since last load event",
                               phaseText, act, type, since);
}

// For each case the generic event is sent first and the facade's second, then the last line of
// every service is compared between the two.
TEST_F(AnalyticsFacadeTest, EventsAndLogLinesBuiltDirectlyMatchTheOldGenericBuild)
{
    // The extremes of int check the sign and the full number of digits in both the sent values and
    // the log text.
    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();
    const OldAndNewCase cases[] = {
        {"start", [](AnalyticsManager& a) { a.SendEventLevelStart(-7); }, -1,
         [](float) {
             return AnalyticsEvent{"levelStart", {{"scene", -7}}};
         },
         [](float) { return Engine::Log::Format("Level Start event: {0}", -7); }},
        {"win", [hi](AnalyticsManager& a) { a.SendEventLevelWin(hi); }, -1,
         [hi](float) {
             return AnalyticsEvent{"levelWin", {{"scene", hi}}};
         },
         [hi](float) { return Engine::Log::Format("Level Win event: {0}", hi); }},
        {"choice", [lo](AnalyticsManager& a) { a.SendEventLevelChoice(lo, 0, 123456); }, -1,
         [lo](float) {
             return AnalyticsEvent{"levelChoice", {{"scene", lo}, {"stage", 0}, {"choice", 123456}}};
         },
         [lo](float) {
             return Engine::Log::Format("Level Choice event: Scene_{0}, Stage_{1}, Choice_{2}", lo, 0,
                                        123456);
         }},
        {"lost with braces and accents",
         [](AnalyticsManager& a) { a.SendEventLevelFailed(3, 9, 2, "{0} \"été\""); }, -1,
         [](float)
         {
             return AnalyticsEvent{
                 "levelLost",
                 {{"scene", 3}, {"stage", 9}, {"choice", 2}, {"option", std::string("{0} \"été\"")}}};
         },
         [](float)
         {
             // The option contains "{0}" itself. It is an argument and not part of the pattern, so
             // the braces must come out unchanged.
             return Engine::Log::Format("Level Lost event: Scene_{0}, Stage_{1}, Choice_{2}, Option_{3}", 3,
                                        9, 2, std::string("{0} \"été\""));
         }},
        {"lost with an empty option", [](AnalyticsManager& a) { a.SendEventLevelFailed(1, 1, 0, ""); }, -1,
         [](float)
         {
             // An empty option is still sent as a parameter of type text; it is not left out.
             return AnalyticsEvent{"levelLost",
                                   {{"scene", 1}, {"stage", 1}, {"choice", 0}, {"option", std::string()}}};
         },
         [](float)
         {
             return Engine::Log::Format("Level Lost event: Scene_{0}, Stage_{1}, Choice_{2}, Option_{3}", 1,
                                        1, 0, std::string());
         }},
        {"hat", [](AnalyticsManager& a) { a.SendEventStoreHatPurchased("a_rather_long_hat_identifier", -5); },
         -1,
         [](float)
         {
             return AnalyticsEvent{"hatPurchased",
                                   {{"itemId", std::string("a_rather_long_hat_identifier")}, {"price", -5}}};
         },
         [](float) { return std::string("Store event: Hat Purchased"); }},
        {"colour", [](AnalyticsManager& a) { a.SendEventColourSwapPurchased("sunset"); }, -1,
         [](float) {
             return AnalyticsEvent{"colorSwapPurchased", {{"itemId", std::string("sunset")}}};
         },
         [](float) { return std::string("Store event: Color Swap Purchased"); }},
        {"load started, first",
         [](AnalyticsManager& a) { a.SendActContentDownloadStarted(2, "Models", 0, 3); }, -1,
         [](float since) { return OldLoadEvent(2, "Models", "Started", 0, since, 0); },
         [](float since) { return OldLoadLine("started", 2, "Models", since); }},
        {"load started, negative act and a braced type",
         [lo](AnalyticsManager& a) { a.SendActContentDownloadStarted(lo, "{1}", hi, -1); }, 12.3456,
         [lo, hi](float since) { return OldLoadEvent(lo, "{1}", "Started", hi, since, 0); },
         [lo](float since) { return OldLoadLine("started", lo, "{1}", since); }},
        {"load completed, fractional duration",
         [](AnalyticsManager& a) { a.SendActContentDownloadCompleted(3, "Scenes", true, 4096, 7, 0.1f); },
         0.0005, [](float since) { return OldLoadEvent(3, "Scenes", "Completed", 4096, since, 0.1f); },
         [](float since) { return OldLoadLine("completed", 3, "Scenes", since); }},
        {"load completed, huge interval and duration",
         [](AnalyticsManager& a) { a.SendActContentDownloadCompleted(0, "", false, 1, 0, 3.0e20f); }, 1.0e13,
         [](float since) { return OldLoadEvent(0, "", "Completed", 1, since, 3.0e20f); },
         [](float since) { return OldLoadLine("completed", 0, "", since); }},
    };
    // The index ties the lists together: oldLines[i] is what services[i] received.
    const std::vector<std::string> services = {"deltadna", "firebase", "facebook"};
    for (const OldAndNewCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const double now = rig.sdk.world.clock().time();
        // Set anew for every case, because a load event in an earlier case leaves its own time
        // behind.
        analytics->lastLoadTime = c.lastLoadAgo < 0 ? -1 : now - c.lastLoadAgo;
        // No frame runs between this reading and the facade's send, so the facade measures the
        // same interval from the same clock.
        const float since = analytics->GetTimeSinceLasGameLoadEvent();
        const AnalyticsEvent old = c.oldEvent(since);

        SendTheOldWay(old);
        // Taken before the facade sends, while the generic event is still the last line of each
        // service.
        std::vector<nlohmann::ordered_json> oldLines;
        for (const std::string& service : services)
            oldLines.push_back(rig.Sent(service, old.name).back());
        // Clearing here removes what the generic send logged, so the checks below see only the
        // facade's work.
        recorder.Clear();
        rig.log.Clear();
        c.send(*analytics);

        // Equality covers the name, the order and the type of each value: an int 0 does not equal
        // a float 0.
        EXPECT_EQ(recorder.events, std::vector<AnalyticsEvent>{old}) << ToString(old);
        for (std::size_t i = 0; i < services.size(); ++i)
            EXPECT_EQ(rig.Sent(services[i], old.name).back(), oldLines[i]) << services[i];
        const auto info = rig.log.Texts(Engine::LogKind::Info);
        ASSERT_FALSE(info.empty());
        // The facade logs before it sends, so its line comes ahead of those the library writes.
        EXPECT_EQ(info[0], c.oldLogLine(since));
        const std::string firebaseLine =
            Engine::Log::Format("[AnalyticsManager] Sending Firebase Events {0}", old.name);
        // Comparing last lines alone would also pass if the facade sent nothing, since the generic
        // line would still be last. One sending line since the clear shows that the event went out
        // once.
        EXPECT_EQ(std::count(info.begin(), info.end(), firebaseLine), 1);
        EXPECT_EQ(rig.log.Count(Engine::LogKind::Error), 0);
    }
}

// Checks the text that is put together piece by piece against the formatted one.
TEST_F(AnalyticsFacadeTest, TheLoadTypeTextIsTheOldFormatsText)
{
    // Covers both signs, the extremes of int, an empty type and a type with braces, which must be
    // copied as it is.
    const std::pair<int, const char*> cases[] = {
        {0, "UI"},       {3, "Audio"},
        {-12, "Models"}, {std::numeric_limits<int>::min(), "Scenes"},
        {1000000, ""},   {std::numeric_limits<int>::max(), "{0}_{1}"}};
    // Six cases with three phases each make 18 texts. With an empty type and phase, act 1000000
    // gives "Act1000000_".
    for (const auto& [act, type] : cases)
        for (const char* phase : {"Started", "Completed", ""})
            EXPECT_EQ(AnalyticsManager::LoadTypeText(act, type, phase),
                      Engine::Log::Format("Act{0}{1}_{2}", act, std::string(type), phase));
}

// The facade fills the dictionary of its event before again only when nothing kept it: events
// waiting for Firebase keep theirs, and each goes out with its own parameters once Firebase is up.
TEST(AnalyticsFacadeQueue, EventsWaitingForFirebaseKeepTheirParametersWhileLaterOnesAreBuilt)
{
    // The fixture is not used here because it starts the library in SetUp, and these events have
    // to be sent before that.
    Norvale::Analytics::Testing::AnalyticsRig rig;
    rig.AddConsent(Norvale::Utility::ConsentState::Denied);
    auto* analytics = rig.sdk.world.CreateObject("Backend")->AddComponent<AnalyticsManager>();
    // Two choice events with a win between them: a dictionary filled again too early would show in
    // the first one, with scene=3 in place of scene=2.
    analytics->SendEventLevelChoice(2, 7, 1);
    analytics->SendEventLevelWin(12);
    analytics->SendEventLevelChoice(3, 9, 0);
    // Nothing has reached Firebase yet, so the three events above are waiting with their
    // parameters.
    EXPECT_TRUE(rig.EventOrder("firebase").empty());
    rig.AddManager();
    ASSERT_TRUE(rig.RunStartup());
    analytics->SendEventLevelStart(4); // straight out, into a dictionary of its own again
    std::vector<std::string> names, values;
    // Other lines are skipped: rfind with position 0 matches only at the start, so just the events
    // whose names begin with "level" are kept.
    for (const Json& line : rig.sdk.Lines("firebase"))
        if (line.contains("event") && line["event"].get<std::string>().rfind("level", 0) == 0)
        {
            names.push_back(line["event"]);
            for (const Json& p : line["params"])
                values.push_back(p["name"].get<std::string>() + "=" + p["value"].dump());
        }
    // The waiting events go out in the order they were sent, ahead of the one sent after startup.
    EXPECT_EQ(names, (std::vector<std::string>{"levelChoice", "levelWin", "levelChoice", "levelStart"}));
    // The parameters of all four events in one list: three, one, three and one.
    EXPECT_EQ(values, (std::vector<std::string>{"scene=2", "stage=7", "choice=1", "scene=12", "scene=3",
                                                "stage=9", "choice=0", "scene=4"}));
}

TEST(AnalyticsFacadeInterval, HalfwayMillisecondsRoundToTheEvenNeighbour)
{
    // Two equal frames of d seconds: the second time is exactly twice the first, so the interval
    // is d itself, and d x 1000 is exactly the halfway value for these d.
    const std::pair<double, float> cases[] = {{0.0025, 2}, {0.0035, 4}, {0.0026, 3}, {0.0004, 0}};
    for (const auto& [d, expected] : cases)
    {
        SCOPED_TRACE(d);
        // A new world for each case starts the clock again, which the doubling of the time relies
        // on.
        Engine::World world;
        auto* analytics = world.CreateObject("Backend")->AddComponent<AnalyticsManager>();
        EXPECT_EQ(analytics->GetTimeSinceLasGameLoadEvent(), 0); // none yet
        world.Frame(d);
        // Stores the time after the first frame, so the second frame alone makes up the interval.
        analytics->lastLoadTime = world.clock().time();
        world.Frame(d);
        EXPECT_EQ(analytics->GetTimeSinceLasGameLoadEvent(), expected);
        world.Quit();
    }
}

// Follows one counter through two parts, since only AddRetry changes the part it counts for.
TEST(AnalyticsFacadePartRetries, CountsPerPuzzleOfOnePartAndStartsAfreshForAnother)
{
    AnalyticsManager::PartRetries retries;
    // A new counter has part -1, so this query matches it and takes the lookup path, not the early
    // return for another part.
    EXPECT_EQ(retries.GetPuzzleRetries(-1, 4), 0);
    retries.AddRetry(2, 4);
    retries.AddRetry(2, 4);
    retries.AddRetry(2, 5);
    EXPECT_EQ(retries.GetPuzzleRetries(2, 4), 2);
    EXPECT_EQ(retries.GetPuzzleRetries(2, 9), 0);
    // Asking about part 3 must not drop the counts of part 2; that happens only at the AddRetry
    // below.
    EXPECT_EQ(retries.GetPuzzleRetries(3, 4), 0); // another part
    retries.AddRetry(3, 4);
    EXPECT_EQ(retries.partId, 3);
    EXPECT_EQ(retries.GetPuzzleRetries(3, 4), 1);
    // Puzzle 5 of part 2 had one retry, which was lost when part 3 took over.
    EXPECT_EQ(retries.GetPuzzleRetries(2, 5), 0);
    retries.Reset();
    // Reset empties the counts but keeps the part, so the next query still matches part 3 and
    // finds 0.
    EXPECT_EQ(retries.partId, 3);
    EXPECT_EQ(retries.GetPuzzleRetries(3, 4), 0);
}

} // namespace
