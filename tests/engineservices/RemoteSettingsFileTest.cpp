// The file-fed remote settings service: polled from the frame loop, it keeps its last good set
// when the file breaks and caches it for the next run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/RemoteSettings.h"
#include "tests/support/RemoteSettingsFolder.h"

namespace {

class RemoteSettingsFileTest : public ::testing::Test {
protected:
    lark::test::RemoteSettingsFolder dir;
    lark::Runtime runtime;
};

TEST_F(RemoteSettingsFileTest, FileIsReadAtStartAndAgainWhenItChanges) {
    dir.Edit(R"({"ScratchieLevelFrequency": 4})");
    lark::FileRemoteSettings service(dir.File(), dir.Cache());
    EXPECT_EQ(service.GetInt("ScratchieLevelFrequency", 3), 4);
    int updates = 0;
    service.AddUpdatedListener([&] { ++updates; });
    runtime.AddSystem(&service);

    runtime.RunFrames(90);  // nothing changed: nobody is told
    EXPECT_EQ(updates, 0);

    dir.Edit(R"({"ScratchieLevelFrequency": 5, "BannerEnabled": true})");
    runtime.RunFrames(70);  // within about a second of the change
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(service.GetInt("ScratchieLevelFrequency", 3), 5);
    EXPECT_TRUE(service.GetBool("BannerEnabled", false));
    runtime.RemoveSystem(&service);
}

TEST_F(RemoteSettingsFileTest, MalformedFileKeepsTheLastGoodValues) {
    dir.Edit(R"({"ScratchieLevelFrequency": 4, "AdCoinsMax": 300})");
    lark::FileRemoteSettings service(dir.File(), dir.Cache());
    int updates = 0;
    service.AddUpdatedListener([&] { ++updates; });
    const std::pair<const char*, const char*> bad[] = {
        {"{\n  \"ScratchieLevelFrequency\": 5,\n  \"AdCoinsMax\": \n}", "remote_settings.json:4:"},
        {"[1, 2, 3]", "one object"},
        {R"({"ScratchieLevelFrequency": "five"})", "ScratchieLevelFrequency"},
        {R"({"ScratchieLevelFrequency": 1e400})", "remote_settings.json:1:29: number overflow"},
    };
    for (auto [text, mentions] : bad) {
        SCOPED_TRACE(text);
        lark::ScopedLogCapture log;
        dir.Edit(text);
        EXPECT_FALSE(service.CheckForChanges());
        EXPECT_EQ(log.Count(lark::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(mentions));
        EXPECT_EQ(service.GetInt("ScratchieLevelFrequency", 3), 4);
        EXPECT_EQ(service.GetInt("AdCoinsMax", 200), 300);
        // Set aside, so the same broken file is not reported again at every poll.
        EXPECT_FALSE(std::filesystem::exists(dir.File()));
        EXPECT_TRUE(std::filesystem::exists(dir.File().string() + ".bad"));
        EXPECT_FALSE(service.CheckForChanges());
        EXPECT_EQ(log.Count(lark::LogLevel::Error), 1);
    }
    EXPECT_EQ(updates, 0);
    // A file that goes away leaves the values as they are.
    std::filesystem::remove(dir.File());
    EXPECT_FALSE(service.CheckForChanges());
    EXPECT_EQ(service.GetInt("AdCoinsMax", 200), 300);
    // A fixed file is picked up.
    dir.Edit(R"({"AdCoinsMax": 250})");
    EXPECT_TRUE(service.CheckForChanges());
    EXPECT_EQ(service.GetInt("AdCoinsMax", 200), 250);
    EXPECT_EQ(updates, 1);
}

TEST_F(RemoteSettingsFileTest, LastGoodSetIsCachedForTheNextRun) {
    dir.Edit(R"({"JackpotStarsRequired": 20})");
    { lark::FileRemoteSettings first(dir.File(), dir.Cache()); }
    // The next run starts offline: no file, only the cache.
    std::filesystem::remove(dir.File());
    {
        lark::FileRemoteSettings offline(dir.File(), dir.Cache());
        EXPECT_EQ(offline.GetInt("JackpotStarsRequired", 15), 20);
    }
    // A broken file at start does not overwrite the cache either.
    dir.Write("remote_settings.json", "{ broken");
    {
        lark::ScopedLogCapture log;
        lark::FileRemoteSettings broken(dir.File(), dir.Cache());
        EXPECT_EQ(broken.GetInt("JackpotStarsRequired", 15), 20);
        EXPECT_TRUE(log.Contains("remote_settings.json:1:"));
    }
    // A damaged cache is set aside and the fallbacks apply.
    std::filesystem::remove(dir.File());
    std::ofstream(dir.Cache()) << R"({"JackpotStarsRequired": 1e400})";
    {
        lark::ScopedLogCapture log;
        lark::FileRemoteSettings damaged(dir.File(), dir.Cache());
        EXPECT_EQ(damaged.GetInt("JackpotStarsRequired", 15), 15);
        EXPECT_TRUE(log.Contains("remote_settings.cache.json:1:26: number overflow"));
        EXPECT_TRUE(std::filesystem::exists(dir.Cache().string() + ".bad"));
    }
    // No file and no cache: every read is its default.
    std::filesystem::remove(dir.Cache());
    std::filesystem::remove(dir.File());
    lark::FileRemoteSettings empty(dir.File(), dir.Cache());
    EXPECT_EQ(empty.GetInt("JackpotStarsRequired", 15), 15);
    EXPECT_TRUE(empty.Values().empty());
}

// The operator's values shipped with the game stand in until the service has delivered a set.
TEST_F(RemoteSettingsFileTest, ShippedValuesServeOnlyAnInstallTheServiceNeverReached) {
    const auto shipped = dir.Write("shipped/remote_settings.json", R"({"InterstitialInterval": 180})");
    {
        lark::FileRemoteSettings first(dir.File(), dir.Cache());
        first.UseFirstStartValues(shipped);
        EXPECT_FLOAT_EQ(first.GetFloat("InterstitialInterval", 0), 180);
    }
    // A delivered set wins, and its cache keeps winning offline.
    dir.Edit(R"({"InterstitialInterval": 60})");
    {
        lark::FileRemoteSettings online(dir.File(), dir.Cache());
        online.UseFirstStartValues(shipped);
        EXPECT_FLOAT_EQ(online.GetFloat("InterstitialInterval", 0), 60);
    }
    std::filesystem::remove(dir.File());
    {
        lark::FileRemoteSettings offline(dir.File(), dir.Cache());
        offline.UseFirstStartValues(shipped);
        EXPECT_FLOAT_EQ(offline.GetFloat("InterstitialInterval", 0), 60);
    }
    // A broken shipped file leaves the fallbacks.
    std::filesystem::remove(dir.Cache());
    const auto broken = dir.Write("shipped/broken.json", "{ \"InterstitialInterval\": ");
    lark::ScopedLogCapture log;
    lark::FileRemoteSettings damaged(dir.File(), dir.Cache());
    damaged.UseFirstStartValues(broken);
    EXPECT_FLOAT_EQ(damaged.GetFloat("InterstitialInterval", 0), 0);
    EXPECT_TRUE(log.Contains("broken.json:1:"));
}

}  // namespace
