// The installed content read from the build's pack (as the runner reads it) and from the content
// folder (as it reads a --content-dir): a first run of part 1 plays the same either way.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/platform/TestFolder.h"
#include "game/services/AnalyticsRecorder.h"
#include "game/startup/AdIntegration.h"
#include "tests/e2e/testing/GameStart.h"
#include "tests/e2e/testing/PartPlay.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr double kStep = 1.0 / 60;

// Every log line, analytics event and file sent of the run, the data folder's path written as <data>.
std::vector<std::string> PlayPartOne(E2E::InstalledContent content)
{
    std::vector<std::string> seen;
    Norvale::Ads::AdIntegration::ResetForTests(); // each run a first start of the process
    Engine::TestFolder folder;
    Engine::MemoryLocalStore store;
    Backend::AnalyticsRecorder recorder;
    Engine::LogCapture log;
    {
        Engine::World world;
        if (!E2E::StartGame(world, store, recorder, kStep, folder.Path(), /*firstRun*/ true, content))
            return {};
        const bool packed = world.Service<Engine::Resources>().contentPack() != nullptr;
        EXPECT_EQ(packed, content == E2E::InstalledContent::pack);
        if (!E2E::PlayPartToItsEnd(world, 0, PlayerStrategy::correct, kStep)) return {};
        world.Quit();
    }
    Engine::LocalStore::Set(nullptr);
    const std::string data = folder.Path().string();
    auto unplaced = [&data](std::string text)
    {
        for (std::size_t at; (at = text.find(data)) != std::string::npos;)
            text.replace(at, data.size(), "<data>");
        return text;
    };
    for (const Engine::LogLine& line : log.Lines())
        seen.push_back("log " + std::to_string(static_cast<int>(line.kind)) + ": " + unplaced(line.text));
    for (const std::string& name : recorder.Names())
        seen.push_back("event: " + name);
    std::vector<std::filesystem::path> sent;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "sent"))
        sent.push_back(entry.path());
    std::sort(sent.begin(), sent.end());
    for (const std::filesystem::path& file : sent)
    {
        std::stringstream text;
        text << std::ifstream(file, std::ios::binary).rdbuf();
        seen.push_back("sent/" + file.filename().string() + ":\n" + unplaced(text.str()));
    }
    return seen;
}

TEST(InstalledContent, PartOnePlaysTheSameFromThePackAsFromTheFolder)
{
    const std::vector<std::string> fromPack = PlayPartOne(E2E::InstalledContent::pack);
    const std::vector<std::string> fromFolder = PlayPartOne(E2E::InstalledContent::folder);
    ASSERT_FALSE(fromPack.empty());
    EXPECT_EQ(fromPack, fromFolder);
    std::string all;
    for (const std::string& line : fromPack)
        all += line + "\n";
    for (const char* seen : {"event: levelWin", "sent/adjust.jsonl"})
        EXPECT_NE(all.find(seen), std::string::npos) << seen << "\n" << all;
}

} // namespace
