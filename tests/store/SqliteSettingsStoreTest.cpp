// The file-backed store: frame batching, recovery from damaged files, falling back to memory
// when no file can be used, and catching up after a failed write.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "tests/store/StoreTestSupport.h"

namespace lark {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A second, independent connection to the same file: sees only what was committed.
class RawDb {
public:
    // SQLite creates a missing file once something is written through the connection, which
    // RawCreate relies on. The check is an EXPECT because a constructor cannot use gtest's ASSERT
    // macros.
    explicit RawDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        // Waits up to two seconds for a lock held by the store instead of failing at once as busy.
        sqlite3_busy_timeout(db_, 2000);
    }
    // Closing rolls back a transaction left open. It needs every statement finalized first, or
    // SQLite refuses to close and the locks stay.
    ~RawDb() { sqlite3_close(db_); }
    void Exec(const std::string& sql) {
        char* err = nullptr;
        // err stays null on success. On failure SQLite allocates the text, so it is released below
        // with sqlite3_free, which accepts null.
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "") << sql;
        sqlite3_free(err);
    }
    // Returns -1 when the query cannot be prepared or stepped, so a failed read is never mistaken
    // for an absent key, which gives 0.
    int CountKey(const std::string& key) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM settings WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
};

// Companion files match too, since the marker may sit anywhere in the name. Directory order is
// unspecified, hence the sort; a name sorts before its own longer forms, so "x.damaged-1" precedes
// "x.damaged-1-wal" and front() is the database itself.
std::vector<std::string> AsideFiles(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        std::string name = e.path().filename().string();
        if (name.find(".damaged-") != std::string::npos) out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SqliteSettingsStore, FrameWritesReachTheFileTogetherAtFlush) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    auto store = testing::OpenClean(path);
    RawDb other(path);

    store->SetInt("StarRating_0_1_3", 3);
    store->SetInt("TotalCoins", 120);
    // Set and deleted within one frame: the count of 0 after the flush shows that the batch keeps
    // the order of the writes.
    store->DeleteKey("StarRating_0_1_3");
    store->SetInt("StarRating_0_1_4", 2);
    EXPECT_EQ(store->GetInt("TotalCoins"), 120) << "reads see writes before the flush";
    EXPECT_EQ(other.CountKey("TotalCoins"), 0) << "nothing is committed before the end of the frame";

    store->Flush();
    EXPECT_EQ(other.CountKey("TotalCoins"), 1);
    EXPECT_EQ(other.CountKey("StarRating_0_1_4"), 1);
    EXPECT_EQ(other.CountKey("StarRating_0_1_3"), 0);

    store->Flush();  // nothing pending: harmless
    // Left pending on purpose, so that only the destructor can bring it to the file.
    store->SetInt("HintsAvailable", 2);
    store.reset();  // closing flushes
    EXPECT_EQ(other.CountKey("HintsAvailable"), 1);
}

TEST(SqliteSettingsStore, CreatesMissingFoldersAndReopensCleanly) {
    TempDir dir;
    const std::string path = dir.File("a/b/c/settings.db");
    {
        // The block ends before the file is examined: destroying the store is what writes the
        // string, as there is no explicit Flush.
        auto store = testing::OpenClean(path);
        store->SetString("CurrentLanguage", "fr");
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    auto again = testing::OpenClean(path);
    EXPECT_EQ(again->GetString("CurrentLanguage"), "fr");
}

// Each maker leaves something at path that is not a usable settings file.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    // Text that must appear in the open report, so that each kind of damage is recognised for its
    // own reason.
    const char* problemMentions;
};

// Also used to add rows to an existing file. The connection closes on return, so the caller can
// read or reopen the file straight away.
void RawCreate(const std::string& path, const std::string& sql) {
    RawDb db(path);
    db.Exec(sql);
}

// A closed store spread over a few dozen pages.
void FillStore(const std::string& path) {
    // 400 values of 200 characters make 80,000 bytes, about 20 pages of 4096 and well above the
    // five that Scribble demands.
    auto store = testing::OpenClean(path);
    for (int i = 0; i < 400; ++i)
        store->SetString("StarRating_0_" + std::to_string(i), std::string(200, 'a' + i % 26));
}

// Overwrites two pages in the middle of a database image.
void Scribble(std::string& bytes) {
    // A failed ASSERT returns only from this function: the caller goes on with the bytes
    // unchanged, though the test is already marked as failed.
    ASSERT_GT(bytes.size(), 5u * 4096);
    // Covers bytes 8192 to 16383. The first page with the SQLite header stays intact, so the file
    // still passes for a database and the damage has to be found by the integrity check.
    for (size_t i = 2 * 4096; i < 4 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
}

// The makers run later, each with a path in a fresh folder. Each must leave the file closed or
// fully copied, because the test reads its bytes before opening the store.
std::vector<DamageCase> DamageCases() {
    return {
        {"short text", [](const std::string& p) { WriteBytes(p, "not a database\n"); }, "not a database"},
        {"random bytes with a stale wal",
         [](const std::string& p) {
             // A fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 rng(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             WriteBytes(p, bytes);
             // The log has to move aside along with its database; the test compares its bytes
             // under the new name as well.
             WriteBytes(p + "-wal", "stale wal bytes");
         },
         "not a database"},
        {"another program's database",
         [](const std::string& p) { RawCreate(p, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1);"); },
         "wrong schema"},
        {"settings table of another shape",
         [](const std::string& p) {
             // This table has two columns, whereas the store's own takes three values per row:
             // key, kind and value.
             RawCreate(
                 p,
                 "CREATE TABLE settings(key TEXT PRIMARY KEY, value); INSERT INTO settings VALUES('a', 1);");
         },
         "wrong schema"},
        {"row whose value does not match its kind",
         [](const std::string& p) {
             // The temporary store is destroyed at the end of this statement, leaving a closed
             // file with the proper schema for the raw insert.
             testing::OpenClean(p)->SetInt("Good", 1);
             RawCreate(p, "INSERT INTO settings VALUES('TotalCoins', 0, 'lots')");
         },
         "TotalCoins"},
        {"row of an unknown kind",
         [](const std::string& p) {
             testing::OpenClean(p)->SetInt("Good", 1);
             // The insert itself must succeed, so the table accepts kind 9 and the fault lies in
             // the row's content alone.
             RawCreate(p, "INSERT INTO settings VALUES('HintsAvailable', 9, 3)");
         },
         "HintsAvailable"},
        {"overwritten pages",
         [](const std::string& p) {
             FillStore(p);
             std::string bytes = ReadBytes(p);
             Scribble(bytes);
             WriteBytes(p, bytes);
         },
         "integrity"},
        {"overwritten pages with frames still in the wal",
         [](const std::string& p) {
             // A copy taken while the game ran: the newest frames live only in the -wal, and
             // closing after the check must not fold them into the file being kept aside.
             const std::string src = p + "-src.db";
             // The source name lacks the ".damaged-" marker, so AsideFiles does not count it
             // although it lies in the same folder.
             FillStore(src);
             auto store = testing::OpenClean(src);
             for (int i = 0; i < 50; ++i) store->SetInt("StarRating_1_" + std::to_string(i), i);
             // Commits the rows while the store stays open. Closing it here would fold the log
             // into the database and delete it, leaving no -wal to copy below.
             store->Flush();
             std::string bytes = ReadBytes(src);
             Scribble(bytes);
             WriteBytes(p, bytes);
             WriteBytes(p + "-wal", ReadBytes(src + "-wal"));
         },
         "integrity"},
    };
}

TEST(SqliteSettingsStore, DamagedFileIsMovedAsideByteForByteAndAnEmptyStoreStarts) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("settings.db");
        c.make(path);
        // Taken before Open, which moves the files away.
        const std::string original = ReadBytes(path);
        const bool hadWal = fs::exists(path + "-wal");
        const std::string originalWal = hadWal ? ReadBytes(path + "-wal") : "";

        // Must exist before Open, since the error is logged during that call.
        ScopedLogCapture log;
        StoreOpenReport report;
        auto store = SqliteSettingsStore::Open(path, &report);

        ASSERT_EQ(report.status, StoreOpenStatus::RecoveredFromDamage) << report.message;
        ASSERT_NE(dynamic_cast<SqliteSettingsStore*>(store.get()), nullptr);
        EXPECT_TRUE(store->Entries().empty());
        EXPECT_THAT(report.asidePath, HasSubstr(path + ".damaged-"));
        EXPECT_EQ(AsideFiles(dir).front(), report.asidePath);
        EXPECT_TRUE(testing::HasBytes(report.asidePath, original));
        if (hadWal) {
            EXPECT_TRUE(testing::HasBytes(report.asidePath + "-wal", originalWal));
        }
        EXPECT_THAT(report.message, HasSubstr(c.problemMentions));
        EXPECT_THAT(report.message, HasSubstr(path));
        bool logged = false;
        for (const auto& line : log.Lines())
            logged |= line.level == LogLevel::Error && line.text.find(path) != std::string::npos;
        EXPECT_TRUE(logged) << "an error naming the path is logged";

        // The fresh store is a working file, not a stand-in.
        store->SetInt("TotalCoins", 9);
        // Closes the store so that the next line reads the value from the file and not from a
        // cache.
        store.reset();
        EXPECT_EQ(testing::OpenClean(path)->GetInt("TotalCoins"), 9);
        // Checked a second time: writing, closing and reopening the fresh store must not touch
        // what was kept aside.
        EXPECT_TRUE(testing::HasBytes(report.asidePath, original));
    }
}

TEST(SqliteSettingsStore, RepeatedDamageNeverOverwritesAnEarlierAsideFile) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    std::vector<std::string> asides;
    for (const char* garbage : {"first garbage", "second garbage", "third garbage"}) {
        WriteBytes(path, garbage);
        StoreOpenReport report;
        // The returned store is discarded and so closed at once, before the next round overwrites
        // the file.
        SqliteSettingsStore::Open(path, &report);
        // ASSERT ends the test here, which keeps the indexes up to asides[2] below in range.
        ASSERT_EQ(report.status, StoreOpenStatus::RecoveredFromDamage);
        asides.push_back(report.asidePath);
        // Clears any companions of the fresh store, so the next garbage stands alone. Removing a
        // file that does not exist is not an error.
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
    }
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_NE(asides[1], asides[2]);
    EXPECT_TRUE(testing::HasBytes(asides[0], "first garbage"));
    EXPECT_TRUE(testing::HasBytes(asides[1], "second garbage"));
    EXPECT_TRUE(testing::HasBytes(asides[2], "third garbage"));
}

TEST(SqliteSettingsStore, FallsBackToMemoryWhenNoFileCanBeUsed) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> setUp;  // returns the path to open
    };
    const Case cases[] = {
        {"folder blocked by a file",
         [](const TempDir& d) {
             // A regular file stands where a folder is needed, so no folder or database can be
             // made beneath it.
             WriteBytes(d.File("blocker"), "x");
             return d.File("blocker") + "/settings.db";
         }},
        {"empty path", [](const TempDir&) { return std::string(); }},
        {"path is a folder",
         [](const TempDir& d) {
             // The inner folder keeps this one from being empty, so a plain remove could not clear
             // it out of the way.
             fs::create_directories(d.File("settings.db") + "/inside");
             return d.File("settings.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.setUp(dir);
        ScopedLogCapture log;
        StoreOpenReport report;
        auto store = SqliteSettingsStore::Open(path, &report);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(report.status, StoreOpenStatus::FellBackToMemory);
        EXPECT_NE(dynamic_cast<MemorySettingsStore*>(store.get()), nullptr);
        EXPECT_THAT(report.message, HasSubstr(path));
        EXPECT_TRUE(log.Contains(path));
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(AsideFiles(dir).empty()) << "nothing was damaged, so nothing is moved";
        store->SetInt("TotalCoins", 3);
        store->Flush();
        EXPECT_EQ(store->GetInt("TotalCoins"), 3);
    }
}

TEST(SqliteSettingsStore, HealthyFileLockedByAnotherProgramIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    testing::OpenClean(path)->SetInt("TotalCoins", 77);
    {
        RawDb locker(path);
        // With a write-ahead log, BEGIN EXCLUSIVE alone still admits readers. Exclusive locking
        // mode, set before the file is first read, shuts them out too, so the store cannot even
        // load.
        locker.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM settings;");
        ScopedLogCapture log;
        StoreOpenReport report;
        auto store = SqliteSettingsStore::Open(path, &report);
        EXPECT_EQ(report.status, StoreOpenStatus::FellBackToMemory) << report.message;
        // Being locked is not damage: the file must keep its place and its contents.
        EXPECT_TRUE(AsideFiles(dir).empty());
        store->SetInt("TotalCoins", 1);  // goes nowhere
        // In exclusive locking mode a commit does not give up the locks. The connection closing at
        // the end of the block does, in time for the reopening below.
        locker.Exec("COMMIT");
    }
    EXPECT_EQ(testing::OpenClean(path)->GetInt("TotalCoins"), 77);
}

TEST(SqliteSettingsStore, CatchesUpAfterAFailedWrite) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    auto store = testing::OpenClean(path);
    // IsOutOfSync is called on the concrete type, while Open hands back the interface.
    auto* sqlite = dynamic_cast<SqliteSettingsStore*>(store.get());
    ASSERT_NE(sqlite, nullptr);
    // Committed beforehand, so that deleting it later is a real change the file has to catch up
    // with.
    store->SetInt("Before", 1);
    store->Flush();

    ScopedLogCapture log;
    {
        RawDb writer(path);
        writer.Exec("BEGIN IMMEDIATE");  // holds the write lock: our writes fail as busy
        store->SetInt("TotalCoins", 7);
        store->SetString("LastShare", "today");
        store->DeleteKey("Before");
        store->Flush();
        EXPECT_TRUE(sqlite->IsOutOfSync());
        EXPECT_EQ(store->GetInt("TotalCoins"), 7) << "the cache still serves every write";
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error, not one per write or frame";
        writer.Exec("ROLLBACK");
    }
    // The retry is throttled; keep flushing like the frame loop until it goes through.
    for (int frame = 0; frame < 200 && sqlite->IsOutOfSync(); ++frame) store->Flush();
    // The loop also ends after 200 frames, so a store that never recovers fails here instead of
    // hanging the test.
    EXPECT_FALSE(sqlite->IsOutOfSync());
    // Reopening from disk proves that the file caught up, as the cache held these values all
    // along.
    store.reset();
    auto reopened = testing::OpenClean(path);
    EXPECT_EQ(reopened->GetInt("TotalCoins"), 7);
    EXPECT_EQ(reopened->GetString("LastShare"), "today");
    // A deletion that failed must be replayed too, not only the values that were set.
    EXPECT_FALSE(reopened->HasKey("Before"));
}

}  // namespace
}  // namespace lark
