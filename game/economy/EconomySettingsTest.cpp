/*
 * Reads the settings first without an asset and then with the real one from the content folder, so
 * a change of its tuning must be matched here.
 */
#include "game/economy/EconomySettings.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

TEST(EconomySettings, ReadsTheShippedAssetAndSaysSoWhenItHasNone)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    // Stops the test before a null pointer is turned into a string below.
    ASSERT_NE(source, nullptr) << "ctest sets TOKIS_SOURCE_DIR";
    Engine::World world;
    world.Service<Engine::Resources>().SetContentRoot(std::string(source) + "/content");
    auto* settings = world.CreateObject("Economy")->AddComponent<Economy::EconomySettings>();
    Engine::LogCapture log;
    // Two reads without an asset give the field defaults of 0 and one error line each, hence the
    // count of 2.
    EXPECT_EQ(settings->EndOfLevelReward(), 0);
    EXPECT_EQ(settings->EndOfLevelRVMultiplier(), 0);
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 2);

    settings->economyData.Set(world.Service<Engine::Resources>().LoadFile<Economy::EconomyData>(
                                  "Resources/Economy/EconomyData.asset"),
                              "Resources/Economy/EconomyData.asset");
    ASSERT_NE(settings->EconomyData(), nullptr);
    EXPECT_EQ(settings->EndOfLevelReward(), 50);
    EXPECT_EQ(settings->EndOfLevelRVMultiplier(), 3.0f);
    // The field default is 1, so a 2 shows that the value came from the file.
    EXPECT_EQ(settings->EconomyData()->PlayerFirstGiftProgressMultiplier, 2.0f);
    world.Quit();
}

} // namespace
