// The real game on data folders that cannot be written, and killed while the end-of-round
// coins fly: the player always sees every coin and star the file holds, is told when new
// progress is not saved, and the exit lists what was not. Read-only and full folders are tmpfs
// mounts where the test may make them; a shared-memory file that cannot be created stands in
// for both everywhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

#include "tests/app/AppRunner.h"
#include "tests/support/ScopedTmpfs.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;
using lark::test::ScopedTmpfs;

// The first level played with its hint: 3 stars and 200 coins.
const std::string kWinFirstLevel = "--headless --level 0:0:0 --draw-hint --frames 900";
const std::string kWinSecondLevel = "--headless --level 0:0:1 --draw-hint --frames 900";

std::string Data(const fs::path& _dir) {
    return " --data-dir " + Quote(_dir.string());
}

// One integer from the settings file, read as another program would; -1 when absent. A file
// nobody has open is read as it stands, so that reading it leaves no companion files behind.
int StoredInt(const fs::path& _db, const char* _key, bool _inUse = false) {
    sqlite3* db = nullptr;
    int value = -1;
    const std::string name = _inUse ? _db.string() : "file:" + _db.string() + "?immutable=1";
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, _key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

class Folder {
public:
    virtual ~Folder() = default;
    virtual bool Available() const { return true; }
    virtual fs::path Path() const = 0;
    virtual void Break() = 0;
};

class NoSharedMemory : public Folder {
public:
    explicit NoSharedMemory(const fs::path& _dir) : dir_(_dir / "data") { fs::create_directories(dir_); }
    fs::path Path() const override { return dir_; }
    void Break() override {
        fs::create_symlink(dir_ / "nowhere" / "settings.db-shm", dir_ / "settings.db-shm");
    }

private:
    fs::path dir_;
};

class ReadOnlyMount : public Folder {
public:
    explicit ReadOnlyMount(const fs::path& _dir) : mount_(_dir / "data", 1024) {}
    bool Available() const override { return mount_.ok(); }
    fs::path Path() const override { return mount_.path(); }
    void Break() override { ASSERT_TRUE(mount_.MakeReadOnly()); }

private:
    ScopedTmpfs mount_;
};

class FullMount : public Folder {
public:
    explicit FullMount(const fs::path& _dir) : mount_(_dir / "data", 1024) {}
    bool Available() const override { return mount_.ok(); }
    fs::path Path() const override { return mount_.path(); }
    void Break() override { mount_.Fill(); }

private:
    ScopedTmpfs mount_;
};

struct FolderFault {
    const char* name;
    std::function<std::unique_ptr<Folder>(const fs::path&)> make;
};
void PrintTo(const FolderFault& _f, std::ostream* _os) {
    *_os << _f.name;
}

class UnwritableFolder : public testing::TestWithParam<FolderFault> {};

TEST_P(UnwritableFolder, ShowsTheStoredProgressAndSaysNewProgressIsNotSaved) {
    const fs::path dir = FreshDir(std::string("unwritable_") + GetParam().name);
    auto folder = GetParam().make(dir);
    if (!folder->Available())
        GTEST_SKIP() << "no tmpfs can be mounted here; no_shared_memory covers the fault";
    ASSERT_EQ(RunApp(kWinFirstLevel + Data(folder->Path())).exitCode, 0);
    const int coins = StoredInt(folder->Path() / "settings.db", "TotalCoins");
    ASSERT_GT(coins, 0);
    folder->Break();

    const fs::path report = dir / "report.json";
    const AppRun run = RunApp(kWinSecondLevel + Data(folder->Path()) + " --report " + Quote(report.string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json j = ReadJson(report);
    EXPECT_EQ(j["store"]["status"], "memory");
    EXPECT_EQ(j["store"]["saving"], false);
    EXPECT_NE(run.output.find("cannot be written"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Telling the player that progress cannot be saved"), std::string::npos);
    // Everything stored is there, and this run's level was played on top of it.
    EXPECT_EQ(j["core"]["seasons"][0]["sketchbooks"][0]["levels"][0]["stars"], 3);
    EXPECT_GT(j["core"]["coins"].get<int>(), coins);
    EXPECT_NE(run.output.find("not saved: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("StarRating_0_0_1 = "), std::string::npos) << run.output;
    EXPECT_EQ(StoredInt(folder->Path() / "settings.db", "TotalCoins"), coins) << "the file is untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnwritableFolder,
    testing::Values(
        FolderFault{"no_shared_memory",
                    [](const fs::path& d) { return std::make_unique<NoSharedMemory>(d); }},
        FolderFault{"read_only_mount", [](const fs::path& d) { return std::make_unique<ReadOnlyMount>(d); }},
        FolderFault{"full_mount", [](const fs::path& d) { return std::make_unique<FullMount>(d); }}),
    [](const testing::TestParamInfo<FolderFault>& _info) { return std::string(_info.param.name); });

TEST(StoreFaultApp, WriteLockHeldTheWholeRunListsTheRoundAsNotSaved) {
    const fs::path dir = FreshDir("locked");
    ASSERT_EQ(RunApp(kWinFirstLevel + Data(dir)).exitCode, 0);
    const fs::path file = dir / "settings.db";
    const int coins = StoredInt(file, "TotalCoins");
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const fs::path report = dir / "report.json";
    const AppRun run = RunApp(kWinSecondLevel + Data(dir) + " --report " + Quote(report.string()));
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json j = ReadJson(report);
    EXPECT_EQ(j["store"]["saving"], false);
    const int shown = j["core"]["coins"].get<int>();
    EXPECT_GT(shown, coins);
    EXPECT_NE(run.output.find("Telling the player that progress cannot be saved"), std::string::npos);
    EXPECT_NE(run.output.find("database is locked"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("TotalCoins = " + std::to_string(shown)), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("StarRating_0_0_1 = 3"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("will keep retrying"), std::string::npos);
}

// Killed the moment the round's stars are stored, long before the first coin lands.
TEST(StoreFaultApp, KillDuringTheCoinFlyOutLosesNoCoins) {
    const fs::path whole = FreshDir("flyout_whole"), killed = FreshDir("flyout_killed");
    ASSERT_EQ(RunApp(kWinFirstLevel + Data(whole)).exitCode, 0);
    const int award = StoredInt(whole / "settings.db", "TotalCoins");
    ASSERT_GT(award, 0);

    const std::string cmd = std::string("exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                            LARKMOOR_BINARY + " " + kWinFirstLevel + Data(killed) + " >/dev/null 2>&1";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const fs::path file = killed / "settings.db";
    bool starsStored = false;
    for (int i = 0; i < 60000 && !starsStored; ++i) {
        if (fs::exists(file)) starsStored = StoredInt(file, "StarRating_0_0_0", true) > 0;
        if (!starsStored) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(starsStored);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
    EXPECT_EQ(StoredInt(file, "TotalCoins", true),
              award);  // the log the kill left counts, as at the next start
}

}  // namespace
}  // namespace larkmoor_test
