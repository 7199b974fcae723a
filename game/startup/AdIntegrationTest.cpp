// The attribution start: once per run, the device id stored once (never empty), the overlay's
// fields, the session callbacks from the worker thread going on on the main thread, and the
// attribution event.

#include "game/startup/AdIntegration.h"

#include "analytics/AnalyticsDebugMenu.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "sdk/testing/SdkRig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace
{

using Norvale::Ads::AdIntegration;

// Each test gets its own in-memory store and log capture. AdIntegration and AnalyticsDebugMenu
// keep static state that outlives a test, so it is cleared in SetUp; otherwise a start made by one
// test would keep the next from starting.
class AdIntegrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AdIntegration::ResetForTests();
        AnalyticsDebugMenu::AdjustAppToken.reset();
        AnalyticsDebugMenu::AdjustAdID.reset();
    }
    void TearDown() override { AdIntegration::ResetForTests(); }

    std::unique_ptr<Sdk::Testing::SdkRig> Rig(const std::string& sessionAdid,
                                              const std::string& outcome = "success")
    {
        Sdk::StandInScript script;
        script.adjust.session.adid = sessionAdid;
        script.adjust.session.outcome = outcome;
        script.adjust.session.delay = 0.5;
        return std::make_unique<Sdk::Testing::SdkRig>(script);
    }
    static void RunInit()
    {
        Engine::Routine init = AdIntegration::Instance().Init(
            AdIntegration::BannerEventCallbacks::LOADED, AdIntegration::InterstitialEventCallbacks::DISPLAYED,
            AdIntegration::RewardEventCallbacks::RECEIVED_REWARD);
        // Stepped by hand, without world frames, so the session's answer is still outstanding when
        // RunInit returns.
        while (init.Step())
        {
        }
        EXPECT_TRUE(init.Done()) << "the set-up ends in its first step";
    }

    Engine::MemoryLocalStore store;
    // Declared after the store it refers to, so it is destroyed first.
    Engine::LocalStore::Scope scope{store};
    Engine::LogCapture log;
};

TEST_F(AdIntegrationTest, AFirstRunStoresTheSessionIdOnTheMainThreadAndShowsIt)
{
    auto rig = Rig("adj-1");
    const std::thread::id mainThread = std::this_thread::get_id();
    // A default thread id equals that of no running thread, so the comparison below also fails if
    // the callback never ran.
    std::thread::id announcedOn;
    AdIntegration::Instance().onAdjustIdReceived.Add([&](const std::string&)
                                                     { announcedOn = std::this_thread::get_id(); });
    RunInit();
    RunInit(); // a second set-up in the same run does not start Adjust again
    const std::vector<std::string> calls = rig->Calls("adjust");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 1);
    EXPECT_EQ(AnalyticsDebugMenu::AdjustAppToken, AdIntegration::adjustAppToken);
    EXPECT_EQ(AdIntegration::adjustAppToken.size(), 12u);
    EXPECT_FALSE(AnalyticsDebugMenu::AdjustAdID) << "no early id on a first run";
    EXPECT_FALSE(AdIntegration::Instance().GetAdjustAdid());

    rig->RunUntil(1);
    EXPECT_EQ(store.GetString("AdjustAdid"), "adj-1");
    EXPECT_EQ(AnalyticsDebugMenu::AdjustAdID, "adj-1");
    EXPECT_EQ(announcedOn, mainThread);
    const std::vector<Engine::LogLine> lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const Engine::LogLine& l)
                            { return l.text == "[Adjust] Adjust successfully created session."; }));
}

TEST_F(AdIntegrationTest, ALaterRunShowsTheStoredIdBeforeTheStartAndStoresNothing)
{
    store.SetString("AdjustAdid", "adj-old");
    auto rig = Rig("adj-new", "failure");
    RunInit();
    // Read before any frame has run, so this value can only come from the store.
    EXPECT_EQ(AnalyticsDebugMenu::AdjustAdID, "adj-old");
    rig->RunUntil(1);
    // The two ids differ, so "adj-new" in either place would show that the later session replaced
    // the stored one.
    EXPECT_EQ(store.GetString("AdjustAdid"), "adj-old");
    EXPECT_EQ(AnalyticsDebugMenu::AdjustAdID, "adj-old");
}

TEST_F(AdIntegrationTest, ASessionWithoutAnIdStoresNothingSoALaterOneCanStill)
{
    auto rig = Rig("");
    RunInit();
    rig->RunUntil(1);
    // HasKey tells a missing key from a stored empty string, which GetString alone might not.
    EXPECT_FALSE(store.HasKey("AdjustAdid"));
    EXPECT_FALSE(AnalyticsDebugMenu::AdjustAdID);
}

TEST_F(AdIntegrationTest, AnAttributionWithoutACostAmountSendsTheParameterWithNoValue)
{
    auto rig = Rig("adj-1");
    RunInit();
    rig->RunUntil(2);
    std::vector<nlohmann::ordered_json> events;
    // The event name is read with a default because other calls have none; "call" is looked up
    // only on lines that match.
    for (const auto& line : rig->Lines("deltadna"))
        if (line.value("event", "") == "adjustAttribution" && line["call"] == "RecordEvent")
            events.push_back(line);
    ASSERT_EQ(events.size(), 1u);
    const auto& params = events[0]["params"];
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0]["name"], "adjAttrCostAmount");
    // The size check above rules out a dropped parameter, so this null is a parameter sent without
    // a value.
    EXPECT_TRUE(params[0]["value"].is_null()) << params.dump();
    EXPECT_EQ(params[1]["name"], "adjAttrCostCurrency");
    EXPECT_EQ(params[2]["name"], "adjAttrCostType");
}

} // namespace
