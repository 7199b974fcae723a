#pragma once
// The local key-value store kept in one SQLite file.
//
// Every write is durable when it returns: the file runs in WAL mode with synchronous=FULL, so each
// write is one transaction whose commit appends its pages to the write-ahead log and syncs that log
// before the call returns. The log is kept when the store closes (cut back to 1 MB at checkpoints), so
// the next session's commits overwrite blocks the file system has already allocated.
//
// Damage: when the store opens it checks the file's header and runs a full integrity check, and a
// file that is not a sound database holding the key-value table (not a database, corrupt, a damaged
// index, a read error, no table) is moved aside with its -wal, -shm and -journal companions as
// "<file>.corrupt-<n>". Every row that still reads from it is copied into a fresh store, and one
// error line names both paths and what was salvaged. A read or write that meets damage later does
// the same and is then tried once more on the fresh store. An empty file is reported and starts
// empty. A read or write that fails otherwise logs an error and throws LocalStoreError. The
// constructor throws LocalStoreError, touching nothing, when the store cannot be opened for any
// other reason (the file or its companions not accessible, locked, a full disk), and when not even a
// fresh store can be made (for example an unwritable folder).
//
// Each row carries the type it was written as and a checksum of its contents. A row whose type tag
// does not match the kind of value it holds (the tag is what was damaged) is read as the value it
// holds, with an error line; a value that does not match its checksum is read as it is, with an
// error line, once. Rows written before checksums were kept read unchecked.
//
// Main thread only: the connection and its prepared statements are used without locking.

#include "engine/platform/ILocalStore.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine
{

class SqliteLocalStore final : public ILocalStore
{
public:
    // Opens (or creates) the store in `file`, creating its parent folders.
    explicit SqliteLocalStore(std::filesystem::path file);
    ~SqliteLocalStore() override;
    SqliteLocalStore(const SqliteLocalStore&) = delete;
    SqliteLocalStore& operator=(const SqliteLocalStore&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    int GetInt(std::string_view key, int defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

private:
    enum class OpenResult
    {
        Ok,
        Damaged, // the file is there but is no usable database: move it aside
        Failed   // anything else (folder not writable, locked by another process, ...)
    };
    enum class ValueType
    {
        Int = 1,
        Float = 2,
        String = 3
    };

    OpenResult TryOpen(std::string& error);
    void Close();
    std::filesystem::path MoveAside();
    // Moves the damaged store aside, opens a fresh one and copies into it what still reads; throws
    // LocalStoreError when no fresh store can be opened.
    void Recover(const std::string& reason);
    // Steps the lookup of `key`: true with its (type, value) row in get_, false when it is missing.
    // The caller resets get_.
    bool Find(std::string_view key);
    // The kind of value the found row holds, taken from its stored value when its tag disagrees.
    // A value that does not match its checksum is reported and marked for Restamp.
    ValueType FoundType(std::string_view key);
    // Stamps a damaged value reported by the last read with its checksum, so it is reported once.
    void Restamp();
    // Binds through `bind` (which answers the statement), runs it to its end and resets it; damage
    // recovers the store and runs it once more; throws LocalStoreError on failure.
    template <class Bind> void Write(const char* operation, std::string_view key, Bind bind);
    // True when `code` says the store's bytes are damaged and the store was recovered, so the caller
    // may try again; false when the caller should fail.
    bool RecoveredFrom(int code, const char* operation, std::string_view key, const std::string& message);
    [[noreturn]] void Fail(const char* operation, std::string_view key, const std::string& message);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* restamp_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    bool recovering_ = false;
    std::string restampKey_;
    std::int64_t restampChecksum_ = 0;
};

} // namespace Engine
