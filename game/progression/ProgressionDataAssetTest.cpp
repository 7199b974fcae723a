// The installed progression asset: the game's acts, chapters and parts as the content folder holds them.

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "game/progression/ProgressionData.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace
{

TEST(InstalledProgression, ThreeActsOfPartsNumberedOverAllActsWithDistinctIds)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    // Stops the test here, because building a path from a null pointer is undefined.
    ASSERT_NE(source, nullptr) << "ctest sets TOKIS_SOURCE_DIR";
    Engine::World world;
    auto& resources = world.Service<Engine::Resources>();
    // The root must be set before the load, whose path is relative to it.
    resources.SetContentRoot(std::filesystem::path(source) / "content");
    auto* data = resources.Load<Progression::ProgressionData>("Progression/ProgressionData");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->acts.size(), 3u);

    // The running part numbers of each act, kept to check where one act ends and the next begins.
    std::vector<std::vector<int>> partsOfActs;
    std::set<std::string> ids;
    // Declared outside the loops so that numbering goes on from act to act.
    int number = 0;
    for (std::size_t a = 0; a < data->acts.size(); ++a)
    {
        auto& act = partsOfActs.emplace_back();
        for (const auto& chapter : data->acts[a].chapters)
        {
            EXPECT_FALSE(chapter.chapterName.empty());
            for (const auto& part : chapter.parts)
            {
                ++number;
                act.push_back(number);
                EXPECT_EQ(part.sceneName,
                          "SC_Act" + std::to_string(a + 1) + "_Part" + std::to_string(number));
                EXPECT_GE(part.puzzleCount, 2);
                EXPECT_LE(part.puzzleCount, 4);
                // A set drops repeats, so a shared id would leave fewer entries than there are
                // parts.
                ids.insert(part.PartId());
            }
        }
    }
    EXPECT_EQ(data->acts[0].chapters.size(), 2u);
    EXPECT_EQ(data->acts[0].chapters[0].parts.size(), 3u);
    // Act 2 starting at 7 also fixes act 1 at six parts, three of them in its first chapter.
    EXPECT_EQ(partsOfActs[1].front(), 7);
    EXPECT_EQ(partsOfActs[1].back(), 14);
    EXPECT_EQ(partsOfActs[2].front(), 15);
    EXPECT_EQ(partsOfActs[2].back(), 18);
    // The last part is number 18, so 18 entries mean that no id repeats.
    EXPECT_EQ(ids.size(), 18u);
    world.Quit();
}

} // namespace
