#include "engine/platform/SqliteLocalStore.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalStoreError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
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

// The write-ahead log is cut back to this size when a checkpoint restarts it, and kept at its size
// when the store closes, so later sessions' commits overwrite blocks already allocated instead of
// growing a new file (which costs the file system a metadata commit on every sync).
constexpr int walSizeLimitBytes = 1 << 20;
constexpr int checkpointPages = 100; // about 400 KB of log, well inside the limit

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

// Holds the member, not its value: a recovery in between replaces the statement.
// FNV-1a over the key, the type tag, the storage class and the value's bytes: SQLite keeps no check
// of a row's contents, so a flipped byte inside a value would otherwise read back unnoticed.
sqlite3_int64 Checksum(std::string_view key, sqlite3_int64 tag, int storage, std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    auto add = [&](const void* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001b3u;
    };
    add(key.data(), key.size());
    add(&tag, sizeof tag);
    add(&storage, sizeof storage);
    add(bytes.data(), bytes.size());
    return static_cast<sqlite3_int64>(hash);
}

sqlite3_int64 Checksum(std::string_view key, sqlite3_int64 tag, sqlite3_int64 value)
{
    return Checksum(key, tag, SQLITE_INTEGER, {reinterpret_cast<const char*>(&value), sizeof value});
}

sqlite3_int64 Checksum(std::string_view key, sqlite3_int64 tag, double value)
{
    // NaN is kept as NULL.
    if (std::isnan(value)) return Checksum(key, tag, SQLITE_NULL, {});
    return Checksum(key, tag, SQLITE_FLOAT, {reinterpret_cast<const char*>(&value), sizeof value});
}

sqlite3_int64 Checksum(std::string_view key, sqlite3_int64 tag, sqlite3_value* value)
{
    switch (const int storage = sqlite3_value_type(value))
    {
    case SQLITE_INTEGER:
        return Checksum(key, tag, static_cast<sqlite3_int64>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return Checksum(key, tag, sqlite3_value_double(value));
    case SQLITE_NULL:
        return Checksum(key, tag, storage, {});
    default:
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return Checksum(key, tag, SQLITE_TEXT,
                        {text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value))});
    }
    }
}

struct ResetOnExit
{
    sqlite3_stmt*& statement;
    ~ResetOnExit()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

enum class Header
{
    Sound,       // the database header
    Empty,       // a file with no bytes: a database still to be created, or one that lost everything
    Damaged,     // too short, not a database, a header SQLite cannot use, or a read error
    Inaccessible // cannot be opened (permissions, ...): nothing is known about its bytes
};

constexpr std::size_t headerSize = 100;
constexpr char magic[] = "SQLite format 3"; // 16 bytes with its terminating zero

unsigned BigEndian(const unsigned char* bytes, int count)
{
    unsigned value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// What is wrong with the fixed fields of a database header, or empty when they are sound. SQLite
// refuses (or opens read-only) a file whose versions or format numbers it does not know, and some of
// those faults show only at the first write.
std::string HeaderFault(const unsigned char* h)
{
    if (!std::equal(h, h + sizeof magic, reinterpret_cast<const unsigned char*>(magic)))
        return "not an SQLite database";
    const unsigned pageSize = BigEndian(h + 16, 2);
    if (pageSize != 1 && (pageSize < 512 || pageSize > 32768 || (pageSize & (pageSize - 1)) != 0))
        return "its header gives an impossible page size";
    if (h[18] < 1 || h[18] > 2 || h[19] < 1 || h[19] > 2)
        return "its header gives an unknown file format version";
    if (h[21] != 64 || h[22] != 32 || h[23] != 32) return "its header gives unknown payload fractions";
    if (BigEndian(h + 44, 4) > 4) return "its header gives an unknown schema format";
    if (BigEndian(h + 56, 4) > 3) return "its header gives an unknown text encoding";
    return {};
}

// Caught before SQLite opens the file: SQLite would delete a -wal file beside a non-database when it
// closes it.
Header CheckHeader(const std::filesystem::path& file, std::string& error)
{
    unsigned char bytes[headerSize] = {};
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
    if (got == 0) return Header::Empty;
    if (got < static_cast<ssize_t>(sizeof bytes))
    {
        error = got >= static_cast<ssize_t>(sizeof magic) && HeaderFault(bytes).empty()
                    ? "too short"
                    : "not an SQLite database";
        return Header::Damaged;
    }
    error = HeaderFault(bytes);
    return error.empty() ? Header::Sound : Header::Damaged;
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

// After a sound open, a write refused as read-only says the same of the bytes (a header changed
// under the store): the connection itself was opened for writing.
bool IsDamageAfterOpen(int code)
{
    return IsDamage(code) || (code & 0xff) == SQLITE_READONLY;
}

using Value = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;

struct SalvagedRow
{
    sqlite3_int64 rowid = 0;
    sqlite3_int64 type = 0;
    Value value{nullptr, &sqlite3_value_free};
    bool damaged = false; // it does not match its checksum
};

// Every row of the key-value table of `file` that still reads, by key; a key found in more than one
// row (a damaged index lets that happen) keeps its latest row. A damaged page ends a scan, so the
// table is scanned from both ends. False, with `error`, when the table cannot be read at all.
bool ReadRows(const std::filesystem::path& file, std::map<std::string, SalvagedRow>& rows, std::string& error)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Reading must not checkpoint into the damaged file, nor delete its log.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool readable = rc == SQLITE_OK;
    sqlite3_int64 highestFromTheStart = std::numeric_limits<sqlite3_int64>::min();
    for (const char* order : {"", " DESC"})
    {
        if (!readable) break;
        // Stores made before values carried checksums have no such column.
        sqlite3_stmt* statement = nullptr;
        for (const char* checksum : {"checksum", "NULL"})
        {
            const std::string sql =
                Log::Format("SELECT rowid, key, type, value, {0} FROM kv ORDER BY rowid{1}", checksum, order);
            rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
            if (rc == SQLITE_OK) break;
        }
        if (rc != SQLITE_OK)
        {
            readable = false;
            break;
        }
        const bool fromTheEnd = *order != 0;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        {
            const sqlite3_int64 rowid = sqlite3_column_int64(statement, 0);
            if (fromTheEnd && rowid <= highestFromTheStart) break;
            if (!fromTheEnd) highestFromTheStart = rowid;
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            if (!keyText) continue;
            const std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
            SalvagedRow& row = rows[key];
            if (row.value && row.rowid > rowid) continue;
            row.rowid = rowid;
            row.type = sqlite3_column_int64(statement, 2);
            row.value.reset(sqlite3_value_dup(sqlite3_column_value(statement, 3)));
            row.damaged = sqlite3_column_type(statement, 4) != SQLITE_NULL &&
                          sqlite3_column_int64(statement, 4) != Checksum(key, row.type, row.value.get());
        }
        sqlite3_finalize(statement);
        if (rc == SQLITE_DONE) break; // the whole table read from the start: no need for the other end
    }
    if (!readable) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return readable;
}

void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    if (std::filesystem::exists(from, ec))
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
}

// A copy of `file` and its log to read rows from.
std::filesystem::path CopyForSalvage(const std::filesystem::path& file)
{
    const std::filesystem::path copy = WithSuffix(file, "-salvage");
    CopyFile(file, copy);
    CopyFile(WithSuffix(file, "-wal"), WithSuffix(copy, "-wal"));
    return copy;
}

// Puts the fixed header fields of `file` back to what this store writes, so rows can still be read
// from a file whose only damage is there.
void MendHeader(const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    unsigned char h[headerSize] = {};
    if (::pread(fd, h, sizeof h, 0) == static_cast<ssize_t>(sizeof h))
    {
        std::copy(magic, magic + sizeof magic, h);
        const unsigned pageSize = BigEndian(h + 16, 2);
        if (pageSize != 1 && (pageSize < 512 || pageSize > 32768 || (pageSize & (pageSize - 1)) != 0))
            h[16] = 0x10, h[17] = 0x00; // 4096, SQLite's default
        h[18] = h[19] = 2;              // WAL, as this store runs
        h[21] = 64, h[22] = 32, h[23] = 32;
        if (BigEndian(h + 44, 4) > 4) h[44] = h[45] = h[46] = 0, h[47] = 4;
        if (BigEndian(h + 56, 4) > 3) h[56] = h[57] = h[58] = 0, h[59] = 1;
        if (::pwrite(fd, h, sizeof h, 0) != static_cast<ssize_t>(sizeof h))
            Log::Warning("Local store: could not mend the header of {0}", file.string());
    }
    ::close(fd);
}

void RemoveWithCompanions(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::remove(file, ec);
    for (const char* suffix : companionSuffixes)
        std::filesystem::remove(WithSuffix(file, suffix), ec);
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
    if (existed && std::filesystem::is_regular_file(path_, ec) &&
        std::filesystem::file_size(path_, ec) == 0 && !ec)
        Log::Error(
            "Local store {0} is an empty file: no saved values are in it; starting with an empty store",
            path_.string());

    std::string error;
    OpenResult result = TryOpen(error);
    if (result == OpenResult::Damaged)
    {
        Recover(error);
        result = OpenResult::Ok;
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
    bool fileHeld = fileExists; // a database was there before this open
    auto failWith = [&](int code, std::string_view what)
    {
        error = Log::Format("{0}: {1}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        return fileExists && IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };

    if (fileExists)
    {
        const Header header = CheckHeader(path_, error);
        if (header == Header::Damaged) return OpenResult::Damaged;
        if (header == Header::Empty) fileHeld = false;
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
    int persistWal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    rc = sqlite3_exec(db_, ("PRAGMA journal_size_limit=" + std::to_string(walSizeLimitBytes)).c_str(),
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, "setting the log's size limit");
    // Checkpoints often enough that the log restarts well inside its limit: a long session then
    // overwrites the same blocks instead of growing the file on every commit.
    rc = sqlite3_exec(db_, ("PRAGMA wal_autocheckpoint=" + std::to_string(checkpointPages)).c_str(), nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, "setting the checkpoint interval");

    // The full check, not the quick one: only it compares the key index with the table, and a key
    // missing from the index would be written a second time. At this store's size it is cheap.
    std::string check;
    int lines = 0;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &statement, nullptr);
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
    if (rc != SQLITE_DONE) return failWith(rc, "integrity check");
    if (check != "ok")
    {
        error = "integrity check: " + check;
        return OpenResult::Damaged;
    }

    // A database that was there but lost its table would otherwise become an empty store unseen.
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'",
                            -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return failWith(rc, "looking for the table");
    if (fileHeld && !hasTable && sqlite3_db_readonly(db_, "main") == 0)
    {
        sqlite3_int64 pages = 0;
        rc = sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &statement, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            pages = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        // A store killed between its creation and its table has one page and nothing to lose.
        if (pages > 1)
        {
            error = "it holds no key-value table";
            return OpenResult::Damaged;
        }
    }

    // The value column has no declared type, so each value keeps its own SQLite storage class.
    rc = sqlite3_exec(
        db_,
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, "
        "checksum INTEGER)",
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, "creating the table");
    // Stores made before values carried a checksum get the column; their rows read unchecked until
    // they are written again.
    rc = sqlite3_prepare_v2(db_, "SELECT checksum FROM kv LIMIT 0", -1, &statement, nullptr);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK)
    {
        rc = sqlite3_exec(db_, "ALTER TABLE kv ADD COLUMN checksum INTEGER", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failWith(rc, "adding the checksum column");
    }

    struct
    {
        sqlite3_stmt** statement;
        const char* sql;
    } const statements[] = {
        {&get_, "SELECT type, value, checksum FROM kv WHERE key = ?1"},
        {&set_, "INSERT INTO kv (key, type, value, checksum) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value, "
                "checksum = excluded.checksum"},
        {&restamp_, "UPDATE kv SET checksum = ?2 WHERE key = ?1"},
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
    for (sqlite3_stmt** statement : {&get_, &set_, &restamp_, &delete_, &deleteAll_})
    {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    // With a size limit set, closing would cut the log to nothing; the limit has done its work at
    // each checkpoint already.
    if (db_) sqlite3_exec(db_, "PRAGMA journal_size_limit=-1", nullptr, nullptr, nullptr);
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

void SqliteLocalStore::Recover(const std::string& reason)
{
    recovering_ = true;
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{recovering_};

    // Closing would otherwise checkpoint into the damaged file and delete the -wal file, which holds
    // the latest writes and belongs with the damaged file for whoever looks into it.
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
    const std::filesystem::path aside = MoveAside();
    std::string error;
    if (TryOpen(error) != OpenResult::Ok)
    {
        Close();
        std::string text =
            Log::Format("Local store {0} could not be read ({1}); moved it to {2}, but no fresh "
                        "store could be opened: {3}",
                        path_.string(), reason, aside.string(), error);
        Log::Error("{0}", text);
        throw LocalStoreError(text);
    }

    // Read from a copy: even a read-only connection rewrites the -shm file, and the files moved
    // aside stay as they were for whoever looks into them.
    std::map<std::string, SalvagedRow> rows;
    std::string salvageError;
    const std::filesystem::path copy = CopyForSalvage(aside);
    if (!ReadRows(copy, rows, salvageError) && rows.empty())
    {
        MendHeader(copy);
        ReadRows(copy, rows, salvageError);
    }
    RemoveWithCompanions(copy);
    int copied = 0;
    int damaged = 0;
    if (!rows.empty() && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
    {
        for (const auto& [key, row] : rows)
        {
            ResetOnExit reset{set_};
            BindText(set_, 1, key);
            sqlite3_bind_int64(set_, 2, row.type);
            sqlite3_bind_value(set_, 3, row.value.get());
            sqlite3_bind_int64(set_, 4, Checksum(key, row.type, row.value.get()));
            if (sqlite3_step(set_) == SQLITE_DONE)
            {
                ++copied;
                damaged += row.damaged;
            }
        }
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        {
            salvageError = sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            copied = damaged = 0;
        }
    }
    if (copied > 0)
        Log::Error(
            "Local store {0} could not be read ({1}); moved it to {2} and started a fresh store with the "
            "{3} values salvaged from it{4}",
            path_.string(), reason, aside.string(), copied,
            damaged > 0 ? Log::Format(", {0} of them damaged (they do not match their checksums)", damaged)
                        : std::string());
    else
        Log::Error(
            "Local store {0} could not be read ({1}); moved it to {2} and started a fresh store: no value "
            "could be salvaged from it{3}",
            path_.string(), reason, aside.string(), salvageError.empty() ? "" : " (" + salvageError + ")");
}

bool SqliteLocalStore::RecoveredFrom(int code, const char* operation, std::string_view key,
                                     const std::string& message)
{
    if (recovering_ || !IsDamageAfterOpen(code)) return false;
    Recover(Log::Format("{0} of key '{1}': {2}", operation, key, message));
    return true;
}

bool SqliteLocalStore::Find(std::string_view key)
{
    for (int attempt = 0;; ++attempt)
    {
        BindText(get_, 1, key);
        int rc = sqlite3_step(get_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(get_);
        sqlite3_clear_bindings(get_);
        if (attempt == 0 && RecoveredFrom(rc, "read", key, message)) continue;
        Fail("read", key, message);
    }
}

SqliteLocalStore::ValueType SqliteLocalStore::FoundType(std::string_view key)
{
    const sqlite3_int64 tag = sqlite3_column_int64(get_, 0);
    if (sqlite3_column_type(get_, 2) != SQLITE_NULL)
    {
        const sqlite3_int64 expected = Checksum(key, tag, sqlite3_column_value(get_, 1));
        if (sqlite3_column_int64(get_, 2) != expected)
        {
            Log::Error(
                "Local store {0}: the value of key '{1}' does not match its checksum: it was damaged on "
                "disk and is read as it now is",
                path_.string(), key);
            // Said once: the row is stamped anew once this read is done.
            restampKey_ = std::string(key);
            restampChecksum_ = expected;
        }
    }
    const int storage = sqlite3_column_type(get_, 1);
    // NaN is kept as NULL; text and blobs read as text.
    const ValueType held = storage == SQLITE_INTEGER                           ? ValueType::Int
                           : storage == SQLITE_FLOAT || storage == SQLITE_NULL ? ValueType::Float
                                                                               : ValueType::String;
    if (tag != static_cast<int>(held))
        Log::Error(
            "Local store {0}: the value of key '{1}' is tagged as type {2} but holds {3}; it is read as "
            "what it holds",
            path_.string(), key, tag,
            held == ValueType::Int     ? "an integer"
            : held == ValueType::Float ? "a float"
                                       : "a text");
    return held;
}

void SqliteLocalStore::Restamp()
{
    if (restampKey_.empty()) return;
    const std::string key = std::move(restampKey_);
    restampKey_.clear();
    ResetOnExit reset{restamp_};
    BindText(restamp_, 1, key);
    sqlite3_bind_int64(restamp_, 2, restampChecksum_);
    if (sqlite3_step(restamp_) != SQLITE_DONE)
        Log::Warning("Local store {0}: could not stamp the damaged value of key '{1}' anew: {2}",
                     path_.string(), key, sqlite3_errmsg(db_));
}

int SqliteLocalStore::GetInt(std::string_view key, int defaultValue)
{
    int result = defaultValue;
    {
        ResetOnExit reset{get_};
        if (Find(key) && FoundType(key) == ValueType::Int) result = sqlite3_column_int(get_, 1);
    }
    Restamp();
    return result;
}

float SqliteLocalStore::GetFloat(std::string_view key, float defaultValue)
{
    float result = defaultValue;
    {
        ResetOnExit reset{get_};
        // SQLite keeps no NaN: binding one stores NULL, which reads back as NaN.
        if (Find(key) && FoundType(key) == ValueType::Float)
            result = sqlite3_column_type(get_, 1) == SQLITE_NULL
                         ? std::numeric_limits<float>::quiet_NaN()
                         : static_cast<float>(sqlite3_column_double(get_, 1));
    }
    Restamp();
    return result;
}

std::string SqliteLocalStore::GetString(std::string_view key, std::string_view defaultValue)
{
    std::string result(defaultValue);
    {
        ResetOnExit reset{get_};
        if (Find(key) && FoundType(key) == ValueType::String)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
            result = text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(get_, 1)))
                          : std::string();
        }
    }
    Restamp();
    return result;
}

void SqliteLocalStore::SetInt(std::string_view key, int value)
{
    Write("write", key,
          [&]
          {
              BindText(set_, 1, key);
              sqlite3_bind_int(set_, 2, static_cast<int>(ValueType::Int));
              sqlite3_bind_int(set_, 3, value);
              sqlite3_bind_int64(set_, 4,
                                 Checksum(key, static_cast<int>(ValueType::Int), sqlite3_int64{value}));
              return set_;
          });
}

void SqliteLocalStore::SetFloat(std::string_view key, float value)
{
    Write("write", key,
          [&]
          {
              BindText(set_, 1, key);
              sqlite3_bind_int(set_, 2, static_cast<int>(ValueType::Float));
              sqlite3_bind_double(set_, 3, static_cast<double>(value));
              sqlite3_bind_int64(
                  set_, 4, Checksum(key, static_cast<int>(ValueType::Float), static_cast<double>(value)));
              return set_;
          });
}

void SqliteLocalStore::SetString(std::string_view key, std::string_view value)
{
    Write("write", key,
          [&]
          {
              BindText(set_, 1, key);
              sqlite3_bind_int(set_, 2, static_cast<int>(ValueType::String));
              BindText(set_, 3, value);
              sqlite3_bind_int64(set_, 4,
                                 Checksum(key, static_cast<int>(ValueType::String), SQLITE_TEXT, value));
              return set_;
          });
}

bool SqliteLocalStore::HasKey(std::string_view key)
{
    ResetOnExit reset{get_};
    return Find(key);
}

void SqliteLocalStore::DeleteKey(std::string_view key)
{
    Write("delete", key,
          [&]
          {
              BindText(delete_, 1, key);
              return delete_;
          });
}

void SqliteLocalStore::DeleteAll()
{
    Write("delete all", {}, [&] { return deleteAll_; });
}

template <class Bind> void SqliteLocalStore::Write(const char* operation, std::string_view key, Bind bind)
{
    for (int attempt = 0;; ++attempt)
    {
        sqlite3_stmt* statement = bind();
        int rc = sqlite3_step(statement);
        const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc == SQLITE_DONE) return;
        // Whatever the failed statement left open must not swallow the writes that follow.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (attempt == 0 && RecoveredFrom(rc, operation, key, message)) continue;
        Fail(operation, key, message);
    }
}

void SqliteLocalStore::Fail(const char* operation, std::string_view key, const std::string& message)
{
    std::string text =
        Log::Format("Local store {0}: {1} of key '{2}' failed: {3}", path_.string(), operation, key, message);
    Log::Error("{0}", text);
    throw LocalStoreError(text);
}

} // namespace Engine
