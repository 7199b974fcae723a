/*
 * Drives DataManager through a profile's whole life: establishing it from each source, saving,
 * closing, deleting, and going away at quit. The tests write a manager asset with chosen settings,
 * ask for the instance, and then look at the profile, the log and the file on disk. The asset has
 * to be written before the instance is first asked for, since its settings are read from there.
 * The last test uses the project's real content in place of a made-up asset and unwraps the saved
 * file by hand.
 */
#include "utility/savedata/DataManager.h"

#include "engine/testing/FailingFileSystem.h"
#include "utility/testing/SaveDataWorld.h"

#include <gtest/gtest.h>

namespace Norvale::SaveData
{
namespace
{

using Testing::LevelProfile;
using Testing::OtherProfile;

struct DataManagerFixture : ::testing::Test, Testing::SaveDataWorld
{
    // `fields` is pasted as it stands between the braces, so it must be JSON members without outer
    // braces, separated by commas; empty leaves the manager's defaults.
    void Ship(const std::string& fields = "")
    {
        content.Write("Resources/Norvale/SaveData/DataManager.asset",
                      R"({"type": "Norvale.SaveData.DataManager", "fields": {)" + fields + "}}");
    }
    // Follows the manager's default sub-folder, name and extension; changing one of those defaults
    // means changing this path.
    std::filesystem::path File() const { return data / "SaveData/default.data"; }
};

TEST_F(DataManagerFixture, AFirstProfileIsMadeEmptyAndManaged)
{
    Ship();
    DataManager* manager = DataManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Nothing is loaded and no file exists; a manager that made the profile early would fail here.
    EXPECT_FALSE(manager->HasProfileData());
    auto* profile = manager->GetProfile<LevelProfile>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->name(), "default");
    EXPECT_TRUE(profile->IsManaged());
    EXPECT_EQ(profile->SaveHandlerCount(), 1u);
    // Handing out a new profile does not write it; the file appears with the first save.
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(manager->GetProfile<DataProfile>(), profile); // the base class answers it
    EXPECT_THROW(manager->GetProfile<OtherProfile>(), InvalidCastError);

    profile->level = 3;
    profile->WriteKey("coins", 5);
    // Passes through the one handler counted above, into the manager's own save.
    EXPECT_TRUE(profile->SaveProfile()); // through the manager
    EXPECT_TRUE(std::filesystem::exists(File()));
    EXPECT_TRUE(manager->CloseProfile());
    EXPECT_FALSE(profile->IsManaged());
    EXPECT_EQ(profile->SaveHandlerCount(), 0u);
    // Nothing is loaded any more, so a second close has nothing to do and says false.
    EXPECT_FALSE(manager->CloseProfile());

    auto* again = manager->GetProfile<LevelProfile>();
    // The closed object is not taken up again: the values below come from the file.
    EXPECT_NE(again, profile);
    EXPECT_EQ(again->level, 3);
    EXPECT_EQ(again->ReadKeyedInt("coins"), 5);
}

TEST_F(DataManagerFixture, EstablishmentSourcesInOrder)
{
    content.Write(
        "Resources/Defaults/Default.asset",
        R"({"type": "Tests.LevelProfile", "fields": {"level": 7, "keyedData": [{"key": "k", "type": 0, "data": "1"}]}})");
    content.Write("Resources/Defaults/Override.asset",
                  R"({"type": "Tests.LevelProfile", "fields": {"level": 9}})");
    const std::string withDefault = R"("defaultDataProfile": "Resources/Defaults/Default.asset")";
    const std::string withOverride = R"("debugOverrideDataProfile": "Resources/Defaults/Override.asset")";
    struct Case
    {
        bool file;
        bool defaults;
        bool override_;
        // Tells which source won: 9 is the override, 2 the file, 7 the default, and 0 a profile
        // made empty.
        int level;
    };
    // override > file > default > empty
    const Case cases[] = {{false, false, false, 0}, {false, true, false, 7}, {true, true, false, 2},
                          {true, false, false, 2},  {true, true, true, 9},   {false, false, true, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.file << c.defaults << c.override_);
        // A file from the case before would beat the default and spoil a case that expects none.
        std::filesystem::remove(File());
        if (c.file)
        {
            auto* written = Profile<LevelProfile>();
            written->level = 2;
            // Written without processors, because the asset of this test names no processing block
            // and the manager reads the file as plain text.
            DataIOUtility::SaveProfile(File().string(), *written);
        }
        std::string fields = c.defaults ? withDefault : "";
        // The comma goes in only when the default is there too, to keep the pasted JSON valid.
        if (c.override_) fields += (fields.empty() ? "" : ",") + withOverride;
        Ship(fields);
        // The loaded source and its run-time copy both go, so the rewritten file is read.
        if (DataManager::HasInstance()) resources().Destroy(DataManager::Instance());
        resources().Destroy(resources().Load<DataManager>("Norvale/SaveData/DataManager"));
        DataManager* manager = DataManager::Instance();
        auto* profile = manager->GetProfile<LevelProfile>();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->level, c.level);
        // Level 7 means a copy of the default, which must carry the keyed entries along with the
        // plain field.
        if (c.level == 7)
        {
            EXPECT_EQ(profile->ReadKeyedInt("k"), 1);
        }
        // Closed without saving. A manager disabled with its profile still loaded would save it,
        // here over the file that the next case has prepared.
        EXPECT_EQ(manager->CloseProfile(false), true);
    }
    // The authored default itself is never changed.
    EXPECT_EQ(resources().Load<LevelProfile>("Defaults/Default")->level, 7);
}

TEST_F(DataManagerFixture, AFileThatDoesNotReadHandsOutNothing)
{
    content.Write("Resources/Defaults/Default.asset",
                  R"({"type": "Tests.LevelProfile", "fields": {"level": 7}})");
    Ship(R"("defaultDataProfile": "Resources/Defaults/Default.asset")");
    // No processors are set, so even the last text, which begins like gzip, is read as plain text.
    // Each failed load leaves nothing loaded, so the next round reads the file again with the same
    // manager.
    for (std::string bad : {std::string(), std::string("\xEF\xBB\xBF"), std::string("{broken"),
                            std::string("\x1f\x8b garbage")})
    {
        WriteFile(File(), Engine::Bytes(bad.begin(), bad.end()));
        log.Clear();
        EXPECT_EQ(DataManager::Instance()->GetProfile<LevelProfile>(), nullptr);
        EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                                 "is unable to load a profile of type 'LevelProfile'. ERROR: "));
        EXPECT_EQ(ReadFile(File()), Engine::Bytes(bad.begin(), bad.end())); // not overwritten
        EXPECT_FALSE(DataManager::Instance()->HasLoadedProfile());
    }
}

TEST_F(DataManagerFixture, SavesDeletesAndTheirFailures)
{
    Ship(R"("processProfileSaves": false)");
    DataManager* manager = DataManager::Instance();
    EXPECT_FALSE(manager->SaveProfile());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                             "is unable to save the active profile as there is no active profile"));
    manager->GetProfile<DataProfile>();
    // With saving switched off the answer is true although nothing is written, as the next line
    // checks.
    EXPECT_TRUE(manager->SaveProfile());
    EXPECT_FALSE(std::filesystem::exists(File()));
    // The skipped save has made no folder either, so there is nothing to delete.
    EXPECT_FALSE(manager->DeleteProfileData()); // no folder: false, no log
    manager->processProfileSaves = true;

    auto failing = std::make_shared<Engine::FailingFileSystem>();
    DataIOUtility::SetFileSystem(failing);
    // The failing file system lets writes through until failWrites is set, so this save makes the
    // file that is deleted below.
    EXPECT_TRUE(manager->SaveProfile());
    failing->failWrites = true;
    log.Clear();
    // A close that cannot save must keep the profile loaded, or its changes would be lost.
    EXPECT_FALSE(manager->CloseProfile(true));
    EXPECT_TRUE(manager->HasLoadedProfile());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "while closing it. Profile was not closed"));
    failing->failWrites = false;
    EXPECT_TRUE(manager->DeleteProfileData());
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_TRUE(manager->DeleteProfileData()); // the folder is there, the file not
    // Deleting concerns the file alone; the profile in memory stays and could be saved again.
    EXPECT_TRUE(manager->HasLoadedProfile());
}

TEST_F(DataManagerFixture, GoingAwaySavesAndCloses)
{
    Ship();
    DataManager* manager = DataManager::Instance();
    DataProfile* profile = manager->GetProfile<DataProfile>();
    profile->WriteKey("a", 1);
    // Quit runs the manager's OnDisable, which saves and closes because saveActiveOnDestroy is on
    // by default; the test calls neither itself.
    world.Quit(); // assets are disabled at quit
    EXPECT_TRUE(std::filesystem::exists(File()));
    EXPECT_FALSE(profile->IsManaged());
}

TEST_F(DataManagerFixture, TheShippedSettingsEncryptAndCompress)
{
    // The test needs this variable to point at the source tree and stops here without it.
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // Set before the first Instance() call, so the manager comes from the project's own asset and
    // not from a test one.
    resources().SetContentRoot(std::filesystem::path(source) / "content");
    DataManager* manager = DataManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->processingBlock.Get(), nullptr);
    // The order matters as well as the number: processor 0 is the outer layer, so encryption has
    // to come before compression in the block.
    ASSERT_EQ(manager->processingBlock->processors.size(), 2u);
    auto* encryption = dynamic_cast<EncryptionProcessor*>(manager->processingBlock->processors[0].Get());
    ASSERT_NE(encryption, nullptr);
    // Only the lengths of the phrases are checked, 10 and 8. Other phrases would leave existing
    // save files unreadable, and a change that keeps the lengths is not noticed here.
    EXPECT_EQ(encryption->primaryKey.size(), 10u);
    EXPECT_EQ(encryption->secondaryKey.size(), 8u);
    EXPECT_NE(dynamic_cast<CompressionProcessor*>(manager->processingBlock->processors[1].Get()), nullptr);
    manager->GetProfile<DataProfile>()->WriteKey("coins", 250);
    EXPECT_TRUE(manager->SaveProfile());
    Engine::Bytes file = ReadFile(File());
    EXPECT_EQ(file.size() % 16, 0u);
    // AES(gzip(text)): decrypting by hand gives a gzip member.
    auto aes = std::make_shared<Engine::AesDecryptStream>(
        std::make_shared<Engine::MemoryInputStream>(file),
        Engine::AesKey::FromPhrases(encryption->primaryKey, encryption->secondaryKey));
    Engine::Bytes gz = aes->ReadToEnd();
    // Stops before the two index reads below if decrypting gave fewer than two bytes.
    ASSERT_GE(gz.size(), 2u);
    // A gzip member begins with the bytes 1f 8b, so finding them directly after decrypting proves
    // that compression is the inner layer.
    EXPECT_EQ(gz[0], 0x1f);
    EXPECT_EQ(gz[1], 0x8b);
    // Nothing of the phrases reaches the log.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find(encryption->primaryKey), std::string::npos);
}

} // namespace
} // namespace Norvale::SaveData
