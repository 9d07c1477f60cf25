#include "engine/store/SqliteSettingsStore.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace lark {

namespace fs = std::filesystem;

namespace {

// The kind codes written to the file. Fixed here rather than taken from the enum, so that
// reordering the enum can never reinterpret existing saves.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// The value column has no declared type, so SQLite keeps each value exactly as bound (a
// NUMERIC column would turn 1.0 into 1); the kind column says how to read it back. No CHECK on
// kind: inside a transaction a CHECK makes every upsert open a statement journal, which
// tripled the cost of a burst. Loading validates kinds instead.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL, "
    "value) WITHOUT ROWID";

// How long to wait for a lock held by someone else (another copy of the game, a backup tool)
// before giving up. Kept short: it stalls a frame.
constexpr int kBusyTimeoutMs = 100;

// After a failed write, how many flushes pass before the next attempt to rewrite the file.
constexpr int kFlushesBetweenRetries = 60;

int KindCode(StoreValueType type) {
    switch (type) {
        case StoreValueType::Int:
            return kKindInt;
        case StoreValueType::Float:
            return kKindFloat;
        case StoreValueType::String:
            return kKindString;
    }
    return -1;
}

// An empty string_view may carry a null pointer, which SQLite would store as NULL.
const char* NonNull(std::string_view s) {
    return s.data() ? s.data() : "";
}

void BindValue(sqlite3_stmt* stmt, StoreValueType type, int intValue, float floatValue,
               std::string_view stringValue) {
    sqlite3_bind_int(stmt, 2, KindCode(type));
    switch (type) {
        case StoreValueType::Int:
            sqlite3_bind_int(stmt, 3, intValue);
            break;
        case StoreValueType::Float:
            sqlite3_bind_double(stmt, 3, floatValue);
            break;
        case StoreValueType::String:
            sqlite3_bind_text64(stmt, 3, NonNull(stringValue), stringValue.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
            break;
    }
}

std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.append(1, '"').append(s).append(1, '"');
    return out;
}

enum class Outcome { Ok, Damaged, Unusable };

bool IsDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The result of trying one file: a ready connection and its content, or why not.
struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string problem;
    sqlite3* db = nullptr;
    MemorySettingsStore content;
    bool contentLoaded = false;

    void Fail(Outcome o, std::string why) {
        outcome = o;
        problem = std::move(why);
        if (db) sqlite3_close(db);
        db = nullptr;
    }
    void FailSqlite(int rc, std::string_view during) {
        std::string why = std::string(during) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        Fail(IsDamageCode(rc) ? Outcome::Damaged : Outcome::Unusable, std::move(why));
    }
};

// Runs a statement that returns rows of one text column, e.g. a pragma.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>* out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks the schema; sets *hasTable when our table is already there.
bool CheckSchema(Attempt& a, bool* hasTable) {
    std::vector<std::string> tables;
    int rc = QueryTexts(a.db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", &tables);
    if (rc != SQLITE_OK) {
        a.FailSqlite(rc, "reading the schema");
        return false;
    }
    *hasTable = false;
    for (const std::string& t : tables) {
        if (t != "settings") {
            a.Fail(Outcome::Damaged, "wrong schema: unexpected table " + Quoted(t));
            return false;
        }
        *hasTable = true;
    }
    if (!*hasTable) return true;
    std::vector<std::string> columns;
    rc = QueryTexts(a.db, "SELECT name || ':' || pk FROM pragma_table_info('settings') ORDER BY cid",
                    &columns);
    if (rc != SQLITE_OK) {
        a.FailSqlite(rc, "reading the schema");
        return false;
    }
    if (columns != std::vector<std::string>{"key:1", "kind:0", "value:0"}) {
        a.Fail(Outcome::Damaged,
               "wrong schema: table \"settings\" does not have the columns key, kind, value");
        return false;
    }
    return true;
}

// Reads every row into a.content. A row that does not decode means the file was not written
// by this store (or was damaged), and is treated like any other damage.
bool LoadRows(Attempt& a) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(a.db, "SELECT key, kind, value FROM settings", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        a.FailSqlite(rc, "reading the settings");
        return false;
    }
    std::string bad;
    while (bad.empty() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string_view key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        int kind = sqlite3_column_int(stmt, 1);
        int valueType = sqlite3_column_type(stmt, 2);
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            bad = "a key that is not text";
        } else if (kind == kKindInt && valueType == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < INT_MIN || v > INT_MAX)
                bad = "an int out of range for key " + Quoted(key);
            else
                a.content.SetInt(key, static_cast<int>(v));
        } else if (kind == kKindFloat && valueType == SQLITE_FLOAT) {
            double v = sqlite3_column_double(stmt, 2);
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
                bad = "a float out of range for key " + Quoted(key);
            else
                a.content.SetFloat(key, static_cast<float>(v));
        } else if (kind == kKindFloat && valueType == SQLITE_NULL) {
            a.content.SetFloat(key, NAN);  // SQLite stores a bound NaN as NULL
        } else if (kind == kKindString && valueType == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            a.content.SetString(
                key, std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2))));
        } else {
            bad = "a value that does not match its kind for key " + Quoted(key);
        }
    }
    sqlite3_finalize(stmt);
    if (!bad.empty()) {
        a.Fail(Outcome::Damaged, "row with " + bad);
        return false;
    }
    if (rc != SQLITE_DONE) {
        a.FailSqlite(rc, "reading the settings");
        return false;
    }
    a.contentLoaded = true;
    return true;
}

// A non-empty file must start with SQLite's header. Checked by hand so that SQLite never gets
// to open (and tidy up the -wal of) something that is not a database at all.
bool HasSqliteHeader(const std::string& path, std::string* problem) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size == 0) return true;                     // missing or empty: SQLite starts a new database
    static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with the terminator
    char head[sizeof kHeader] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(head, sizeof head) || std::memcmp(head, kHeader, sizeof kHeader) != 0) {
        *problem = "not a database file";
        return false;
    }
    return true;
}

// Opens an existing file only to read it: quick check, schema, rows.
Attempt TryRead(const std::string& name, int flags) {
    Attempt a;
    int rc = sqlite3_open_v2(name.c_str(), &a.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        a.FailSqlite(rc, "opening to read");
        return a;
    }
    sqlite3_busy_timeout(a.db, kBusyTimeoutMs);
    std::vector<std::string> check;
    rc = QueryTexts(a.db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) {
        a.FailSqlite(rc, "checking integrity");
        return a;
    }
    if (check.empty() || check.front() != "ok") {
        a.Fail(Outcome::Damaged, "integrity check failed");
        return a;
    }
    bool hasTable = false;
    if (CheckSchema(a, &hasTable) && (!hasTable || LoadRows(a))) a.contentLoaded = true;
    if (a.db) sqlite3_close(a.db);
    a.db = nullptr;
    return a;
}

// "file:" URI of a path, with the characters that mean something in a URI escaped.
std::string FileUri(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool NonEmptyFile(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return !ec && size > 0;
}

// Reads a file that cannot be opened for writing (a read-only folder, a full disk, a lock held
// by another program) without changing anything. Without pending journal or log the file
// alone is the whole content and is read as it stands; otherwise SQLite reads it read-only
// if it can, else a copy of the file and its log is read in a temporary folder.
bool ReadWithoutWriting(const std::string& path, MemorySettingsStore& content, std::string* why) {
    std::vector<Attempt> tries;
    if (!NonEmptyFile(path + "-wal") && !NonEmptyFile(path + "-journal")) {
        tries.push_back(
            TryRead(FileUri(path) + "?mode=ro&immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI));
    } else {
        tries.push_back(TryRead(path, SQLITE_OPEN_READONLY));
        if (!tries.back().contentLoaded) {
            std::string pattern = (fs::temp_directory_path() / "larkmoor-store-XXXXXX").string();
            if (mkdtemp(pattern.data())) {
                const std::string copy = (fs::path(pattern) / "settings.db").string();
                std::error_code ec;
                fs::copy_file(path, copy, ec);
                if (!ec && fs::exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal", ec);
                if (!ec) tries.push_back(TryRead(copy, SQLITE_OPEN_READWRITE));
                fs::remove_all(pattern, ec);
            }
        }
    }
    for (Attempt& a : tries)
        if (a.contentLoaded) {
            content = std::move(a.content);
            return true;
        }
    if (why) *why = tries.back().problem;
    return false;
}

std::string ValueText(const StoreEntry& e) {
    switch (e.type) {
        case StoreValueType::Int:
            return std::to_string(e.intValue);
        case StoreValueType::Float: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(e.floatValue));
            return buf;
        }
        case StoreValueType::String:
            return Quoted(e.stringValue);
    }
    return {};
}

bool SameValue(const StoreEntry& a, const StoreEntry& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case StoreValueType::Int:
            return a.intValue == b.intValue;
        case StoreValueType::Float:
            return std::memcmp(&a.floatValue, &b.floatValue, sizeof a.floatValue) == 0;
        case StoreValueType::String:
            return a.stringValue == b.stringValue;
    }
    return false;
}

Attempt TryOpen(const std::string& path) {
    Attempt a;
    std::string problem;
    if (!HasSqliteHeader(path, &problem)) {
        a.Fail(Outcome::Damaged, problem);
        return a;
    }
    int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        a.FailSqlite(rc, "opening");
        return a;
    }
    sqlite3_busy_timeout(a.db, kBusyTimeoutMs);
    // Closing would checkpoint the -wal into the main file; a file that fails the checks below
    // must be moved aside exactly as it was found.
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Checks come first and only read: nothing is written to a file before it passes them.
    std::vector<std::string> check;
    rc = QueryTexts(a.db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) {
        a.FailSqlite(rc, "checking integrity");
        return a;
    }
    if (check.empty() || check.front() != "ok") {
        a.Fail(Outcome::Damaged,
               "integrity check failed: " + (check.empty() ? std::string("no result") : check.front()));
        return a;
    }
    bool hasTable = false;
    if (!CheckSchema(a, &hasTable)) return a;
    if (hasTable && !LoadRows(a)) return a;
    if (!hasTable) a.contentLoaded = true;  // a new or empty file: nothing to load

    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if (sqlite3_db_readonly(a.db, "main") == 1) {
        a.Fail(Outcome::Unusable, "the file is read-only");
        return a;
    }
    std::vector<std::string> mode;
    rc = QueryTexts(a.db, "PRAGMA journal_mode = WAL", &mode);
    if (rc != SQLITE_OK) {
        a.FailSqlite(rc, "switching to WAL");
        return a;
    }
    if (mode.empty() || mode.front() != "wal") {
        Log::Warning("Settings store: " + Quoted(path) + " cannot use WAL; writes will be slower");
    }
    // NORMAL in WAL mode: a commit survives a crash of the process; only power loss may cost
    // the latest frames.
    rc = sqlite3_exec(a.db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(a.db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) a.FailSqlite(rc, "preparing the file");
    return a;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

bool AnyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* s : kSidecars)
        if (fs::exists(base + s, ec)) return true;
    return false;
}

// Moves the file and its SQLite sidecar files to <path>.damaged-<time>[-n]. A sidecar left
// behind would be replayed into the fresh file, so failing to move one fails the whole move.
bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
    std::string base = path + ".damaged-" + Timestamp();
    std::string target = base;
    for (int n = 2; AnyExists(target); ++n) target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        *error = "cannot move it aside to " + Quoted(target) + ": " + ec.message();
        return false;
    }
    for (const char* s : kSidecars) {
        if (!fs::exists(path + s, ec)) continue;
        fs::rename(path + s, target + s, ec);
        if (ec) {
            *error = "cannot move " + Quoted(path + s) + " aside: " + ec.message();
            return false;
        }
    }
    *aside = target;
    return true;
}

std::unique_ptr<SettingsStore> FallBackToMemory(StoreOpenReport& report, const std::string& problem,
                                                MemorySettingsStore content) {
    report.status = StoreOpenStatus::FellBackToMemory;
    report.message = "Settings file " + Quoted(report.path) + " cannot be used (" + problem +
                     "); settings are kept in memory only and will not be saved";
    Log::Error("Settings store: " + report.message);
    return std::make_unique<MemorySettingsStore>(std::move(content));
}

}  // namespace

std::unique_ptr<SettingsStore> SqliteSettingsStore::Open(const std::string& path, StoreOpenReport* report) {
    StoreOpenReport local;
    StoreOpenReport& r = report ? *report : local;
    r = StoreOpenReport{};
    r.path = path;

    // SQLite would take an empty name as a throwaway temporary database.
    if (path.empty()) return FallBackToMemory(r, "no path given", {});

    std::error_code ec;
    fs::path file(path);
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return FallBackToMemory(r, "cannot create its folder: " + ec.message(), {});
    }
    fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return FallBackToMemory(r, "it exists but is not a regular file", {});
    }

    Attempt a = TryOpen(path);
    if (a.outcome == Outcome::Damaged) {
        std::string aside, moveError;
        if (!MoveAside(path, &aside, &moveError)) {
            return FallBackToMemory(r, "damaged: " + a.problem + "; " + moveError, {});
        }
        r.asidePath = aside;
        r.message = "Settings file " + Quoted(path) + " was damaged (" + a.problem + "); it was moved to " +
                    Quoted(aside) + " and the settings start empty";
        Log::Error("Settings store: " + r.message);
        a = TryOpen(path);
        if (a.outcome != Outcome::Ok) {
            return FallBackToMemory(r, "after moving the damaged file aside: " + a.problem, {});
        }
        r.status = StoreOpenStatus::RecoveredFromDamage;
    } else if (a.outcome == Outcome::Unusable) {
        // Not known to be damaged (locked, read-only, a full disk): leave the file untouched,
        // read what it holds so the player sees all of their progress, and keep trying to
        // write it.
        MemorySettingsStore content;
        std::string readProblem;
        if (a.contentLoaded)
            content = std::move(a.content);
        else if (!ReadWithoutWriting(path, content, &readProblem))
            return FallBackToMemory(r, a.problem + "; reading it: " + readProblem, {});
        r.status = StoreOpenStatus::FellBackToMemory;
        r.message = "Settings file " + Quoted(path) + " cannot be written (" + a.problem +
                    "); the saved progress was read, but new progress is not saved until it can be";
        Log::Error("Settings store: " + r.message);
        std::unique_ptr<SqliteSettingsStore> store(
            new SqliteSettingsStore(path, nullptr, std::move(content)));
        store->outOfSync_ = true;
        store->flushesUntilRetry_ = kFlushesBetweenRetries;
        store->problem_ = a.problem;
        return store;
    }

    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(path, a.db, std::move(a.content)));
    if (!store->PrepareStatements()) {
        std::string problem = std::string("preparing statements: ") + sqlite3_errmsg(store->db_);
        MemorySettingsStore content = std::move(store->cache_);
        store.reset();
        return FallBackToMemory(r, problem, std::move(content));
    }
    return store;
}

SqliteSettingsStore::SqliteSettingsStore(std::string path, sqlite3* db, MemorySettingsStore cache)
    : path_(std::move(path)), db_(db), cache_(std::move(cache)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    flushesUntilRetry_ = 0;  // last chance: retry now, whatever the countdown says
    Flush();
    if (outOfSync_) {
        Detach();  // the file is read below without this connection's locks
        std::string list;
        for (const std::string& line : Unsaved()) list += (list.empty() ? "" : ", ") + line;
        Log::Error("Settings store: " + Quoted(path_) + " could not be saved (" + problem_ +
                   "); not saved: " + (list.empty() ? std::string("nothing") : list));
    }
    Detach();
}

bool SqliteSettingsStore::PrepareStatements() {
    struct Item {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Item items[] = {
        {&upsert_,
         "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&insert_, "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM settings"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const Item& item : items) {
        if (sqlite3_prepare_v3(db_, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.stmt, nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

void SqliteSettingsStore::WriteFailed(std::string_view what, int rc) {
    // Log the first failure only: while the disk stays full this would repeat every frame.
    if (!outOfSync_) {
        problem_ = std::string(what) + ": " + sqlite3_errstr(rc);
        Log::Error("Settings store: " + Quoted(path_) + ": " + problem_ +
                   "; progress is kept in memory and saving is retried (what is still unsaved at exit "
                   "is listed then)");
    }
    Rollback();
    outOfSync_ = true;
    flushesUntilRetry_ = 0;
}

void SqliteSettingsStore::Rollback() {
    if (db_ && sqlite3_get_autocommit(db_) == 0) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
    }
    inTransaction_ = false;
}

bool SqliteSettingsStore::EnsureTransaction() {
    if (inTransaction_) return true;
    int rc = sqlite3_step(begin_);
    sqlite3_reset(begin_);
    if (rc != SQLITE_DONE) {
        WriteFailed("starting a transaction", rc);
        return false;
    }
    inTransaction_ = true;
    return true;
}

void SqliteSettingsStore::StepWrite(sqlite3_stmt* stmt, std::string_view what) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) WriteFailed(what, rc);
}

bool SqliteSettingsStore::Upsert(std::string_view key, StoreValueType type, int intValue, float floatValue,
                                 std::string_view stringValue) {
    // While out of sync the next retry rewrites everything from the cache anyway.
    if (outOfSync_ || !EnsureTransaction()) return false;
    // SQLITE_STATIC: the strings outlive the step, and nothing is copied.
    sqlite3_bind_text64(upsert_, 1, NonNull(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    BindValue(upsert_, type, intValue, floatValue, stringValue);
    StepWrite(upsert_, "writing a setting");
    return !outOfSync_;
}

void SqliteSettingsStore::SetInt(std::string_view key, int value) {
    cache_.SetInt(key, value);
    Upsert(key, StoreValueType::Int, value, 0, {});
}

void SqliteSettingsStore::SetFloat(std::string_view key, float value) {
    cache_.SetFloat(key, value);
    Upsert(key, StoreValueType::Float, 0, value, {});
}

void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) {
    cache_.SetString(key, value);
    Upsert(key, StoreValueType::String, 0, 0, value);
}

void SqliteSettingsStore::DeleteKey(std::string_view key) {
    if (!cache_.HasKey(key)) return;
    cache_.DeleteKey(key);
    if (outOfSync_ || !EnsureTransaction()) return;
    sqlite3_bind_text64(delete_, 1, NonNull(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    StepWrite(delete_, "deleting a setting");
}

void SqliteSettingsStore::DeleteAll() {
    cache_.DeleteAll();
    if (outOfSync_ || !EnsureTransaction()) return;
    StepWrite(deleteAll_, "deleting all settings");
}

void SqliteSettingsStore::Flush() {
    if (outOfSync_) {
        if (flushesUntilRetry_-- > 0) return;
        flushesUntilRetry_ = kFlushesBetweenRetries;
        if (!db_ && !Reattach()) return;
        std::string error;
        if (WriteWhole(cache_.Entries(), &error)) {
            outOfSync_ = false;
            Log::Info("Settings store: " + Quoted(path_) + " is saved again");
        } else {
            // A connection that cannot write may stay that way (one that found no writable
            // shared memory, say): the next try starts afresh.
            Detach();
        }
        return;
    }
    if (!inTransaction_) return;
    int rc = sqlite3_step(commit_);
    sqlite3_reset(commit_);
    if (rc != SQLITE_DONE) {
        WriteFailed("committing", rc);
        return;
    }
    inTransaction_ = false;
}

bool SqliteSettingsStore::Reattach() {
    // Only a healthy file is written again; anything else waits for the next start, where it is
    // moved aside if it is damaged.
    Attempt a = TryOpen(path_);
    if (a.outcome != Outcome::Ok) return false;
    db_ = a.db;
    if (PrepareStatements()) return true;
    Detach();
    return false;
}

void SqliteSettingsStore::Detach() {
    for (sqlite3_stmt** st : {&upsert_, &insert_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    inTransaction_ = false;
}

std::vector<std::string> SqliteSettingsStore::Unsaved() const {
    if (!outOfSync_) return {};
    MemorySettingsStore onFile;
    ReadWithoutWriting(path_, onFile, nullptr);  // unreadable: nothing of this session counts as saved
    std::vector<std::string> out;
    const std::vector<StoreEntry> mine = cache_.Entries(), theirs = onFile.Entries();
    size_t j = 0;
    for (const StoreEntry& e : mine) {
        while (j < theirs.size() && theirs[j].key < e.key) out.push_back(theirs[j++].key + " deleted");
        const bool same = j < theirs.size() && theirs[j].key == e.key && SameValue(theirs[j], e);
        if (j < theirs.size() && theirs[j].key == e.key) ++j;
        if (!same) out.push_back(e.key + " = " + ValueText(e));
    }
    while (j < theirs.size()) out.push_back(theirs[j++].key + " deleted");
    return out;
}

// Replaces the file's content by the given entries in one transaction, or leaves it as it
// was. Plain inserts, so a key given twice fails the transaction. The cache is not touched.
bool SqliteSettingsStore::WriteWhole(const std::vector<StoreEntry>& entries, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        Rollback();
        return false;
    };
    auto sqliteFail = [&](std::string_view during) {
        return fail(std::string(during) + ": " + sqlite3_errmsg(db_));
    };
    if (!db_) return fail("the file cannot be written (" + problem_ + ")");
    int rc = sqlite3_step(begin_);
    sqlite3_reset(begin_);
    if (rc != SQLITE_DONE) return sqliteFail("starting a transaction");
    inTransaction_ = true;
    rc = sqlite3_step(deleteAll_);
    sqlite3_reset(deleteAll_);
    if (rc != SQLITE_DONE) return sqliteFail("clearing the settings");
    for (const StoreEntry& entry : entries) {
        std::string invalid;
        if (!MemorySettingsStore::ValidateEntry(entry, &invalid)) return fail(invalid);
        sqlite3_bind_text64(insert_, 1, NonNull(entry.key), entry.key.size(), SQLITE_STATIC, SQLITE_UTF8);
        BindValue(insert_, entry.type, entry.intValue, entry.floatValue, entry.stringValue);
        rc = sqlite3_step(insert_);
        sqlite3_reset(insert_);
        if (rc != SQLITE_DONE) {
            if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY)
                return fail("duplicate key " + Quoted(entry.key));
            return sqliteFail("writing " + Quoted(entry.key));
        }
    }
    rc = sqlite3_step(commit_);
    sqlite3_reset(commit_);
    if (rc != SQLITE_DONE) return sqliteFail("committing");
    inTransaction_ = false;
    return true;
}

bool SqliteSettingsStore::ReplaceAll(const std::vector<StoreEntry>& entries, std::string* error) {
    // This frame's earlier writes are committed on their own first, so a refused replace does
    // not take them down with it.
    Flush();
    if (!WriteWhole(entries, error)) return false;
    std::string mismatch;
    if (!cache_.ReplaceAll(entries, &mismatch)) {
        // Cannot happen while both sides apply the same rules; if it does, the file wins at
        // the next start, so say so loudly.
        Log::Error("Settings store: " + Quoted(path_) +
                   ": cache refused what the file accepted: " + mismatch);
    }
    outOfSync_ = false;
    return true;
}

}  // namespace lark
