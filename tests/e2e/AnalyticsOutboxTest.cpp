// A first headless run of part 1, read back from the outboxes of the analytics stand-ins.

#include "app/tokis/HeadlessPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/platform/TestFolder.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/progression/ProgressionManager.h"
#include "game/services/AnalyticsRecorder.h"
#include "tests/e2e/testing/GameStart.h"
#include "tests/e2e/testing/PartPlay.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{

using Json = nlohmann::ordered_json;
constexpr double kStep = 1.0 / 60;

// Parses one JSON document per line. A file that cannot be opened gives an empty list and no
// error, which the caller notices when it compares the event names; a malformed line throws.
std::vector<Json> Lines(const std::filesystem::path& file)
{
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::parse(line));
    return lines;
}

// Plays and quits first, then reads the files, because the closing session event is expected as
// the last one in each of them.
TEST(AnalyticsOutbox, AFirstRunOfPartOneSendsItsLevelEventsTypedToEveryServiceAndTheSessionAtQuit)
{
    Engine::TestFolder folder;
    Engine::MemoryLocalStore store;
    Backend::AnalyticsRecorder recorder;
    // Kept outside the block below, as the count is still needed once the world it was read from
    // is gone.
    int puzzles = 0;
    {
        Engine::World world;
        Engine::LogCapture log;
        ASSERT_NE(E2E::StartGame(world, store, recorder, kStep, folder.Path(), /*firstRun*/ true), nullptr);
        auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
        ASSERT_NE(progression, nullptr);
        // Taken from the part's own data, so the expected events follow the content when its
        // number of puzzles changes.
        puzzles = progression->GetPartData(0).puzzleCount;
        ASSERT_TRUE(E2E::PlayPartToItsEnd(world, 0, PlayerStrategy::correct, kStep));
        world.Frame(kStep);
        world.Quit();
        Engine::LocalStore::Set(nullptr);
    }
    EXPECT_EQ(store.GetInt("NR_PRIV_CONSENT_RESULT"), 2);

    // With 3 puzzles this makes six names: levelStart, three times levelChoice, levelWin and
    // appSessionClosed.
    std::vector<std::string> expected{"levelStart"};
    expected.insert(expected.end(), static_cast<std::size_t>(puzzles), "levelChoice");
    expected.push_back("levelWin");
    expected.push_back("appSessionClosed");
    // The type each service records for the level events' integers.
    const std::pair<const char*, const char*> services[] = {
        {"deltadna", "int"}, {"firebase", "long"}, {"facebook", "int"}};
    for (const auto& [service, intType] : services)
    {
        SCOPED_TRACE(service);
        std::vector<std::string> names;
        std::vector<Json> events;
        // The presence of an event member is tested first, because reading an absent key of a
        // const JSON object is not allowed.
        for (const Json& line : Lines(folder / "sent" / (std::string(service) + ".jsonl")))
            // The part scene's download of the next act and the attribution report themselves too;
            // theirs are not level events.
            if (line.contains("event") && line["call"] != "EventAction.Run" &&
                line["event"] != "gameLoadEvent" && line["event"] != "adjustAttribution")
            {
                names.push_back(line["event"]);
                events.push_back(line);
            }
        // Has to stop the test on a mismatch: the checks below index into events by position and
        // rely on this length and order.
        ASSERT_EQ(names, expected);
        EXPECT_EQ(events[0]["params"], Json::array({{{"name", "scene"}, {"type", intType}, {"value", 1}}}));
        // Index 0 is levelStart, so the choices sit at 1 to puzzles and levelWin follows at
        // puzzles + 1, which is 4 for 3 puzzles.
        for (int i = 1; i <= puzzles; ++i)
        {
            const Json& p = events[static_cast<std::size_t>(i)]["params"];
            ASSERT_EQ(p.size(), 3u);
            EXPECT_EQ(p[0]["name"], "scene");
            EXPECT_EQ(p[1]["name"], "stage");
            EXPECT_EQ(p[2]["name"], "choice");
            for (const Json& entry : p)
                EXPECT_EQ(entry["type"], intType);
            EXPECT_EQ(p[0]["value"], 1);
        }
        EXPECT_EQ(events[static_cast<std::size_t>(puzzles) + 1]["params"][0]["value"], 1);
        // The session event comes last. Its parameters are checked by name and position, without
        // the integer type used for the level events, and the play time is read as a double.
        const Json& closed = events.back()["params"];
        EXPECT_EQ(closed[0]["name"], "sessionLength");
        EXPECT_EQ(closed[1]["name"], "totalGamePlayTime");
        EXPECT_GT(closed[1]["value"].get<double>(), 1.0);
    }
}

} // namespace
