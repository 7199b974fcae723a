#pragma once
// The local key-value store kept in one SQLite file.
//
// Every write is durable when it returns: the file runs in WAL mode with synchronous=FULL, so each
// write is one transaction whose commit appends its pages to the write-ahead log and syncs that log
// before the call returns. A file whose bytes are not a sound database when the store opens (not a
// database, corrupt, failing the quick check, a read error) is moved aside with its -wal, -shm and
// -journal companions as "<file>.corrupt-<n>", an error line names both paths, and a fresh store is
// opened in its place. A read or write that fails after opening logs an error and throws
// LocalStoreError. The constructor throws LocalStoreError, touching nothing, when the store cannot be
// opened for any other reason (the file or its companions not accessible, locked, a full disk), and
// when not even a fresh store can be made (for example an unwritable folder).
//
// Main thread only: the connection and its prepared statements are used without locking.

#include "engine/platform/ILocalStore.h"

#include <filesystem>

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
    // Steps the lookup of `key`: true with its (type, value) row in get_, false when it is missing.
    // The caller resets get_.
    bool Find(std::string_view key);
    // Runs a bound write statement to its end and resets it; throws LocalStoreError on failure.
    void Write(sqlite3_stmt* statement, const char* operation, std::string_view key);
    [[noreturn]] void Fail(const char* operation, std::string_view key);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

} // namespace Engine
