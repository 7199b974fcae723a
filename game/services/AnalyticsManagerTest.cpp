#include "game/services/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/AnalyticsRecorder.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Backend;

namespace
{

class AnalyticsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        analytics = world.CreateObject("Backend")->AddComponent<AnalyticsManager>();
        analytics->recorder = &recorder;
    }
    void TearDown() override { world.Quit(); }

    AnalyticsRecorder recorder;
    Engine::World world;
    AnalyticsManager* analytics = nullptr;
};

struct LevelEventCase
{
    const char* what;
    std::function<void(AnalyticsManager&)> send;
    AnalyticsEvent expected;
    const char* logLine;
};

TEST_F(AnalyticsManagerTest, LevelEventsCarryTheirNamesParametersInOrderAndLogLines)
{
    const LevelEventCase cases[] = {
        {"start",
         [](AnalyticsManager& a) { a.SendEventLevelStart(3); },
         {"levelStart", {{"scene", 3}}},
         "Level Start event: 3"},
        {"win",
         [](AnalyticsManager& a) { a.SendEventLevelWin(12); },
         {"levelWin", {{"scene", 12}}},
         "Level Win event: 12"},
        {"choice",
         [](AnalyticsManager& a) { a.SendEventLevelChoice(2, 7, 1); },
         {"levelChoice", {{"scene", 2}, {"stage", 7}, {"choice", 1}}},
         "Level Choice event: Scene_2, Stage_7, Choice_1"},
        {"lost",
         [](AnalyticsManager& a) { a.SendEventLevelFailed(2, 8, 0, "Umbrella"); },
         {"levelLost", {{"scene", 2}, {"stage", 8}, {"choice", 0}, {"option", std::string("Umbrella")}}},
         "Level Lost event: Scene_2, Stage_8, Choice_0, Option_Umbrella"},
        {"lost, empty option",
         [](AnalyticsManager& a) { a.SendEventLevelFailed(1, 1, 2, ""); },
         {"levelLost", {{"scene", 1}, {"stage", 1}, {"choice", 2}, {"option", std::string()}}},
         "Level Lost event: Scene_1, Stage_1, Choice_2, Option_"},
    };
    for (const LevelEventCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        recorder.Clear();
        Engine::LogCapture log;
        c.send(*analytics);
        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_EQ(recorder.events[0], c.expected) << ToString(recorder.events[0]);
        const std::vector<std::string> info = log.Texts(Engine::LogKind::Info);
        ASSERT_EQ(info.size(), 2u);
        EXPECT_EQ(info[0], c.logLine); // written before the send
        EXPECT_EQ(info[1], "Analytics event sent: " + ToString(c.expected));
    }
}

TEST_F(AnalyticsManagerTest, TheSentLineShowsEachParameterWithItsValue)
{
    Engine::LogCapture log;
    analytics->SendEventLevelFailed(4, 9, 3, "Kite");
    EXPECT_EQ(log.Texts(Engine::LogKind::Info).at(1),
              "Analytics event sent: levelLost scene=4 stage=9 choice=3 option=\"Kite\"");
}

TEST_F(AnalyticsManagerTest, WithoutARecorderAnEventIsStillLogged)
{
    analytics->recorder = nullptr;
    Engine::LogCapture log;
    analytics->SendEventLevelStart(1);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "Analytics event sent: levelStart scene=1"));
}

} // namespace

namespace
{

// The content-load events measure the scaled clock from the last one (0 before the first and in
// the same frame), rounded to whole milliseconds; a started event's duration is an integer 0, a
// completed one's the caller's float.
TEST_F(AnalyticsManagerTest, ContentLoadEventsMeasureTheTimeSinceTheLastOne)
{
    Engine::LogCapture log;
    analytics->SendActContentDownloadStarted(3, "UI", 181, 0);
    analytics->SendActContentDownloadStarted(3, "Audio", 0, 0); // same frame
    world.Frame(1.0 / 64);                                      // 15.625 ms
    analytics->SendActContentDownloadCompleted(3, "UI", false, 181, 0, 15.625f);
    world.Frame(3.0 / 128); // 23.4375 ms
    analytics->SendActContentDownloadCompleted(3, "Audio", true, 0, 5, 39.0625f);

    const std::vector<AnalyticsEvent> expected = {
        {"gameLoadEvent",
         {{"loadType", std::string("Act3UI_Started")},
          {"downloadSize", 181},
          {"msSinceLastLoadEvent", 0.0f},
          {"loadDuration", 0}}},
        {"gameLoadEvent",
         {{"loadType", std::string("Act3Audio_Started")},
          {"downloadSize", 0},
          {"msSinceLastLoadEvent", 0.0f},
          {"loadDuration", 0}}},
        {"gameLoadEvent",
         {{"loadType", std::string("Act3UI_Completed")},
          {"downloadSize", 181},
          {"msSinceLastLoadEvent", 16.0f},
          {"loadDuration", 15.625f}}},
        {"gameLoadEvent",
         {{"loadType", std::string("Act3Audio_Completed")},
          {"downloadSize", 0},
          {"msSinceLastLoadEvent", 23.0f},
          {"loadDuration", 39.0625f}}},
    };
    ASSERT_EQ(recorder.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(recorder.events[i], expected[i]) << ToString(recorder.events[i]);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info,
                             "Act content load started event: Act3 UI \n0 since last load event"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info,
                             "Act content load completed event: Act3 Audio \n23 since last load event"));
}

} // namespace
