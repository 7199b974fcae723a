// What only the SQLite store has: damaged files, failing writes, and surviving a killed process.

#include "engine/platform/SqliteLocalStore.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalStoreError.h"
#include "engine/platform/TestFolder.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Engine
{
namespace
{

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

fs::path Suffixed(const fs::path& file, const std::string& suffix)
{
    fs::path out = file;
    out += suffix;
    return out;
}

class SqliteLocalStoreTest : public ::testing::Test
{
public:
    TestFolder folder;
    fs::path file = folder / "store.db";

    // A real store file, closed, big enough to span many pages.
    void MakeRealStore()
    {
        SqliteLocalStore store(file);
        for (int i = 0; i < 200; ++i)
            store.SetString("key" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26)));
    }

    // After a damaged file was moved aside: the error line names both paths, the bytes are kept
    // there, and the fresh store starts empty, takes writes and keeps them.
    void ExpectMovedAside(const LogCapture& log, SqliteLocalStore& store, const std::string& damagedBytes,
                          const fs::path& aside)
    {
        EXPECT_EQ(1, log.Count(LogKind::Error));
        EXPECT_TRUE(log.Contains(LogKind::Error, file.string())) << "the error line names the damaged file";
        EXPECT_TRUE(log.Contains(LogKind::Error, aside.string())) << "the error line names where it went";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(damagedBytes, ReadAll(aside));
        EXPECT_FALSE(store.HasKey("key0"));
        store.SetInt("fresh", 1);
    }
};

struct Damage
{
    const char* name;
    std::function<void(SqliteLocalStoreTest&)> make;
};

TEST_F(SqliteLocalStoreTest, DamagedFileIsMovedAsideAndAFreshStoreOpens)
{
    const Damage damages[] = {
        {"garbage text", [](SqliteLocalStoreTest& t) { WriteAll(t.file, std::string(5000, 'g')); }},
        {"a few bytes", [](SqliteLocalStoreTest& t) { WriteAll(t.file, "SQLite"); }},
        {"truncated real database",
         [](SqliteLocalStoreTest& t)
         {
             t.MakeRealStore();
             fs::resize_file(t.file, fs::file_size(t.file) / 2);
         }},
        {"truncated mid-page",
         [](SqliteLocalStoreTest& t)
         {
             t.MakeRealStore();
             fs::resize_file(t.file, fs::file_size(t.file) / 2 + 1000);
         }},
        {"overwritten pages",
         [](SqliteLocalStoreTest& t)
         {
             t.MakeRealStore();
             std::string bytes = ReadAll(t.file);
             std::fill(bytes.begin() + 4096 * 2, bytes.begin() + 4096 * 8, '\x5a');
             WriteAll(t.file, bytes);
         }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        damage.make(*this);
        const std::string damagedBytes = ReadAll(file);
        {
            LogCapture log;
            SqliteLocalStore store(file);
            ExpectMovedAside(log, store, damagedBytes, Suffixed(file, ".corrupt-1"));
        }
        LogCapture log;
        SqliteLocalStore reopened(file);
        EXPECT_EQ(1, reopened.GetInt("fresh"));
        EXPECT_EQ(0, log.Count(LogKind::Error));
    }
}

TEST_F(SqliteLocalStoreTest, CompanionFilesMoveAlongAndNamesAreNotReused)
{
    WriteAll(file, "not a database, first");
    WriteAll(Suffixed(file, "-wal"), "stale log");
    WriteAll(Suffixed(file, "-shm"), "stale index");
    {
        LogCapture log;
        SqliteLocalStore store(file);
        ExpectMovedAside(log, store, "not a database, first", Suffixed(file, ".corrupt-1"));
    }
    EXPECT_EQ("stale log", ReadAll(Suffixed(file, ".corrupt-1-wal")));
    EXPECT_EQ("stale index", ReadAll(Suffixed(file, ".corrupt-1-shm")));

    WriteAll(file, "not a database, second");
    LogCapture log;
    SqliteLocalStore store(file);
    ExpectMovedAside(log, store, "not a database, second", Suffixed(file, ".corrupt-2"));
    EXPECT_EQ("not a database, first", ReadAll(Suffixed(file, ".corrupt-1")));
}

// A database whose pages are damaged while its last writes still sit in the -wal file: that log must
// go aside with it, not be checkpointed into the damaged file and deleted.
TEST_F(SqliteLocalStoreTest, WriteAheadLogOfADamagedDatabaseIsKept)
{
    MakeRealStore();
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "UPDATE kv SET value = 'in the log' WHERE key = 'key1'", nullptr,
                                      nullptr, nullptr));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    const std::string log = ReadAll(Suffixed(file, "-wal"));
    ASSERT_NE(std::string::npos, log.find("in the log"));
    std::string bytes = ReadAll(file);
    std::fill(bytes.begin() + 4096 * 2, bytes.begin() + 4096 * 8, '\x5a');
    WriteAll(file, bytes);

    LogCapture capture;
    SqliteLocalStore store(file);
    ExpectMovedAside(capture, store, bytes, Suffixed(file, ".corrupt-1"));
    EXPECT_EQ(log, ReadAll(Suffixed(file, ".corrupt-1-wal")));
}

// A sound store that cannot be opened for a reason outside its bytes (here its log's name is taken
// by a folder) must stay where it is with everything in it: moving it aside would start the player
// over for a fault that someone can mend.
TEST_F(SqliteLocalStoreTest, SoundStoreThatCannotOpenIsLeftInPlaceAndThrows)
{
    MakeRealStore();
    const std::string bytes = ReadAll(file);
    fs::create_directory(Suffixed(file, "-wal"));
    {
        LogCapture log;
        EXPECT_THROW(SqliteLocalStore{file}, LocalStoreError);
        EXPECT_EQ(1, log.Count(LogKind::Error));
        EXPECT_TRUE(log.Contains(LogKind::Error, file.string()));
    }
    EXPECT_FALSE(fs::exists(Suffixed(file, ".corrupt-1")));
    EXPECT_TRUE(bytes == ReadAll(file)) << "the store's bytes are untouched";

    fs::remove(Suffixed(file, "-wal"));
    SqliteLocalStore store(file);
    EXPECT_TRUE(store.HasKey("key0"));
}

TEST_F(SqliteLocalStoreTest, OpeningWhereNoStoreCanBeMadeThrows)
{
    WriteAll(folder / "plain-file", "x");
    LogCapture log;
    EXPECT_THROW(SqliteLocalStore(folder / "plain-file" / "store.db"), LocalStoreError);
    EXPECT_EQ(1, log.Count(LogKind::Error));
}

// Another connection holding the write lock makes every write fail; the store must say so, keep the
// old value, and work again once the lock is gone.
TEST_F(SqliteLocalStoreTest, FailedWritesThrowAndAreLogged)
{
    SqliteLocalStore store(file);
    store.SetInt("a", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));

    const std::pair<const char*, std::function<void()>> writes[] = {
        {"SetInt", [&] { store.SetInt("a", 2); }},         {"SetFloat", [&] { store.SetFloat("a", 2.0f); }},
        {"SetString", [&] { store.SetString("a", "2"); }}, {"DeleteKey", [&] { store.DeleteKey("a"); }},
        {"DeleteAll", [&] { store.DeleteAll(); }},
    };
    for (const auto& [name, write] : writes)
    {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_THROW(write(), LocalStoreError);
        EXPECT_EQ(1, log.Count(LogKind::Error));
        EXPECT_TRUE(log.Contains(LogKind::Error, file.string()));
        EXPECT_EQ(1, store.GetInt("a")) << "reads still work while another writer holds the lock";
    }

    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr));
    sqlite3_close(other);
    EXPECT_EQ(1, store.GetInt("a"));
    store.SetInt("a", 3);
    EXPECT_EQ(3, store.GetInt("a"));
}

// The value written for index i, cycling through the three types and sizes up to a few pages.
void WriteValue(ILocalStore& store, int i)
{
    const std::string key = "k" + std::to_string(i);
    switch (i % 3)
    {
    case 0:
        store.SetInt(key, i * 7);
        break;
    case 1:
        store.SetFloat(key, static_cast<float>(i) * 0.25f);
        break;
    default:
        store.SetString(key, std::string(static_cast<std::size_t>(i * 131 % 9000), 'p') + std::to_string(i));
    }
}

void ExpectValue(ILocalStore& store, int i)
{
    const std::string key = "k" + std::to_string(i);
    switch (i % 3)
    {
    case 0:
        EXPECT_EQ(i * 7, store.GetInt(key, -1)) << key;
        break;
    case 1:
        EXPECT_EQ(static_cast<float>(i) * 0.25f, store.GetFloat(key, -1.0f)) << key;
        break;
    default:
        EXPECT_EQ(std::string(static_cast<std::size_t>(i * 131 % 9000), 'p') + std::to_string(i),
                  store.GetString(key, "missing"))
            << key;
    }
}

// A child process writes key after key and reports each write as soon as the call returns; it is
// killed mid-stream. Every write it reported must be in the reopened store, and the one it was in the
// middle of is either wholly there or absent.
TEST_F(SqliteLocalStoreTest, AcknowledgedWritesSurviveAKilledProcess)
{
    const int killAfter[] = {20, 90, 250};
    int next = 0;
    std::vector<int> acknowledged;
    for (int round : killAfter)
    {
        SCOPED_TRACE("killed after " + std::to_string(round) + " writes");
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        const int first = next;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(fds[0]);
            try
            {
                SqliteLocalStore store(file);
                for (int i = first; i < first + 100000; ++i)
                {
                    WriteValue(store, i);
                    if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
                }
            }
            catch (...)
            {
                _exit(2);
            }
            _exit(0);
        }
        close(fds[1]);

        int seen = 0;
        int index = 0;
        while (read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index))
        {
            ASSERT_EQ(first + seen, index) << "acknowledgements arrive in order";
            acknowledged.push_back(index);
            if (++seen == round) kill(child, SIGKILL);
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own, status " << status;
        ASSERT_GE(seen, round);

        LogCapture log;
        SqliteLocalStore store(file);
        EXPECT_EQ(0, log.Count(LogKind::Error)) << "the store opens without being moved aside";
        for (int i : acknowledged)
            ExpectValue(store, i);
        const int inFlight = first + seen;
        if (store.HasKey("k" + std::to_string(inFlight))) ExpectValue(store, inFlight);
        next = inFlight + 1;
    }
}

} // namespace
} // namespace Engine
