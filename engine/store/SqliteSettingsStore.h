#pragma once
// The settings store on disk: one SQLite file, read through an in-memory cache, with each
// frame's writes committed together by Flush().

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/MemorySettingsStore.h"
#include "engine/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lark {

enum class StoreOpenStatus {
    Ok,                   // the file opened (or was created) and is healthy
    RecoveredFromDamage,  // the file was damaged: it was moved to asidePath, the store starts empty
    FellBackToMemory,     // no usable file: the store works but nothing is saved this session
};

struct StoreOpenReport {
    StoreOpenStatus status = StoreOpenStatus::Ok;
    std::string path;       // the settings file that was asked for
    std::string asidePath;  // where the damaged file now is (RecoveredFromDamage only)
    std::string message;    // what went wrong, in words; empty when Ok
};

class SqliteSettingsStore final : public SettingsStore {
public:
    // Opens or creates the store at path, creating its folder. Never fails: a damaged file is
    // moved aside and replaced by an empty store. A healthy file that cannot be written (a
    // read-only folder, a full disk, a lock held by another program) is read as it is and the
    // store keeps trying to write it (FellBackToMemory); with no readable file at all the result
    // is a MemorySettingsStore. report (may be null) says which of these happened.
    static std::unique_ptr<SettingsStore> Open(const std::string& path, StoreOpenReport* report);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    bool HasKey(std::string_view key) const override { return cache_.HasKey(key); }
    int GetInt(std::string_view key, int defaultValue = 0) const override {
        return cache_.GetInt(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        return cache_.GetFloat(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
        return cache_.GetString(key, defaultValue);
    }
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<StoreEntry> Entries() const override { return cache_.Entries(); }
    bool ReplaceAll(const std::vector<StoreEntry>& entries, std::string* error) override;
    void Flush() override;

    const std::string& Path() const { return path_; }
    // True while the file is behind the cache because a write failed or the file could only be
    // read; the next flushes retry by rewriting the whole file.
    bool IsOutOfSync() const { return outOfSync_; }
    bool WritesPending() const override { return outOfSync_; }
    // What the cache holds that the file does not, one "key = value" (or "key deleted") each.
    std::vector<std::string> Unsaved() const override;

private:
    SqliteSettingsStore(std::string path, sqlite3* db, MemorySettingsStore cache);

    bool PrepareStatements();
    bool EnsureTransaction();
    bool Upsert(std::string_view key, StoreValueType type, int intValue, float floatValue,
                std::string_view stringValue);
    void StepWrite(sqlite3_stmt* stmt, std::string_view what);
    void Rollback();
    void WriteFailed(std::string_view what, int rc);
    bool WriteWhole(const std::vector<StoreEntry>& entries, std::string* error);
    // Opens the file for writing again after it could only be read, or closes the connection.
    bool Reattach();
    void Detach();

    std::string path_;
    sqlite3* db_ = nullptr;
    MemorySettingsStore cache_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool inTransaction_ = false;
    bool outOfSync_ = false;
    int flushesUntilRetry_ = 0;
    std::string problem_;  // why the file is behind the cache
};

}  // namespace lark
