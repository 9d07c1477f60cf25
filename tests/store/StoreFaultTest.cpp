// A data folder that cannot be written: read-only, full, or a file locked by another program.
// The store still shows everything that is saved, says that new progress is not, keeps trying,
// and lists at exit what it could not save. Real read-only and full file systems are small
// tmpfs mounts where the test may make them; a shared-memory file that cannot be created
// stands in for both everywhere.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ScopedTmpfs.h"

namespace lark {
namespace {

namespace fs = std::filesystem;
using test::ScopedTmpfs;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TempDir;

// A place for the settings file that can be made unwritable and writable again.
class FaultyFolder {
public:
    virtual ~FaultyFolder() = default;
    virtual bool Available() const { return true; }
    virtual std::string File() const = 0;
    virtual void Break() = 0;
    virtual void Mend() = 0;
};

// SQLite cannot make the file's shared-memory companion: what a read-only folder or a full
// disk does to a database that uses a write-ahead log.
class NoSharedMemory : public FaultyFolder {
public:
    std::string File() const override { return dir_.File("settings.db"); }
    void Break() override { fs::create_symlink(dir_.File("nowhere/settings.db-shm"), File() + "-shm"); }
    void Mend() override { fs::remove(File() + "-shm"); }

private:
    TempDir dir_;
};

class ReadOnlyMount : public FaultyFolder {
public:
    bool Available() const override { return mount_.ok(); }
    std::string File() const override { return (mount_.path() / "settings.db").string(); }
    void Break() override { ASSERT_TRUE(mount_.MakeReadOnly()); }
    void Mend() override { ASSERT_TRUE(mount_.MakeWritable()); }

private:
    TempDir dir_;
    ScopedTmpfs mount_{dir_.path() / "data", 512};
};

class FullMount : public FaultyFolder {
public:
    bool Available() const override { return mount_.ok(); }
    std::string File() const override { return (mount_.path() / "settings.db").string(); }
    void Break() override { mount_.Fill(); }
    void Mend() override { mount_.Unfill(); }

private:
    TempDir dir_;
    ScopedTmpfs mount_{dir_.path() / "data", 256};
};

struct Fault {
    const char* name;
    std::function<std::unique_ptr<FaultyFolder>()> make;
};
void PrintTo(const Fault& _f, std::ostream* _os) {
    *_os << _f.name;
}

class StoreFault : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        folder = GetParam().make();
        if (!folder->Available())
            GTEST_SKIP() << "no tmpfs can be mounted here; no_shared_memory covers the fault";
        auto store = testing::OpenClean(folder->File());
        store->SetInt("TotalCoins", 350);
        store->SetInt("StarRating_0_0_1", 3);
    }
    std::unique_ptr<FaultyFolder> folder;
};

TEST_P(StoreFault, StoredProgressShowsAndWhatCannotBeSavedIsListedAtExit) {
    folder->Break();
    ScopedLogCapture log;
    {
        StoreOpenReport report;
        auto store = SqliteSettingsStore::Open(folder->File(), &report);
        EXPECT_EQ(report.status, StoreOpenStatus::FellBackToMemory);
        EXPECT_THAT(report.message, HasSubstr("cannot be written"));
        EXPECT_THAT(report.message, HasSubstr("new progress is not saved"));
        EXPECT_EQ(store->GetInt("TotalCoins"), 350) << "all saved progress is shown";
        EXPECT_EQ(store->GetInt("StarRating_0_0_1"), 3);
        EXPECT_TRUE(store->WritesPending());
        store->SetInt("TotalCoins", 400);
        for (int frame = 0; frame < 130; ++frame) store->Flush();
        EXPECT_THAT(store->Unsaved(), ::testing::ElementsAre("TotalCoins = 400"));
    }
    EXPECT_TRUE(log.Contains("not saved: TotalCoins = 400"));
    folder->Mend();
    auto reopened = testing::OpenClean(folder->File());
    EXPECT_EQ(reopened->GetInt("TotalCoins"), 350) << "the file was left as it was";
}

TEST_P(StoreFault, ProgressIsSavedOnceTheFolderCanBeWrittenAgain) {
    folder->Break();
    {
        auto store = SqliteSettingsStore::Open(folder->File(), nullptr);
        store->SetInt("TotalCoins", 400);
        store->Flush();
        folder->Mend();
        for (int frame = 0; frame < 130 && store->WritesPending(); ++frame) store->Flush();
        EXPECT_FALSE(store->WritesPending());
        store->SetInt("HintsAvailable", 2);
        store->Flush();
    }
    auto reopened = testing::OpenClean(folder->File());
    EXPECT_EQ(reopened->GetInt("TotalCoins"), 400);
    EXPECT_EQ(reopened->GetInt("StarRating_0_0_1"), 3);
    EXPECT_EQ(reopened->GetInt("HintsAvailable"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StoreFault,
    ::testing::Values(Fault{"no_shared_memory", [] { return std::make_unique<NoSharedMemory>(); }},
                      Fault{"read_only_mount", [] { return std::make_unique<ReadOnlyMount>(); }},
                      Fault{"full_mount", [] { return std::make_unique<FullMount>(); }}),
    [](const ::testing::TestParamInfo<Fault>& _info) { return std::string(_info.param.name); });

// Shared memory SQLite can open but not write leaves a connection that reads but never writes:
// once the folder is mended, a fresh connection saves what waited.
TEST(StoreFaultReadOnlySharedMemory, ConnectionThatCannotWriteIsReplacedOnceItCould) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    testing::OpenClean(path)->SetInt("TotalCoins", 350);
    fs::create_directories(path + "-shm/blocked");
    {
        auto store = testing::OpenClean(path);
        store->SetInt("TotalCoins", 400);
        store->Flush();
        EXPECT_TRUE(store->WritesPending());
        fs::remove_all(path + "-shm");
        for (int frame = 0; frame < 130 && store->WritesPending(); ++frame) store->Flush();
        EXPECT_FALSE(store->WritesPending());
    }
    EXPECT_EQ(testing::OpenClean(path)->GetInt("TotalCoins"), 400);
}

// A crash leaves the newest progress in the write-ahead log; read without writing, it still
// counts.
TEST(StoreFaultAfterACrash, ProgressStillInTheLogIsRead) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    testing::OpenClean(path)->SetInt("TotalCoins", 100);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "PRAGMA wal_autocheckpoint = 0; UPDATE settings SET value = 900 WHERE key = 'TotalCoins'",
                 nullptr, nullptr, nullptr);
    // The files as a crash would leave them, minus the shared memory, next to the original.
    const std::string copy = dir.File("crashed.db");
    fs::copy_file(path, copy);
    fs::copy_file(path + "-wal", copy + "-wal");
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(copy + "-wal"), 0u);
    fs::create_symlink(dir.File("nowhere/crashed.db-shm"), copy + "-shm");

    auto store = SqliteSettingsStore::Open(copy, nullptr);
    EXPECT_EQ(store->GetInt("TotalCoins"), 900);
}

// Another program holds the write lock for the whole run: nothing written this session
// reaches the file, the game says so, and the exit lists it.
TEST(StoreFaultLocked, WriteLockHeldAllRunIsReportedAtExitWithWhatWasNotSaved) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    testing::OpenClean(path)->SetInt("TotalCoins", 350);
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ScopedLogCapture log;
    {
        auto store = testing::OpenClean(path);
        EXPECT_EQ(store->GetInt("TotalCoins"), 350);
        store->SetInt("TotalCoins", 410);
        store->SetInt("StarRating_0_0_2", 2);
        store->Flush();
        EXPECT_TRUE(store->WritesPending());
        EXPECT_TRUE(log.Contains("database is locked"));
    }
    EXPECT_TRUE(log.Contains("not saved: StarRating_0_0_2 = 2, TotalCoins = 410"));
    EXPECT_THAT(log.Lines().back().text, Not(HasSubstr("will keep retrying")));
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    EXPECT_EQ(testing::OpenClean(path)->GetInt("TotalCoins"), 350);
}

}  // namespace
}  // namespace lark
