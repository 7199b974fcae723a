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
#include <map>
#include <optional>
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
    std::map<int, std::string> changedValues; // real-store values a test changed after making it

    static std::string RealStoreValue(int i) { return std::string(1000, static_cast<char>('a' + i % 26)); }

    // A real store file, closed, big enough to span many pages; on its own, without the log the
    // close keeps (which would mend damage to pages it still holds).
    void MakeRealStore()
    {
        {
            SqliteLocalStore store(file);
            for (int i = 0; i < 200; ++i)
                store.SetString("key" + std::to_string(i), RealStoreValue(i));
        }
        fs::remove(Suffixed(file, "-wal"));
        fs::remove(Suffixed(file, "-shm"));
    }

    // After a damaged file was moved aside: the error line names both paths, the bytes are kept
    // there, and the fresh store holds only values salvaged as they were, takes writes and keeps them.
    void ExpectMovedAside(const LogCapture& log, SqliteLocalStore& store, const std::string& damagedBytes,
                          const fs::path& aside)
    {
        EXPECT_EQ(1, log.Count(LogKind::Error));
        EXPECT_TRUE(log.Contains(LogKind::Error, file.string())) << "the error line names the damaged file";
        EXPECT_TRUE(log.Contains(LogKind::Error, aside.string())) << "the error line names where it went";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(damagedBytes, ReadAll(aside));
        for (int i = 0; i < 200; ++i)
        {
            const std::string key = "key" + std::to_string(i);
            if (!store.HasKey(key)) continue;
            auto changed = changedValues.find(i);
            EXPECT_EQ(changed == changedValues.end() ? RealStoreValue(i) : changed->second,
                      store.GetString(key));
        }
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

    changedValues[1] = "in the log";
    LogCapture capture;
    SqliteLocalStore store(file);
    EXPECT_EQ("in the log", store.GetString("key1")) << "the last write is salvaged from the log";
    EXPECT_EQ(RealStoreValue(0), store.GetString("key0")) << "rows before the damaged pages are salvaged";
    EXPECT_TRUE(capture.Contains(LogKind::Error, "values salvaged"));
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
    fs::remove(Suffixed(file, "-wal")); // kept by the clean close, and empty of commits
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

namespace Engine
{
namespace
{

// A store like the game's after a few runs: the save record, part and puzzle flags, a float.
const std::string gameRecord =
    R"({"currentPartIndex":3,"currentUnlockedPartIndex":3,"isGameSoundEnabled":true,"isHapticEnabled":true,)"
    R"("playerCoins":40,"playerGiftProgress":12.5,"isPlayerFirstGiftClaimed":false,"gameStoreSaveData":)"
    R"({"storeItemStates":[]},"airportSaveData":{"equipedObjectsIds":[],"equipedColorId":"none"},)"
    R"("gameSkinsSaveData":{"charactersInventories":[]},"ftueSaveData":{"hasVisitedMainMenu":true}})";

std::vector<std::string> GameFlagKeys()
{
    std::vector<std::string> keys;
    for (int part = 0; part < 3; ++part)
    {
        keys.push_back("part" + std::string(31, '0') + std::to_string(part));
        for (int puzzle = 0; puzzle < 4; ++puzzle)
            keys.push_back("playedPuzzle" + std::to_string(part) + "," + std::to_string(puzzle));
    }
    return keys;
}

void MakeGameStore(const fs::path& file)
{
    {
        SqliteLocalStore store(file);
        store.SetString("save", gameRecord);
        for (const std::string& key : GameFlagKeys())
            store.SetInt(key, 1);
        store.SetFloat("volume", 0.75f);
    }
    // A file on its own, as a copy of the store or a moved phone would have it.
    fs::remove(Suffixed(file, "-wal"));
    fs::remove(Suffixed(file, "-shm"));
}

// Everything the store holds that the game reads, as text.
std::map<std::string, std::string> GameValues(ILocalStore& store)
{
    std::map<std::string, std::string> values;
    if (store.HasKey("save")) values["save"] = store.GetString("save");
    for (const std::string& key : GameFlagKeys())
        if (store.HasKey(key)) values[key] = std::to_string(store.GetInt(key, -1));
    if (store.HasKey("volume")) values["volume"] = std::to_string(store.GetFloat("volume", -1));
    return values;
}

std::map<std::string, std::string> GameValuesAsMade()
{
    TestFolder folder;
    MakeGameStore(folder / "store.db");
    SqliteLocalStore store(folder / "store.db");
    return GameValues(store);
}

sqlite3* OpenRaw(const fs::path& file)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &db));
    return db;
}

void Exec(const fs::path& file, const char* sql)
{
    sqlite3* db = OpenRaw(file);
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int RootPage(const fs::path& file, const char* name)
{
    sqlite3* db = OpenRaw(file);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    int page = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return page;
}

void FlipByte(const fs::path& file, std::size_t offset, unsigned char mask = 0x5a)
{
    std::string bytes = ReadAll(file);
    bytes[offset] = static_cast<char>(bytes[offset] ^ mask);
    WriteAll(file, bytes);
}

class GameStoreDamageTest : public ::testing::Test
{
public:
    TestFolder folder;
    fs::path file = folder / "prefs.db";
    const std::map<std::string, std::string> asMade = GameValuesAsMade();
};

// Damage that used to pass the open check, or to fail every run the same way: each is found at open,
// reported, the file moved aside, what still reads salvaged, and the next run is healthy.
TEST_F(GameStoreDamageTest, DamageFoundAtOpenIsReportedSalvagedAndHealsForTheNextRun)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool salvaged; // every value comes back
    };
    const Case cases[] = {
        {"one byte cut off the end", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); },
         true},
        {"a flipped byte in the key index",
         [](const fs::path& f)
         { FlipByte(f, static_cast<std::size_t>(RootPage(f, "sqlite_autoindex_kv_1")) * 4096 - 20); },
         true},
        {"an unknown write version in the header", [](const fs::path& f) { FlipByte(f, 18, 0x07); }, true},
        {"an unknown schema format in the header", [](const fs::path& f) { FlipByte(f, 47, 0xff); }, true},
        {"a table page overwritten",
         [](const fs::path& f)
         {
             std::string bytes = ReadAll(f);
             const std::size_t page = static_cast<std::size_t>(RootPage(f, "kv") - 1) * 4096;
             std::fill(bytes.begin() + static_cast<long>(page) + 8,
                       bytes.begin() + static_cast<long>(page) + 4096, '\x5a');
             WriteAll(f, bytes);
         },
         false},
        {"the table dropped", [](const fs::path& f) { Exec(f, "DROP TABLE kv"); }, false},
        {"an empty file", [](const fs::path& f) { fs::resize_file(f, 0); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        MakeGameStore(file);
        c.damage(file);
        {
            LogCapture log;
            SqliteLocalStore store(file);
            EXPECT_EQ(1, log.Count(LogKind::Error)) << "never a silent reset";
            EXPECT_TRUE(log.Contains(LogKind::Error, file.string()));
            if (c.salvaged)
            {
                EXPECT_EQ(asMade, GameValues(store));
            }
            store.SetString("save", "next run");
            store.SetString("save", "saved twice");
        }
        LogCapture log;
        SqliteLocalStore store(file);
        EXPECT_EQ(0, log.Count(LogKind::Error)) << "the next run is healthy";
        EXPECT_EQ("saved twice", store.GetString("save"));
        sqlite3* db = OpenRaw(file);
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM kv WHERE key = 'save'", -1, &rows, nullptr);
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(rows));
        EXPECT_EQ(1, sqlite3_column_int(rows, 0)) << "a key is stored once";
        sqlite3_finalize(rows);
        sqlite3_close(db);
    }
}

// A value whose own bytes were damaged, in a file moved aside for other damage, is salvaged as it now
// is and counted as damaged in the error line.
TEST_F(GameStoreDamageTest, SalvageSaysWhichValuesNoLongerMatchTheirChecksums)
{
    MakeGameStore(file);
    std::string bytes = ReadAll(file);
    const std::size_t digit =
        bytes.find(R"("currentPartIndex":3)") + std::string(R"("currentPartIndex":)").size();
    ASSERT_NE(std::string::npos, digit);
    bytes[digit] = '7';
    WriteAll(file, bytes);
    FlipByte(file, static_cast<std::size_t>(RootPage(file, "sqlite_autoindex_kv_1")) * 4096 - 20);
    LogCapture log;
    SqliteLocalStore store(file);
    EXPECT_TRUE(log.Contains(LogKind::Error, "1 of them damaged"));
    EXPECT_NE(std::string::npos, store.GetString("save").find(R"("currentPartIndex":7)"));
}

// Damage met by a read or write after a sound open (here the key index made to point at the table by
// another connection) recovers the store in the call: the value comes back salvaged, later writes
// work, and the next run is healthy.
TEST_F(GameStoreDamageTest, DamageMetAfterOpeningIsRecoveredInTheCall)
{
    MakeGameStore(file);
    SqliteLocalStore store(file);
    EXPECT_EQ(gameRecord, store.GetString("save"));
    const int table = RootPage(file, "kv");
    const std::string sql =
        "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET rootpage = " + std::to_string(table) +
        " WHERE name = 'sqlite_autoindex_kv_1'";
    Exec(file, sql.c_str());
    sqlite3* db = OpenRaw(file);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &version, nullptr);
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(version));
    const std::string bump = "PRAGMA schema_version = " + std::to_string(sqlite3_column_int(version, 0) + 1);
    sqlite3_finalize(version);
    sqlite3_close(db);
    Exec(file, bump.c_str()); // so the open store reads the changed schema
    {
        LogCapture log;
        EXPECT_EQ(gameRecord, store.GetString("save"));
        EXPECT_TRUE(log.Contains(LogKind::Error, "moved it to"));
        store.SetString("save", "after");
        EXPECT_EQ("after", store.GetString("save"));
        EXPECT_EQ(asMade.at("volume"), std::to_string(store.GetFloat("volume")));
    }
    LogCapture log;
    SqliteLocalStore reopened(file);
    EXPECT_EQ(0, log.Count(LogKind::Error));
    EXPECT_EQ("after", reopened.GetString("save"));
}

// A type tag damaged apart from its value: the value reads as what it holds, with an error, never as
// the caller's default that a later save would write over it.
TEST_F(GameStoreDamageTest, ValueWithAWrongTypeTagIsReadAsWhatItHolds)
{
    MakeGameStore(file);
    Exec(file, "UPDATE kv SET type = 1 WHERE key = 'save'; UPDATE kv SET type = 3 WHERE key = 'volume'; "
               "UPDATE kv SET type = 9 WHERE key LIKE 'playedPuzzle0,%'");
    LogCapture log;
    SqliteLocalStore store(file);
    EXPECT_EQ(gameRecord, store.GetString("save"));
    EXPECT_EQ(7, store.GetInt("save", 7)) << "still not an integer";
    EXPECT_EQ(0.75f, store.GetFloat("volume"));
    EXPECT_EQ(1, store.GetInt("playedPuzzle0,2"));
    EXPECT_TRUE(log.Contains(LogKind::Error, "'save' is tagged as type 1 but holds a text"));
    EXPECT_TRUE(log.Contains(LogKind::Error, "'volume' is tagged as type 3 but holds a float"));
    EXPECT_TRUE(log.Contains(LogKind::Error, "'save' does not match its checksum"));
}

// Every header byte and a sample of the rest, flipped one at a time: a run either reads every value
// as it was or says what went wrong; it always opens and saves; and the run after it is healthy.
TEST_F(GameStoreDamageTest, ByteFlipSweepNeverResetsSilentlyNorFailsTwice)
{
    // In memory where there is /dev/shm: the sweep opens the store a few thousand times.
    std::string pattern =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()).string() +
        "/tokis-sweep-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    const fs::path sweep = pattern;
    const fs::path made = sweep / "made.db";
    MakeGameStore(made);
    const std::string original = ReadAll(made);
    const fs::path store = sweep / "prefs.db";
    int reported = 0;
    for (std::size_t offset = 0; offset < original.size(); offset += offset < 100 ? 1 : 7)
    {
        SCOPED_TRACE("byte " + std::to_string(offset));
        for (const auto& entry : fs::directory_iterator(sweep))
            if (entry.path() != made) fs::remove(entry.path());
        std::string bytes = original;
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5a);
        WriteAll(store, bytes);
        std::map<std::string, std::string> afterFirstRun;
        {
            LogCapture log;
            std::optional<SqliteLocalStore> first;
            ASSERT_NO_THROW(first.emplace(store));
            std::map<std::string, std::string> values;
            ASSERT_NO_THROW(values = GameValues(*first));
            if (values != asMade && log.Count(LogKind::Error) == 0)
                for (const auto& [key, value] : asMade)
                    if (values[key] != value) ADD_FAILURE() << key << ": " << values[key].substr(0, 80);
            reported += log.Count(LogKind::Error) > 0;
            ASSERT_NO_THROW(first->SetString("save", "saved after the flip"));
            afterFirstRun = GameValues(*first);
        }
        LogCapture log;
        SqliteLocalStore second(store);
        EXPECT_EQ(afterFirstRun, GameValues(second));
        EXPECT_EQ(0, log.Count(LogKind::Error)) << "no run fails the same way twice";
    }
    EXPECT_GT(reported, 0);
    fs::remove_all(sweep);
}

// The write-ahead log stays allocated across sessions, and bounded.
TEST_F(GameStoreDamageTest, WriteAheadLogIsKeptWithinItsLimitAcrossSessions)
{
    for (int session = 0; session < 3; ++session)
    {
        SqliteLocalStore store(file);
        for (int i = 0; i < 400; ++i)
            store.SetString("save", std::string(4096, static_cast<char>('a' + i % 26)));
    }
    ASSERT_TRUE(fs::exists(Suffixed(file, "-wal")));
    EXPECT_GT(fs::file_size(Suffixed(file, "-wal")), 0u);
    EXPECT_LE(fs::file_size(Suffixed(file, "-wal")), 5u << 20);
    LogCapture log;
    SqliteLocalStore store(file);
    EXPECT_EQ(std::string(4096, static_cast<char>('a' + 399 % 26)), store.GetString("save"));
    EXPECT_EQ(0, log.Count(LogKind::Error));
}

} // namespace
} // namespace Engine

