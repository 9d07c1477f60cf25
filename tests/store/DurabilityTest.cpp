// Crash safety: a child process writes and dies by SIGKILL; the parent reopens the file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "tests/store/StoreTestSupport.h"

namespace lark {
namespace {

using testing::TempDir;

// Runs body in a child process that then kills itself; body must not return normally
// through gtest. Returns once the child is gone.
void RunInChildThenKill(const std::function<void()>& body) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        raise(SIGKILL);
        _exit(99);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
}

TEST(SettingsStoreDurability, FlushedFrameSurvivesAKillAndAnUnflushedOneNeverDamages) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    RunInChildThenKill([&] {
        auto store = SqliteSettingsStore::Open(path, nullptr);
        store->SetInt("TotalCoins", 1234);
        store->SetFloat("Volume", 1.0f);
        store->SetString("StoredGlobalPlayTime", "98.5");
        store->Flush();  // end of the frame
        store->SetInt("HintsAvailable", 5);
        store->SetInt("TotalCoins", 1);  // next frame, never flushed
    });
    auto store = testing::OpenClean(path);
    EXPECT_EQ(store->GetFloat("Volume"), 1.0f);
    EXPECT_EQ(store->GetString("StoredGlobalPlayTime"), "98.5");
    // The unflushed frame may be lost, but only as a whole.
    if (store->HasKey("HintsAvailable")) {
        EXPECT_EQ(store->GetInt("TotalCoins"), 1);
    } else {
        EXPECT_EQ(store->GetInt("TotalCoins"), 1234);
    }
}

TEST(SettingsStoreDurability, KilledAtARandomMomentKeepsEveryAcknowledgedFrameWhole) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    constexpr int kLevelKeys = 12;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto store = SqliteSettingsStore::Open(path, nullptr);
        for (int frame = 1;; ++frame) {
            // A level-completion-like burst, all tied to the frame number.
            store->SetInt("Frame", frame);
            for (int k = 0; k < kLevelKeys; ++k)
                store->SetInt("StarRating_0_1_" + std::to_string(k), frame + k);
            store->SetString("StoredGlobalPlayTime", std::to_string(frame) + ".5");
            store->SetFloat("Progress", static_cast<float>(frame) * 0.25f);
            store->Flush();
            if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(1);
        }
    }
    close(fds[1]);
    int acked = 0, got = 0;
    while (acked < 300 && read(fds[0], &got, sizeof got) == sizeof got) acked = got;
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    while (read(fds[0], &got, sizeof got) == sizeof got) acked = got;  // acks still in the pipe
    close(fds[0]);
    ASSERT_GE(acked, 300);

    auto store = testing::OpenClean(path);
    const int frame = store->GetInt("Frame");
    EXPECT_GE(frame, acked);
    EXPECT_LE(frame, acked + 1);
    for (int k = 0; k < kLevelKeys; ++k)
        EXPECT_EQ(store->GetInt("StarRating_0_1_" + std::to_string(k)), frame + k) << "key " << k;
    EXPECT_EQ(store->GetString("StoredGlobalPlayTime"), std::to_string(frame) + ".5");
    EXPECT_EQ(store->GetFloat("Progress"), static_cast<float>(frame) * 0.25f);
}

}  // namespace
}  // namespace lark
