/*
 * Runs the manager in a test world, checking which source a profile comes from and what is left on
 * disk and in memory after saves, closes and deletes. The tests write the manager asset through
 * Ship before they use the instance.
 */
#include "utility/savedata/MultiDataManager.h"

#include "engine/testing/FailingFileSystem.h"
#include "utility/testing/SaveDataWorld.h"

#include <gtest/gtest.h>

namespace Norvale::SaveData
{
namespace
{

using Testing::LevelProfile;

struct MultiDataManagerFixture : ::testing::Test, Testing::SaveDataWorld
{
    // fields is the inside of a JSON object and is placed between the braces as it is; empty gives
    // an asset with the default settings. The asset is written before Instance() asks for it.
    MultiDataManager* Ship(const std::string& fields = "")
    {
        content.Write("Resources/Norvale/SaveData/MultiDataManager.asset",
                      R"({"type": "Norvale.SaveData.MultiDataManager", "fields": {)" + fields + "}}");
        return MultiDataManager::Instance();
    }
};

TEST_F(MultiDataManagerFixture, ProfilesByNameOneFileEach)
{
    MultiDataManager* manager = Ship();
    auto* a = manager->GetProfile<LevelProfile>("a");
    auto* b = manager->GetProfile<LevelProfile>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->name(), "a");
    EXPECT_EQ(b->name(), "default");
    EXPECT_EQ(manager->GetProfile<LevelProfile>("a"), a);
    a->level = 1;
    // Goes through the callback the manager added, not through manager->SaveProfile directly.
    EXPECT_TRUE(a->SaveProfile());
    // The profile "default" has not been saved yet; this writes its file.
    EXPECT_TRUE(manager->SaveAllProfiles());
    EXPECT_TRUE(std::filesystem::exists(data / "SaveData/a.data"));
    EXPECT_TRUE(std::filesystem::exists(data / "SaveData/default.data"));
    EXPECT_FALSE(manager->SaveProfile("nobody"));
    EXPECT_FALSE(manager->CloseProfile("nobody"));
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Error,
                     "is unable to close the profile 'nobody' as there is no active profile with this name"));
    EXPECT_TRUE(manager->CloseAllProfiles());
    EXPECT_FALSE(manager->HasLoadedProfile("a"));
    EXPECT_TRUE(manager->HasProfileData("a"));
    // Everything was closed, so the 1 can only come from the saved file.
    EXPECT_EQ(manager->GetProfile<LevelProfile>("a")->level, 1);
    EXPECT_TRUE(manager->DeleteProfileData());
    EXPECT_FALSE(manager->HasProfileData("default"));
    EXPECT_FALSE(manager->DeleteProfileData()); // an empty folder
}

TEST_F(MultiDataManagerFixture, DefaultsAndOverridesByExactClass)
{
    content.Write("Resources/Defaults/Default.asset",
                  R"({"type": "Tests.LevelProfile", "fields": {"level": 7}})");
    content.Write("Resources/Defaults/Override.asset",
                  R"({"type": "Tests.LevelProfile", "fields": {"level": 9}})");
    MultiDataManager* manager = Ship(
        R"("defaultDataProfiles": [{"type": {"typeName": "Tests.LevelProfile, Tests"}, "profile": "Resources/Defaults/Default.asset"}])");
    EXPECT_EQ(manager->GetProfile<LevelProfile>("x")->level, 7);
    EXPECT_EQ(manager->GetProfile<DataProfile>("y")->ReadKeyedInt("k", -1), -1); // base class: no default
    EXPECT_EQ(manager->DefaultDataProfiles().size(), 1u);
    // Puts 3 in the file, so the 9 below can come neither from it nor from the default 7.
    manager->GetProfile<LevelProfile>("x")->level = 3;
    manager->SaveProfile("x");
    // The override list was empty until now, so no pool has been built from it and the edit still
    // takes effect.
    manager->debugOverrideDataProfiles = manager->DefaultDataProfiles();
    manager->debugOverrideDataProfiles[0].profile =
        Engine::AssetRef<DataProfile>(resources().Load<DataProfile>("Defaults/Override"));
    // Closed without saving, because a profile still loaded would be returned as it is.
    manager->CloseAllProfiles(false);
    EXPECT_EQ(manager->GetProfile<LevelProfile>("x")->level, 9); // the file is ignored
}

TEST_F(MultiDataManagerFixture, OneFailedSaveKeepsThatProfileOnly)
{
    MultiDataManager* manager = Ship();
    manager->GetProfile<DataProfile>("a");
    manager->GetProfile<DataProfile>("b");
    // b's file is a folder, so it cannot be replaced.
    std::filesystem::create_directories(data / "SaveData/b.data/inside");
    EXPECT_FALSE(manager->CloseAllProfiles(true));
    EXPECT_FALSE(manager->HasLoadedProfile("a"));
    // b stays loaded because its save failed; a was saved and closed.
    EXPECT_TRUE(manager->HasLoadedProfile("b"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "unable to save the profile 'b' while closing it"));
}

} // namespace
} // namespace Norvale::SaveData
