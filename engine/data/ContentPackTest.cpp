/*
 * Checks the pack reader against three sources: the pack made by the build, packs made by running
 * the packer on a folder, and packs built in memory and then damaged. The first two compare what
 * Find returns with the files on disk and count the entries, so both missing and extra ones show
 * up. The third writes each damaged pack to a file and compares the whole error text, which ties
 * these tests to the wording and to the order of the reader's checks.
 */
#include "engine/data/ContentPack.h"

#include "engine/platform/TestFolder.h"
#include "engine/testing/ContentPackFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <sys/stat.h>

namespace
{

using namespace Engine;
using Testing::PackBytes;
using Testing::PutLittleEndian;

// Opened as binary so that no byte is translated. An empty file puts the stringstream in a failed
// state, but str() still gives the empty string wanted.
std::string FileBytes(const std::filesystem::path& file)
{
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

// The build's pack holds every file of the shipped content, byte for byte, and nothing else.
TEST(ContentPackTest, TheBuildsPackHoldsEveryShippedFileAsItIs)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    // Stops the test here, since a path cannot be made from a null pointer.
    ASSERT_NE(source, nullptr) << "ctest sets TOKIS_SOURCE_DIR";
    std::string error;
    const std::shared_ptr<const ContentPack> pack = ContentPack::Open(TOKIS_CONTENT_PACK, error);
    ASSERT_NE(pack, nullptr) << error;
    const std::filesystem::path root = std::filesystem::path(source) / "content";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file()) continue;
        // generic_string separates with '/', the form in which the pack keeps its paths.
        const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
        SCOPED_TRACE(path);
        ++files;
        const std::optional<std::string_view> bytes = pack->Find(path);
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, FileBytes(entry.path()));
    }
    // With an empty or wrong folder the loop would prove nothing, and the test would say little.
    EXPECT_GT(files, 100u);
    // Each file was found above under its own path, so equal counts leave no room for an extra
    // entry.
    EXPECT_EQ(pack->size(), files);
}

// What the packer writes from a folder reads back as the folder's files: only regular ones, with
// '/'-separated paths relative to it, empty and binary files too.
TEST(ContentPackTest, ThePackersOutputReadsBackAsTheFoldersFiles)
{
    TestFolder folder;
    const std::filesystem::path content = folder / "content";
    // The cases that could go wrong: no bytes at all, bytes that are not text, a name outside
    // ASCII and a hidden file. The binary one is given its length of 5, because a string made from
    // the literal alone would end at its leading NUL.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"build.json", "{\"scenes\": []}\n"},
        {"Scenes/Empty.scene", ""},
        {"Resources/Deep/er/Binary.bytes", std::string("\0\x01\xff\r\n", 5)},
        {"Resources/Caf\xc3\xa9.txt", "caf\xc3\xa9"},
        {"Resources/.hidden", "h"},
    };
    for (const auto& [path, bytes] : files)
    {
        std::filesystem::create_directories((content / path).parent_path());
        Testing::WriteFile(content / path, bytes);
    }
    // This folder and the pipe below are named like content files, so only their kind can keep
    // them out of the pack.
    std::filesystem::create_directories(content / "Resources/EmptyFolder.asset");
    ASSERT_EQ(::mkfifo((content / "Scenes/Pipe.scene").c_str(), 0600), 0);

    // The pack is written beside the content folder, not in it, so it cannot become part of its
    // own input.
    const Testing::PackerRun run = Testing::RunPacker(content, folder / "out/content.pack");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    const std::shared_ptr<const ContentPack> pack = ContentPack::Open(folder / "out/content.pack", error);
    ASSERT_NE(pack, nullptr) << error;
    EXPECT_EQ(pack->size(), files.size());
    for (const auto& [path, bytes] : files)
    {
        SCOPED_TRACE(path);
        ASSERT_TRUE(pack->Find(path).has_value());
        EXPECT_EQ(*pack->Find(path), bytes);
    }
    // Besides the folder and the pipe, these are near misses: a path that is just a folder, a name
    // cut by one letter, a path starting at the wrong level and one that differs only in case.
    for (const char* absent : {"Resources/EmptyFolder.asset", "Scenes/Pipe.scene", "Scenes", "build.jso",
                               "content/build.json", "Resources/Deep/er/binary.bytes"})
        EXPECT_FALSE(pack->Find(absent).has_value()) << absent;
    // No partly written file may be left next to the finished pack.
    EXPECT_FALSE(std::filesystem::exists(folder / "out/content.pack.part"));

    // A file whose path the game could not read is refused by the packer, and nothing is written.
    Testing::WriteFile(content / "Resources/Back\\slash.txt", "x");
    const Testing::PackerRun refused = Testing::RunPacker(content, folder / "refused.pack");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("the path 'Resources/Back\\slash.txt' is not a plain content path"),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.pack"));
}

// A pack is outside input: every way it can be wrong is refused, naming the file and the problem.
TEST(ContentPackTest, BadPacksAreRefusedWithTheirProblem)
{
    TestFolder folder;
    const PackBytes good{{{"Scenes/A.scene", "scene"}, {"build.json", "{}"}}};
    const std::string goodBytes = good.Bytes();
    const std::size_t size = goodBytes.size();
    // The records' places in the good pack, used to aim the edits below. Record 2 would follow the
    // last one, so its place is the end of the index: 16 for the header, 20 + 14 and 20 + 10 for
    // the two records, 80 in all.
    const std::size_t first = good.RecordAt(0);
    const std::size_t indexEnd = good.RecordAt(2);
    using Edit = std::function<void(std::string&)>;
    // Makes an edit that replaces the whole pack with a well-formed one, so that the second path
    // is the one thing wrong. The path is captured by value because the edit outlives this call.
    auto withPath = [](std::string path)
    {
        return [path](std::string& bytes) {
            bytes = PackBytes{{{"Scenes/A.scene", "scene"}, {path, "x"}}}.Bytes();
        };
    };
    // `problem` is the part of the message after the file's name, which the loop adds.
    struct Case
    {
        const char* name;
        Edit edit;
        std::string problem;
    };
    // Edits aim at fixed places: version at 8, count at 12, and in a record the offset at 0, size
    // at 8 and path length at 16. The cut after 10 bytes of record 1 leaves 60 bytes, where (60 -
    // 16) / 20 = 2 entries still pass the count check, so the walk has to find it. In the overflow
    // case offset plus size comes to 2^64 + 1, which wraps to 1 and would pass a check that added
    // them.
    const Case cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, "is too short for a content pack: 0 bytes"},
        {"header cut", [](std::string& b) { b.resize(15); }, "is too short for a content pack: 15 bytes"},
        {"wrong magic", [](std::string& b) { b[0] = 'X'; }, "is not a content pack: wrong magic"},
        {"wrong version", [](std::string& b) { PutLittleEndian(b, 8, 2, 4); },
         "is of version 2, this game reads version 1"},
        {"more entries than the file holds", [](std::string& b) { PutLittleEndian(b, 12, 0xffffffff, 4); },
         fmt::format("has a truncated index: 4294967295 entries do not fit in {} bytes", size)},
        {"index cut in a record", [&](std::string& b) { b.resize(good.RecordAt(1) + 10); },
         "has a truncated index: entry 1 of 2 ends past the end of the file"},
        {"index cut in the last path",
         [&](std::string& b) { b.resize(good.RecordAt(1) + PackBytes::kRecord + 4); },
         "has a truncated index: entry 1 of 2 ends past the end of the file"},
        {"path length past the end", [&](std::string& b) { PutLittleEndian(b, first + 16, size, 4); },
         "has a truncated index: entry 0 of 2 ends past the end of the file"},
        {"offset past the end", [&](std::string& b) { PutLittleEndian(b, first, size + 1, 8); },
         fmt::format("has entry 0 ('Scenes/A.scene') with 5 bytes at offset {}, outside the file's data "
                     "(bytes {} to {})",
                     size + 1, indexEnd, size)},
        {"size past the end", [&](std::string& b) { PutLittleEndian(b, first + 8, size - indexEnd + 1, 8); },
         fmt::format("has entry 0 ('Scenes/A.scene') with {} bytes at offset {}, outside the file's data "
                     "(bytes {} to {})",
                     size - indexEnd + 1, indexEnd, indexEnd, size)},
        {"size overflowing the offset",
         [&](std::string& b)
         { PutLittleEndian(b, first + 8, std::numeric_limits<std::uint64_t>::max() - indexEnd + 2, 8); },
         fmt::format("has entry 0 ('Scenes/A.scene') with {} bytes at offset {}, outside the file's data "
                     "(bytes {} to {})",
                     std::numeric_limits<std::uint64_t>::max() - indexEnd + 2, indexEnd, indexEnd, size)},
        {"bytes inside the index", [&](std::string& b) { PutLittleEndian(b, first, 0, 8); },
         fmt::format("has entry 0 ('Scenes/A.scene') with 5 bytes at offset 0, outside the file's data "
                     "(bytes {} to {})",
                     indexEnd, size)},
        {"empty path", withPath(""), "has entry 1 with the path '', which is not a plain content path"},
        {"climbing path", withPath("../x"),
         "has entry 1 with the path '../x', which is not a plain content path"},
        {"dot part", withPath("a/./b"),
         "has entry 1 with the path 'a/./b', which is not a plain content path"},
        {"empty part", withPath("a//b"),
         "has entry 1 with the path 'a//b', which is not a plain content path"},
        {"folder path", withPath("a/"), "has entry 1 with the path 'a/', which is not a plain content path"},
        {"absolute path", withPath("/etc/passwd"),
         "has entry 1 with the path '/etc/passwd', which is not a plain content path"},
        {"backslash", withPath("a\\b"),
         "has entry 1 with the path 'a\\b', which is not a plain content path"},
        {"NUL", withPath(std::string("a\0b", 3)),
         "has entry 1 with the path 'a\\x00b', which is not a plain content path"},
        {"duplicate path", withPath("Scenes/A.scene"),
         "has the path 'Scenes/A.scene' twice (entries 0 and 1)"},
        // Every entry is checked before paths are matched: a bad one after a repeat is named.
        {"duplicate path before a bad one",
         [](std::string& b) {
             b = PackBytes{{{"Scenes/A.scene", "scene"}, {"Scenes/A.scene", "x"}, {"../x", "y"}}}.Bytes();
         },
         "has entry 2 with the path '../x', which is not a plain content path"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so the edits do not add up.
        std::string bytes = goodBytes;
        c.edit(bytes);
        const std::filesystem::path file = folder / "bad.pack";
        Testing::WriteFile(file, bytes);
        std::string error;
        EXPECT_EQ(ContentPack::Open(file, error), nullptr);
        // Compared whole, so a pack refused for some other reason fails the case.
        EXPECT_EQ(error, "content pack '" + file.string() + "' " + c.problem);
    }

    // Files that are no pack at all.
    std::string error;
    EXPECT_EQ(ContentPack::Open(folder / "missing.pack", error), nullptr);
    EXPECT_EQ(error, "content pack '" + (folder / "missing.pack").string() +
                         "' cannot be opened: No such file or directory");
    // A folder can be opened for reading on Linux; it is the fstat check that refuses it.
    EXPECT_EQ(ContentPack::Open(folder.Path(), error), nullptr);
    EXPECT_EQ(error, "content pack '" + folder.Path().string() + "' is not a regular file");

    // The good one and an empty one read.
    Testing::WriteFile(folder / "good.pack", goodBytes);
    const std::shared_ptr<const ContentPack> pack = ContentPack::Open(folder / "good.pack", error);
    ASSERT_NE(pack, nullptr) << error;
    EXPECT_EQ(pack->Find("Scenes/A.scene"), "scene");
    EXPECT_EQ(pack->Find("build.json"), "{}");
    EXPECT_EQ(pack->Find("Scenes/B.scene"), std::nullopt);
    // A header with a count of 0 is a valid pack. Its table still has its 16 free slots, so the
    // Find below ends at the first one.
    Testing::WriteFile(folder / "none.pack", PackBytes{}.Bytes());
    const std::shared_ptr<const ContentPack> none = ContentPack::Open(folder / "none.pack", error);
    ASSERT_NE(none, nullptr) << error;
    EXPECT_EQ(none->size(), 0u);
    EXPECT_EQ(none->Find("build.json"), std::nullopt);
}

} // namespace
