#include "engine/platform/SqliteLocalStore.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalStoreError.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>

namespace Engine
{
namespace
{

// Long enough to ride out a brief lock taken by a tool inspecting the file, short enough that a store
// held by another process fails promptly.
constexpr int busyTimeoutMs = 200;

const char* const companionSuffixes[] = {"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix)
{
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

// Makes a rename or a new file in `folder` survive power loss, not only the file's contents.
void SyncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        Log::Warning("Local store: could not sync folder {0}: {1}", folder.string(),
                     std::generic_category().message(errno));
    if (fd >= 0) ::close(fd);
}

// A null pointer binds SQL NULL, so empty views must still point somewhere.
int BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    return sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

struct ResetOnExit
{
    sqlite3_stmt* statement;
    ~ResetOnExit()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

enum class Header
{
    Sound,       // the database header, or an empty file (a database still to be created)
    Damaged,     // too short, not a database, or a read error
    Inaccessible // cannot be opened (permissions, ...): nothing is known about its bytes
};

// Caught before SQLite opens the file: SQLite would delete a -wal file beside a non-database when it
// closes it.
Header CheckHeader(const std::filesystem::path& file, std::string& error)
{
    static constexpr char header[] = "SQLite format 3"; // 16 bytes with its terminating zero
    char bytes[sizeof header] = {};
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot be opened: " + std::generic_category().message(errno);
        return Header::Inaccessible;
    }
    ssize_t got = ::read(fd, bytes, sizeof bytes);
    const int readErrno = errno;
    ::close(fd);
    if (got < 0)
    {
        error = "unreadable: " + std::generic_category().message(readErrno);
        return Header::Damaged;
    }
    if (got == 0 || (got == sizeof bytes && std::equal(bytes, bytes + sizeof bytes, header)))
        return Header::Sound;
    error = "not an SQLite database";
    return Header::Damaged;
}

// Only codes that say the file's own bytes are bad. A sound file that cannot be opened, locked or
// given its -wal and -shm companions (permissions, a full disk, a name taken by a folder) is left
// where it is and the open fails: moving it aside would start the player over for a fault that can
// be mended.
bool IsDamage(int code)
{
    switch (code & 0xff)
    {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return true;
    case SQLITE_IOERR:
        return code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ || code == SQLITE_IOERR_CORRUPTFS;
    default:
        return false;
    }
}

} // namespace

SqliteLocalStore::SqliteLocalStore(std::filesystem::path file) : path_(std::move(file))
{
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec)
    {
        std::string text =
            Log::Format("Local store {0}: could not create its folder: {1}", path_.string(), ec.message());
        Log::Error("{0}", text);
        throw LocalStoreError(text);
    }
    const bool existed = std::filesystem::exists(path_, ec);

    std::string error;
    OpenResult result = TryOpen(error);
    if (result == OpenResult::Damaged)
    {
        // Closing would otherwise checkpoint and delete the -wal file, which belongs with the damaged
        // file for whoever looks into it.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Close();
        std::filesystem::path aside = MoveAside();
        Log::Error("Local store {0} could not be read ({1}); moved it to {2} and started a fresh store",
                   path_.string(), error, aside.string());
        result = TryOpen(error);
    }
    if (result != OpenResult::Ok)
    {
        Close();
        std::string text = Log::Format("Local store {0} could not be opened: {1}", path_.string(), error);
        Log::Error("{0}", text);
        throw LocalStoreError(text);
    }
    if (!existed) SyncFolder(path_.has_parent_path() ? path_.parent_path() : std::filesystem::path("."));
}

SqliteLocalStore::~SqliteLocalStore()
{
    Close();
}

SqliteLocalStore::OpenResult SqliteLocalStore::TryOpen(std::string& error)
{
    std::error_code ec;
    const bool fileExists = std::filesystem::exists(path_, ec);
    auto failWith = [&](int code, std::string_view what)
    {
        error = Log::Format("{0}: {1}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        return fileExists && IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };

    if (fileExists)
    {
        const Header header = CheckHeader(path_, error);
        if (header == Header::Damaged) return OpenResult::Damaged;
        if (header == Header::Inaccessible) return OpenResult::Failed;
    }

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1)
    {
        error = "the file is read-only";
        return OpenResult::Failed;
    }

    // WAL + synchronous=FULL: a commit appends to the log and fsyncs it once; the database file itself
    // is only written (and synced) at checkpoints.
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    std::string mode =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) : "";
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return failWith(rc, "setting the journal mode");
    if (mode != "wal")
        Log::Warning("Local store {0}: WAL is not available, keeping journal mode '{1}' (still durable)",
                     path_.string(), mode);

    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, "setting synchronous=FULL");

    std::string check;
    int lines = 0;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &statement, nullptr);
    if (rc == SQLITE_OK)
    {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        {
            const char* row = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            // The first lines say enough; a badly damaged file can yield thousands.
            if (lines++ < 2) check += (check.empty() ? "" : "; ") + std::string(row ? row : "");
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return failWith(rc, "quick check");
    if (check != "ok")
    {
        error = "quick check: " + check;
        return OpenResult::Damaged;
    }

    // The value column has no declared type, so each value keeps its own SQLite storage class.
    rc = sqlite3_exec(
        db_, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, "creating the table");

    struct
    {
        sqlite3_stmt** statement;
        const char* sql;
    } const statements[] = {
        {&get_, "SELECT type, value FROM kv WHERE key = ?1"},
        {&set_, "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&delete_, "DELETE FROM kv WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM kv"},
    };
    for (const auto& s : statements)
    {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
        if (rc != SQLITE_OK)
        {
            // A database whose kv table is not ours cannot serve as the store either.
            error = Log::Format("preparing '{0}': {1}", s.sql, sqlite3_errmsg(db_));
            return (rc & 0xff) == SQLITE_ERROR || (fileExists && IsDamage(rc)) ? OpenResult::Damaged
                                                                               : OpenResult::Failed;
        }
    }
    return OpenResult::Ok;
}

void SqliteLocalStore::Close()
{
    for (sqlite3_stmt** statement : {&get_, &set_, &delete_, &deleteAll_})
    {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_ && sqlite3_close(db_) != SQLITE_OK)
        Log::Error("Local store {0}: closing failed: {1}", path_.string(), sqlite3_errmsg(db_));
    db_ = nullptr;
}

std::filesystem::path SqliteLocalStore::MoveAside()
{
    std::error_code ec;
    std::filesystem::path aside;
    for (int n = 1;; ++n)
    {
        aside = WithSuffix(path_, ".corrupt-" + std::to_string(n));
        bool taken = std::filesystem::exists(aside, ec);
        for (const char* suffix : companionSuffixes)
            taken = taken || std::filesystem::exists(WithSuffix(aside, suffix), ec);
        if (!taken) break;
    }

    auto move = [&](const std::filesystem::path& from, const std::filesystem::path& to)
    {
        if (!std::filesystem::exists(from, ec)) return;
        std::filesystem::rename(from, to, ec);
        if (ec)
        {
            std::string text = Log::Format("Local store {0} is damaged and could not be moved to {1}: {2}",
                                           path_.string(), to.string(), ec.message());
            Log::Error("{0}", text);
            throw LocalStoreError(text);
        }
    };
    move(path_, aside);
    for (const char* suffix : companionSuffixes)
        move(WithSuffix(path_, suffix), WithSuffix(aside, suffix));
    SyncFolder(path_.has_parent_path() ? path_.parent_path() : std::filesystem::path("."));
    return aside;
}

bool SqliteLocalStore::Find(std::string_view key)
{
    BindText(get_, 1, key);
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail("read", key);
}

int SqliteLocalStore::GetInt(std::string_view key, int defaultValue)
{
    ResetOnExit reset{get_};
    if (!Find(key) || sqlite3_column_int(get_, 0) != static_cast<int>(ValueType::Int)) return defaultValue;
    return sqlite3_column_int(get_, 1);
}

float SqliteLocalStore::GetFloat(std::string_view key, float defaultValue)
{
    ResetOnExit reset{get_};
    if (!Find(key) || sqlite3_column_int(get_, 0) != static_cast<int>(ValueType::Float)) return defaultValue;
    // SQLite keeps no NaN: binding one stores NULL, which the float type tag turns back into NaN.
    if (sqlite3_column_type(get_, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(get_, 1));
}

std::string SqliteLocalStore::GetString(std::string_view key, std::string_view defaultValue)
{
    ResetOnExit reset{get_};
    if (!Find(key) || sqlite3_column_int(get_, 0) != static_cast<int>(ValueType::String))
        return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
    int size = sqlite3_column_bytes(get_, 1);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

void SqliteLocalStore::SetInt(std::string_view key, int value)
{
    BindText(set_, 1, key);
    sqlite3_bind_int(set_, 2, static_cast<int>(ValueType::Int));
    sqlite3_bind_int(set_, 3, value);
    Write(set_, "write", key);
}

void SqliteLocalStore::SetFloat(std::string_view key, float value)
{
    BindText(set_, 1, key);
    sqlite3_bind_int(set_, 2, static_cast<int>(ValueType::Float));
    sqlite3_bind_double(set_, 3, static_cast<double>(value));
    Write(set_, "write", key);
}

void SqliteLocalStore::SetString(std::string_view key, std::string_view value)
{
    BindText(set_, 1, key);
    sqlite3_bind_int(set_, 2, static_cast<int>(ValueType::String));
    BindText(set_, 3, value);
    Write(set_, "write", key);
}

bool SqliteLocalStore::HasKey(std::string_view key)
{
    ResetOnExit reset{get_};
    return Find(key);
}

void SqliteLocalStore::DeleteKey(std::string_view key)
{
    BindText(delete_, 1, key);
    Write(delete_, "delete", key);
}

void SqliteLocalStore::DeleteAll()
{
    Write(deleteAll_, "delete all", {});
}

void SqliteLocalStore::Write(sqlite3_stmt* statement, const char* operation, std::string_view key)
{
    ResetOnExit reset{statement};
    if (sqlite3_step(statement) != SQLITE_DONE) Fail(operation, key);
}

void SqliteLocalStore::Fail(const char* operation, std::string_view key)
{
    std::string text = Log::Format("Local store {0}: {1} of key '{2}' failed: {3}", path_.string(), operation,
                                   key, sqlite3_errmsg(db_));
    // Whatever the failed statement left open must not swallow the writes that follow.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("{0}", text);
    throw LocalStoreError(text);
}

} // namespace Engine
