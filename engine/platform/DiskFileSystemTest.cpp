/*
 * Runs DiskFileSystem against real files in a TestFolder made for each test. The cases cover a
 * round of writing, listing and deleting, the kind of error a failure gives, OpenReadIfFile's
 * agreement with FileExists, and a write dropped before Close. The two middle tests are tables: a
 * row holds a call or path with its expected outcome, and its name is printed when a check fails,
 * so a new case is a new row.
 */
#include "engine/platform/DiskFileSystem.h"

#include "engine/platform/FileSystemError.h"
#include "engine/platform/TestFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine
{
namespace
{

std::string Text(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

TEST(DiskFileSystem, WritesReadsListsAndDeletes)
{
    TestFolder dir;
    DiskFileSystem fs;
    auto folder = dir / "a" / "b";
    fs.CreateDirectory(folder);
    fs.CreateDirectory(folder); // again: fine
    EXPECT_TRUE(fs.DirectoryExists(folder));
    fs.WriteAll(folder / "one.data", Bytes{'h', 'i'});
    fs.WriteAll(folder / "two.data", Bytes{});
    fs.WriteAll(folder / "note.txt", Bytes{'x'});
    fs.WriteAll(folder / "one.data", Bytes{'n', 'e', 'w'}); // replaced
    EXPECT_EQ(Text(fs.ReadAll(folder / "one.data")), "new");
    // The pattern leaves note.txt out, and List sorts, so the order can be compared as it stands.
    EXPECT_EQ(fs.List(folder, "*.data"), (std::vector<std::string>{"one.data", "two.data"}));
    EXPECT_TRUE(fs.FileExists(folder / "two.data"));
    EXPECT_FALSE(fs.FileExists(folder)); // a folder is not a file
    fs.Delete(folder / "two.data");
    fs.Delete(folder / "two.data"); // missing: nothing to do
    EXPECT_FALSE(fs.FileExists(folder / "two.data"));
    // A leftover such as "one.data.tmp-12-0" would match "*" and show up here.
    EXPECT_EQ(fs.List(folder, "*"),
              (std::vector<std::string>{"note.txt", "one.data"})); // no temporaries left
}

TEST(DiskFileSystem, MissingFileAndMissingFolderAreTheirOwnErrors)
{
    TestFolder dir;
    DiskFileSystem fs;
    // Used below both as the parent of a path and as something standing where a folder is wanted.
    std::ofstream(dir / "plain") << "x";
    struct Case
    {
        const char* what;
        std::function<void()> call;
        int kind; // 0 file missing, 1 folder missing, 2 other
    };
    std::vector<Case> cases = {
        {"read of a missing file", [&] { fs.OpenRead(dir / "none"); }, 0},
        {"read in a missing folder", [&] { fs.OpenRead(dir / "nodir" / "f"); }, 1},
        {"read under a file", [&] { fs.OpenRead(dir / "plain" / "f"); }, 1},
        {"write in a missing folder", [&] { fs.OpenWrite(dir / "nodir" / "f"); }, 1},
        {"delete in a missing folder", [&] { fs.Delete(dir / "nodir" / "f"); }, 1},
        {"list of a missing folder", [&] { fs.List(dir / "nodir", "*"); }, 1},
        {"read of a folder", [&] { fs.OpenRead(dir.Path()); }, 2},
        {"folder where a file stands", [&] { fs.CreateDirectory(dir / "plain"); }, 2},
    };
    for (const Case& c : cases)
    {
        // Stays -1 when the call throws nothing, which matches no row and so fails the check.
        int kind = -1;
        // The two specific errors derive from FileSystemError, so they must be caught before it;
        // the other way round they would both come out as 2.
        try
        {
            c.call();
        }
        catch (const FileNotFoundError&)
        {
            kind = 0;
        }
        catch (const DirectoryNotFoundError&)
        {
            kind = 1;
        }
        catch (const FileSystemError&)
        {
            kind = 2;
        }
        EXPECT_EQ(kind, c.kind) << c.what;
    }
}

TEST(DiskFileSystem, OpenReadIfFileAnswersAsFileExistsThenOpenRead)
{
    TestFolder dir;
    DiskFileSystem fs;
    std::ofstream(dir / "plain") << "bytes";
    std::ofstream(dir / "empty");
    std::filesystem::create_symlink(dir / "plain", dir / "link");
    // The link itself exists but its target does not; stat follows it and finds no file.
    std::filesystem::create_symlink(dir / "gone", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0); // opened blocking, it would wait for a writer
    struct Case
    {
        const char* name;
        std::filesystem::path path;
        const char* text; // null: no file there
    };
    const Case cases[] = {
        {"a file", dir / "plain", "bytes"},
        {"an empty file", dir / "empty", ""},
        {"a link to a file", dir / "link", "bytes"},
        {"a missing file", dir / "none", nullptr},
        {"a file in a missing folder", dir / "nodir" / "f", nullptr},
        {"a path under a file", dir / "plain" / "f", nullptr},
        {"a folder", dir.Path(), nullptr},
        {"a dangling link", dir / "dangling", nullptr},
        {"a named pipe", dir / "pipe", nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(fs.FileExists(c.path), c.text != nullptr) << c.name;
        std::unique_ptr<InputStream> in = fs.OpenReadIfFile(c.path);
        // Ends the test if they differ: a stream where none is expected would go on to compare its
        // text with a null pointer.
        ASSERT_EQ(in != nullptr, c.text != nullptr) << c.name;
        if (in)
        {
            EXPECT_EQ(Text(in->ReadToEnd()), c.text) << c.name;
        }
    }
    // A file that is there but cannot be opened is an error, as OpenRead has it (root reads anyway).
    std::filesystem::permissions(dir / "plain", std::filesystem::perms::none);
    // stat needs no permission on the file itself, so FileExists still answers true, and the
    // failed open is thrown instead of giving null.
    if (::geteuid() != 0)
    {
        EXPECT_THROW(fs.OpenReadIfFile(dir / "plain"), FileSystemError);
    }
}

TEST(DiskFileSystem, AWriteNotClosedLeavesTheOldFile)
{
    TestFolder dir;
    DiskFileSystem fs;
    fs.WriteAll(dir / "save.data", Bytes{'o', 'l', 'd'});
    {
        auto out = fs.OpenWrite(dir / "save.data");
        out->Write(std::string_view("half of the new"));
        // dropped without Close: a failed save
    }
    // The half-written bytes went to a temporary, which the stream's destructor removed; the
    // target was not touched.
    EXPECT_EQ(Text(fs.ReadAll(dir / "save.data")), "old");
    EXPECT_EQ(fs.List(dir.Path(), "*"), std::vector<std::string>{"save.data"});
}

} // namespace
} // namespace Engine
