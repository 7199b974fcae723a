/*
 * Checks the save-file format and the failure behaviour of DataIOUtility, on streams in memory and
 * on real files. The fixture builds one example profile, saves it to bytes and loads bytes back;
 * the tests vary the processor block, damage the input, or put in a failing serialiser or file
 * system. The exact-byte checks compare with stored vectors, which ties them to the example's
 * keys, values and order. Serialiser and file system are set on DataIOUtility itself and not
 * passed per call, so replacing one affects the saves that follow until it is set again.
 */
#include "utility/savedata/DataIOUtility.h"

#include "engine/platform/AesStream.h"
#include "engine/platform/GzipStream.h"
#include "engine/testing/FailingFileSystem.h"
#include "utility/savedata/ProfileSerialiserException.h"
#include "utility/testing/SaveDataWorld.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Norvale::SaveData
{
namespace
{

struct DataIOUtilityFixture : ::testing::Test, Testing::SaveDataWorld
{
    // The stored vectors hold exactly these four entries in this order. Changing a key, a value or
    // the order means making profile.json and the files derived from it anew, and ExpectExample
    // has to follow.
    DataProfile* Example()
    {
        DataProfile* p = Profile();
        p->WriteKey("coins", 250);
        p->WriteKey("volume", 0.5f);
        p->WriteKey("name", "Ann");
        p->WriteKey("muted", false);
        return p;
    }
    // The bytes are taken only after SaveProfile has returned, when the layers have written their
    // last blocks and trailers to `out`; taken earlier, an encrypted or compressed text could be
    // cut short.
    Engine::Bytes SaveToBytes(DataProfile& profile, const DataProcessingBlock* block)
    {
        auto out = std::make_shared<Engine::MemoryOutputStream>();
        DataIOUtility::SaveProfile(out, profile, block);
        return out->bytes();
    }
    // Asks for the plain DataProfile class; a test of a subclass has to call LoadProfile itself,
    // as ASubclassKeepsItsFields does.
    DataProfile* LoadBytes(const Engine::Bytes& bytes, const DataProcessingBlock* block)
    {
        return DataIOUtility::LoadProfile(std::make_shared<Engine::MemoryInputStream>(bytes),
                                          DataProfileType::DATA_PROFILE_TYPE(), block);
    }
    // The ASSERT returns from this helper only, so on null the calling test goes on after a
    // recorded failure. For `muted` just the key's presence is checked, not that its value is
    // false.
    static void ExpectExample(DataProfile* p)
    {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->ReadKeyedInt("coins"), 250);
        EXPECT_EQ(p->ReadKeyedFloat("volume"), 0.5f);
        EXPECT_EQ(p->ReadKeyedString("name"), "Ann");
        EXPECT_TRUE(p->ContainsKey("muted"));
    }
};

TEST_F(DataIOUtilityFixture, AnEmptyProfileWithoutProcessorsIsTheMarkAndTheJson)
{
    // The mark is 3 bytes and the JSON 16, so an empty profile makes a 19-byte file.
    std::string expected = "\xEF\xBB\xBF{\"keyedData\":[]}";
    EXPECT_EQ(SaveToBytes(*Profile(), nullptr), Engine::Bytes(expected.begin(), expected.end()));
    // An empty block must act like no block: plain text, byte for byte.
    EXPECT_EQ(SaveToBytes(*Example(), Block({})), Vector("profile.json"));
}

// The vectors were made with the gzip and openssl command-line tools (tests/data/savedata/README.md).
TEST_F(DataIOUtilityFixture, KnownAnswersOfTheCommandLineTools)
{
    // Encryption is compared byte for byte, as equal text and phrases give equal cipher text. The
    // compressed vectors are only loaded, because another gzip may pack the same text differently.
    EXPECT_EQ(SaveToBytes(*Example(), Block({Encryption()})), Vector("profile.enc"));
    // Encryption stands first in the block and is thus the outer layer: the file is decrypted,
    // then unpacked.
    ExpectExample(LoadBytes(Vector("profile.enc-gz"), Block({Encryption(), Compression()})));
    ExpectExample(LoadBytes(Vector("profile.json.gz"), Block({Compression()})));
    ExpectExample(LoadBytes(Vector("profile.enc"), Block({Encryption()})));
    // Our own gzip differs from the tool's in its header, but the tool reads it back.
    Engine::Bytes ours = SaveToBytes(*Example(), Block({Compression()}));
    EXPECT_EQ(Engine::GzipDecompress(ours), Vector("profile.json"));
    // No padding: a text of whole blocks encrypts as the tool does with -nopad.
    auto out = std::make_shared<Engine::MemoryOutputStream>();
    {
        Engine::AesEncryptStream aes(out, Engine::AesKey::FromPhrases("Tallowmere", "Brackfen"),
                                     Engine::PaddingMode::None);
        aes.Write(Vector("block64.bin"));
        aes.Close();
    }
    EXPECT_EQ(out->bytes(), Vector("block64.enc-nopad"));
}

TEST_F(DataIOUtilityFixture, ProcessorOrdersRoundTripOnlyAsWritten)
{
    DataProfile* p = Example();
    // Both orders are valid but not interchangeable. `both` is AES(gzip(T)), so a block starting
    // with Compression hands cipher text to the gzip reader; `reversed` is gzip(AES(T)), so a
    // block starting with Encryption tries to decrypt a gzip file. Which layer notices is left
    // open, hence ANY_THROW.
    Engine::Bytes both = SaveToBytes(*p, Block({Encryption(), Compression()}));
    ExpectExample(LoadBytes(both, Block({Encryption(), Compression()})));
    EXPECT_ANY_THROW(LoadBytes(both, Block({Compression(), Encryption()})));
    Engine::Bytes reversed = SaveToBytes(*p, Block({Compression(), Encryption()}));
    ExpectExample(LoadBytes(reversed, Block({Compression(), Encryption()})));
    EXPECT_ANY_THROW(LoadBytes(reversed, Block({Encryption(), Compression()})));
    // The vector is fixed by the secondary phrase: the same profile gives the same file.
    EXPECT_EQ(both, SaveToBytes(*p, Block({Encryption(), Compression()})));
    EXPECT_ANY_THROW(LoadBytes(both, Block({Encryption(2, "Wrongphrase"), Compression()})));
}

// Zeros stay after the text on decrypting; the JSON reader stops at the first zero byte.
TEST_F(DataIOUtilityFixture, EveryPaddingModeRoundTrips)
{
    // Mode 1 is no padding and needs a text of fitting length; modes 2 to 5 fill the last block
    // themselves.
    for (int padding = 1; padding <= 5; ++padding)
    {
        SCOPED_TRACE(padding);
        DataProfile* p = Example();
        if (padding == 1)
        {
            // Without padding the text must fill whole blocks, so pad the profile's own text to fit.
            p->WriteKey("fill", "");
            // Measured without a block, this is the length the cipher will be given, mark
            // included. Each x adds one byte, so at most 15 rounds are needed: a text of 125 bytes
            // takes three to reach 128.
            while (SaveToBytes(*p, nullptr).size() % 16 != 0)
                p->WriteKey("fill", p->ReadKeyedString("fill") + "x");
        }
        Engine::Bytes file = SaveToBytes(*p, Block({Encryption(padding)}));
        // AES works on 16-byte blocks, so this holds whatever the padding.
        EXPECT_EQ(file.size() % 16, 0u);
        ExpectExample(LoadBytes(file, Block({Encryption(padding)})));
    }
}

TEST_F(DataIOUtilityFixture, BadFilesFailWithTheirErrors)
{
    const ProfileClass& cls = DataProfileType::DATA_PROFILE_TYPE();
    auto load = [&](std::string bytes, std::vector<DataProcessorBase*> processors) {
        DataIOUtility::LoadProfile(std::make_shared<Engine::MemoryInputStream>(bytes), cls,
                                   Block(processors));
    };
    const char* serialiserError =
        "Unable to deserialise data for profile of type 'Norvale.SaveData.DataProfile' "
        "via the serialiser interface 'Norvale.SaveData.EngineJsonProfileSerialiser'";
    // Three texts with no JSON in them: nothing, white space, and the mark alone. The serialiser
    // refuses these itself, so they give its exception and not a JsonError.
    for (std::string text : {std::string(), std::string(" \n\t"), std::string("\xEF\xBB\xBF")})
    {
        try
        {
            load(text, {});
            // Without this line a load that wrongly succeeds would pass, as the message is checked
            // only in the catch.
            ADD_FAILURE() << "loaded";
        }
        catch (const ProfileSerialiserException& e)
        {
            EXPECT_STREQ(e.what(), serialiserError);
        }
    }
    // Here there is JSON, but it is cut short or has a number where the list belongs, so the JSON
    // reader's own error comes through.
    EXPECT_THROW(load("{\"keyedData\":[", {}), Engine::Json::JsonError);
    EXPECT_THROW(load("{\"keyedData\":5}", {}), Engine::Json::JsonError);
    EXPECT_THROW(load("not gzip at all", {Compression()}), Engine::GzipError);
    // A length of 15 bytes is no whole block and fails as such; 32 bytes are two blocks and fail
    // only on the padding found after decrypting.
    EXPECT_THROW(load(std::string(15, 'x'), {Encryption()}), Engine::CryptoError);
    EXPECT_THROW(load(std::string(32, 'x'), {Encryption()}), Engine::CryptoError);
    // A class that is not a creatable profile class reads nothing.
    ProfileClass nothing;
    // A default-made class gives null and not an exception, so callers have to check for it.
    EXPECT_EQ(
        DataIOUtility::LoadProfile(std::make_shared<Engine::MemoryInputStream>(std::string("{}")), nothing),
        nullptr);
}

TEST_F(DataIOUtilityFixture, DecompressedSizeIsCapped)
{
    DataProfile* p = Profile();
    p->WriteKey("big", std::string(64 * 1024, 'a')); // compresses to a few hundred bytes
    Engine::Bytes file = SaveToBytes(*p, Block({Compression()}));
    EXPECT_LT(file.size(), 1024u);
    CompressionProcessor* tight = Compression();
    // Half of the text's 65536 bytes, so unpacking must stop with an error and not hand on a
    // shortened text. The same file loads below under the default limit of 8388608 bytes.
    tight->maxDecompressedBytes = 32 * 1024;
    EXPECT_THROW(LoadBytes(file, Block({tight})), Engine::StreamError);
    EXPECT_NE(LoadBytes(file, Block({Compression()})), nullptr);
    EXPECT_EQ(Compression()->maxDecompressedBytes, 8 * 1024 * 1024);
}

TEST_F(DataIOUtilityFixture, AFailedSaveKeepsTheEarlierFile)
{
    const std::string path = (data / "SaveData/default.data").string();
    DataProfile* p = Example();
    // A good file comes first; each failure below must leave exactly these bytes.
    DataIOUtility::SaveProfile(path, *p, Block({Encryption(), Compression()}));
    Engine::Bytes before = ReadFile(path);

    // A serialiser that refuses: nothing reaches the file, though every layer was closed.
    struct Refusing : EngineJsonProfileSerialiser
    {
        // A blank text counts as a refusal: SaveProfile turns it into ProfileSerialiserException,
        // though this override throws nothing itself.
        std::string GetProfileJSON(DataProfile&) override { return " "; }
    };
    DataIOUtility::SetProfileSerialiser(std::make_shared<Refusing>());
    EXPECT_THROW(DataIOUtility::SaveProfile(path, *p, Block({Encryption(), Compression()})),
                 ProfileSerialiserException);
    // Back to the default serialiser; otherwise the later saves would fail for this reason and not
    // for the ones they test.
    DataIOUtility::SetProfileSerialiser(nullptr);
    EXPECT_EQ(ReadFile(path), before);

    // A text that cannot be padded away (no padding, not whole blocks) fails at the last block.
    p->WriteKey("odd", "x");
    // Depends on the example's length: with `odd` added the text must not come to a multiple of
    // 16, or this save succeeds. Check it when changing Example.
    EXPECT_THROW(DataIOUtility::SaveProfile(path, *p, Block({Encryption(1)})), Engine::CryptoError);
    EXPECT_EQ(ReadFile(path), before);

    auto failing = std::make_shared<Engine::FailingFileSystem>();
    failing->failWrites = true;
    DataIOUtility::SetFileSystem(failing);
    // No block here, so no layer can fail and the error is the file system's own.
    EXPECT_THROW(DataIOUtility::SaveProfile(path, *p, nullptr), Engine::FileSystemError);
    EXPECT_EQ(ReadFile(path), before);
    // The one entry is the old save; a second would be a temporary file left behind by one of the
    // failed saves.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "SaveData"), {}), 1);
}

// A child process saves a growing profile over and over and is killed at a random instant; the
// file left behind is always a whole save, never a truncated one.
TEST_F(DataIOUtilityFixture, KillsDuringSavesLeaveTheOldOrTheNewFile)
{
    const std::filesystem::path path = data / "SaveData/default.data";
    const DataProcessingBlock* block = Block({Encryption(), Compression()});
    DataProfile* profile = Profile();
    // The fixed seed repeats the delays but not the exact point of the kill, which still depends
    // on the scheduler.
    std::mt19937 random(17);
    const int rounds = 60;
    for (int round = 0; round < rounds; ++round)
    {
        // The child says when a save of this round has ended, so the kill lands in a later save
        // whatever the disk's speed: the file must then hold this round, old save or new.
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        // The child writes to its own copy of the profile. The parent's stays empty, so each round
        // starts afresh and its file grows again.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(saved[0]);
            // The loop has no end of its own: the child saves until the parent kills it or the
            // pipe write fails. _exit then leaves without running the test runner's exit handlers
            // in a second process.
            for (int i = 0;; ++i)
            {
                profile->WriteKey("round", round);
                profile->WriteKey("save", i);
                // The key cycles through 64 names and the text is 2000 to 6999 long, so the size
                // differs from save to save: save 70 sets pad6 to 2070 letters.
                profile->WriteKey("pad" + std::to_string(i % 64), std::string(2000 + i % 5000, 'x'));
                DataIOUtility::SaveProfile(path.string(), *profile, block);
                if (i == 0 && ::write(saved[1], "s", 1) != 1) ::_exit(1);
            }
        }
        ::close(saved[1]);
        // Waits up to 30 seconds for the child's byte. The parent has closed its own write end, so
        // a child that dies early shows as a hang-up and ends the wait at once. poll returns 1 for
        // that too; the WIFSIGNALED check below catches a child that left by _exit.
        pollfd first{saved[0], POLLIN, 0};
        const bool signalled = ::poll(&first, 1, 30000) == 1;
        ::usleep(random() % 30000);
        ::kill(child, SIGKILL);
        ::close(saved[0]);
        // Waiting for the child before the assertions means that nobody is writing when the file
        // is read, and that an early return leaves no process behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(signalled) << "the child's first save of round " << round << " did not end";
        ASSERT_TRUE(WIFSIGNALED(status));
        DataProfile* back =
            DataIOUtility::LoadProfile(path.string(), DataProfileType::DATA_PROFILE_TYPE(), block);
        ASSERT_NE(back, nullptr);
        // If the kill hits save 3 of round 5, the file holds save 2 or save 3, and both say round
        // 5. A result of -1 would mean that the key is missing.
        EXPECT_EQ(back->ReadKeyedInt("round", -1), round);
    }
}

TEST_F(DataIOUtilityFixture, MissingFileAndFolderAreTheirOwnErrors)
{
    const ProfileClass& cls = DataProfileType::DATA_PROFILE_TYPE();
    // The folder `nowhere` does not exist, whereas `data` does and lacks only the file.
    EXPECT_THROW(DataIOUtility::LoadProfile((data / "nowhere/x.data").string(), cls),
                 Engine::DirectoryNotFoundError);
    EXPECT_THROW(DataIOUtility::LoadProfile((data / "x.data").string(), cls), Engine::FileNotFoundError);
}

TEST_F(DataIOUtilityFixture, StoragePathsAndClones)
{
    const std::string root = data.Path().string();
    // The sub-folder may end in a slash or not, or be empty, and the separator still appears once.
    // An absolute one replaces the data folder altogether, as the last case shows.
    EXPECT_EQ(DataIOUtility::GetStoragePath("default", "data", "SaveData/"), root + "/SaveData/default.data");
    EXPECT_EQ(DataIOUtility::GetStoragePath("a", "b", "Save\\Sub\\"), root + "/Save/Sub/a.b");
    EXPECT_EQ(DataIOUtility::GetStoragePath("a", "b", ""), root + "/a.b");
    EXPECT_EQ(DataIOUtility::GetStoragePath("a", "b", "/abs"), "/abs/a.b");

    auto* level = Profile<Testing::LevelProfile>();
    level->level = 4;
    level->SetName("base");
    DataProfile* copy = nullptr;
    // Asked for as the base class, the copy still keeps its own type and fields.
    EXPECT_TRUE(DataIOUtility::CloneProfileFromBase(level, DataProfileType::DATA_PROFILE_TYPE(), copy));
    ASSERT_NE(dynamic_cast<Testing::LevelProfile*>(copy), nullptr);
    EXPECT_EQ(static_cast<Testing::LevelProfile*>(copy)->level, 4);
    EXPECT_NE(copy, level);
    // `copy` still points at the first clone here, so the null below shows that a refusal clears
    // the out parameter.
    EXPECT_FALSE(
        DataIOUtility::CloneProfileFromBase(level, ProfileClass::Require<Testing::OtherProfile>(), copy));
    EXPECT_EQ(copy, nullptr);
    EXPECT_TRUE(log.Contains(
        Engine::LogKind::Error,
        "DataIOUtility is unable to clone the base profile 'base (Tests.LevelProfile)' for use as "
        "type 'OtherProfile' as they are non-compatible"));
}

TEST_F(DataIOUtilityFixture, ASubclassKeepsItsFields)
{
    auto* level = Profile<Testing::LevelProfile>();
    level->level = 9;
    level->WriteKey("k", 1);
    auto bytes = SaveToBytes(*level, nullptr);
    // Skips the 3 bytes of the mark. The inherited keyed data comes first, then the subclass's own
    // field.
    EXPECT_EQ(std::string(bytes.begin() + 3, bytes.end()),
              R"({"keyedData":[{"key":"k","type":0,"data":"1"}],"level":9})");
    auto* back = static_cast<Testing::LevelProfile*>(DataIOUtility::LoadProfile(
        std::make_shared<Engine::MemoryInputStream>(bytes), ProfileClass::Require<Testing::LevelProfile>()));
    EXPECT_EQ(back->level, 9);
    EXPECT_EQ(back->ReadKeyedInt("k"), 1);
}

} // namespace
} // namespace Norvale::SaveData
