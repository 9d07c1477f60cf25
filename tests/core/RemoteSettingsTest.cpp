// Tunable values: fallbacks, delivered sets, and the file-fed service that is polled from the
// frame loop and remembers its last good set.

#include "engine/services/RemoteSettings.h"
#include "tests/core/CoreTestSupport.h"

namespace Larkmoor::testing {
namespace {

using lark::RemoteValue;

RemoteValue Num(double v) {
    return {RemoteValue::Kind::Number, false, v};
}
RemoteValue Flag(bool v) {
    return {RemoteValue::Kind::Bool, v, 0};
}

class RemoteSyncTest : public CoreFixture {
protected:
    RemoteSync* AddSync() {
        context_ = std::make_unique<ScopedCoreContext>(CoreContext{&store, &service, nullptr, {}});
        return scene().CreateObject("RemoteSync")->AddComponent<RemoteSync>();
    }
    ~RemoteSyncTest() override {
        // The component goes before the service it listens to.
        for (auto& r : scene().roots()) scene().Destroy(r.get());
        scene().FlushDestroyed();
    }
    lark::MemoryRemoteSettings service;
    std::unique_ptr<ScopedCoreContext> context_;
};

TEST_F(RemoteSyncTest, WithoutADeliveredSetTheFallbacksApply) {
    AddSync();
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 3);
    EXPECT_EQ(RemoteSync::JackpotStarsRequired(), 15);
    EXPECT_EQ(RemoteSync::AdCoinsMin(), 100);
    EXPECT_EQ(RemoteSync::AdCoinsMax(), 200);
    EXPECT_FLOAT_EQ(RemoteSync::LocalNotificationHrs1(), 48);
    EXPECT_FLOAT_EQ(RemoteSync::LocalNotificationHrs2(), 168);
    EXPECT_EQ(RemoteSync::FreeAdHints(), 2);
    EXPECT_EQ(RemoteSync::RateMeLevel(), 8);
    EXPECT_EQ(RemoteSync::DrawInRewardLevels(), 3);
    EXPECT_FALSE(RemoteSync::BannerEnabled());
    EXPECT_FLOAT_EQ(RemoteSync::CoinBoostDurationMultiplier(), 0);
}

TEST_F(RemoteSyncTest, DeliveredSetReplacesValuesAndMissingKeysKeepTheirFallback) {
    int bannerRefreshes = 0;
    RemoteSync::updateBanner = [&] { ++bannerRefreshes; };
    RemoteSync* sync = AddSync();
    sync->freeAdHints = 5;  // an authored fallback
    EXPECT_EQ(bannerRefreshes, 1);

    service.Set({{"ScratchieLevelFrequency", Num(4)},
                 {"BannerEnabled", Flag(true)},
                 {"CoinBoostDurationHrs", Num(0.5)},
                 {"FreeAdHints", Num(9)}});
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 4);
    EXPECT_TRUE(RemoteSync::BannerEnabled());
    EXPECT_FLOAT_EQ(RemoteSync::CoinBoostDurationHrs(), 0.5f);
    EXPECT_EQ(RemoteSync::FreeAdHints(), 9);
    EXPECT_EQ(bannerRefreshes, 2);

    // The next set lacks FreeAdHints: back to the fallback while the others change.
    service.Set({{"ScratchieLevelFrequency", Num(6)}, {"AdCoinsMax", Num(350)}});
    EXPECT_EQ(RemoteSync::FreeAdHints(), 5);
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 6);
    EXPECT_EQ(RemoteSync::AdCoinsMax(), 350);
    EXPECT_FALSE(RemoteSync::BannerEnabled());

    // A value of the wrong kind reads as the fallback.
    ::lark::ScopedLogCapture log;
    service.Set(
        {{"ScratchieLevelFrequency", Num(2.5)}, {"BannerEnabled", Num(1)}, {"AdCoinsMin", Flag(true)}});
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 3);
    EXPECT_FALSE(RemoteSync::BannerEnabled());
    EXPECT_EQ(RemoteSync::AdCoinsMin(), 100);
    EXPECT_EQ(log.Count(::lark::LogLevel::Warning), 3);
}

TEST_F(RemoteSyncTest, DestroyedComponentStopsListening) {
    RemoteSync* sync = AddSync();
    scene().Destroy(sync->gameObject());
    scene().FlushDestroyed();
    EXPECT_EQ(RemoteSync::Inst, nullptr);
    service.Set({{"ScratchieLevelFrequency", Num(7)}});  // must not reach the dead component
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 3);
}

// --- the file-fed service ------------------------------------------------------------------------

class FileRemoteSettingsTest : public CoreFixture {
protected:
    std::filesystem::path File() const { return lark::RemoteSettingsFilePath(dir.path()); }
    std::filesystem::path Cache() const { return lark::RemoteSettingsCachePath(dir.path()); }
    // Rewrites the file and moves its modification time on, as a later edit would.
    void Edit(const std::string& _text) {
        const bool existed = std::filesystem::exists(File());
        const auto before =
            existed ? std::filesystem::last_write_time(File()) : std::filesystem::file_time_type{};
        dir.Write("remote_settings.json", _text);
        if (existed) std::filesystem::last_write_time(File(), before + std::chrono::seconds(2));
    }
    TempDir dir;
};

TEST_F(FileRemoteSettingsTest, FileIsReadAtStartAndAgainWhenItChanges) {
    Edit(R"({"ScratchieLevelFrequency": 4})");
    lark::FileRemoteSettings service(File(), Cache());
    EXPECT_EQ(service.GetInt("ScratchieLevelFrequency", 3), 4);
    int updates = 0;
    service.AddUpdatedListener([&] { ++updates; });
    runtime().AddSystem(&service);

    runtime().RunFrames(90);  // nothing changed: nobody is told
    EXPECT_EQ(updates, 0);

    Edit(R"({"ScratchieLevelFrequency": 5, "BannerEnabled": true})");
    runtime().RunFrames(70);  // within about a second of the change
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(service.GetInt("ScratchieLevelFrequency", 3), 5);
    EXPECT_TRUE(service.GetBool("BannerEnabled", false));
    runtime().RemoveSystem(&service);
}

TEST_F(FileRemoteSettingsTest, MalformedFileKeepsTheLastGoodValues) {
    Edit(R"({"ScratchieLevelFrequency": 4, "AdCoinsMax": 300})");
    lark::FileRemoteSettings service(File(), Cache());
    int updates = 0;
    service.AddUpdatedListener([&] { ++updates; });
    const std::pair<const char*, const char*> bad[] = {
        {"{\n  \"ScratchieLevelFrequency\": 5,\n  \"AdCoinsMax\": \n}", "remote_settings.json:4:"},
        {"[1, 2, 3]", "one object"},
        {R"({"ScratchieLevelFrequency": "five"})", "ScratchieLevelFrequency"},
    };
    for (auto [text, mentions] : bad) {
        SCOPED_TRACE(text);
        ::lark::ScopedLogCapture log;
        Edit(text);
        EXPECT_FALSE(service.CheckForChanges());
        EXPECT_EQ(log.Count(::lark::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(mentions));
        EXPECT_EQ(service.GetInt("ScratchieLevelFrequency", 3), 4);
        EXPECT_EQ(service.GetInt("AdCoinsMax", 200), 300);
        // The same broken file is not reported again at every poll.
        EXPECT_FALSE(service.CheckForChanges());
        EXPECT_EQ(log.Count(::lark::LogLevel::Error), 1);
    }
    EXPECT_EQ(updates, 0);
    // A file that goes away leaves the values as they are.
    std::filesystem::remove(File());
    EXPECT_FALSE(service.CheckForChanges());
    EXPECT_EQ(service.GetInt("AdCoinsMax", 200), 300);
    // A fixed file is picked up.
    Edit(R"({"AdCoinsMax": 250})");
    EXPECT_TRUE(service.CheckForChanges());
    EXPECT_EQ(service.GetInt("AdCoinsMax", 200), 250);
    EXPECT_EQ(updates, 1);
}

TEST_F(FileRemoteSettingsTest, LastGoodSetIsCachedForTheNextRun) {
    Edit(R"({"JackpotStarsRequired": 20})");
    { lark::FileRemoteSettings first(File(), Cache()); }
    // The next run starts offline: no file, only the cache.
    std::filesystem::remove(File());
    {
        lark::FileRemoteSettings offline(File(), Cache());
        EXPECT_EQ(offline.GetInt("JackpotStarsRequired", 15), 20);
    }
    // A broken file at start does not overwrite the cache either.
    dir.Write("remote_settings.json", "{ broken");
    {
        ::lark::ScopedLogCapture log;
        lark::FileRemoteSettings broken(File(), Cache());
        EXPECT_EQ(broken.GetInt("JackpotStarsRequired", 15), 20);
        EXPECT_TRUE(log.Contains("remote_settings.json:1:"));
    }
    // No file and no cache: every read is its default.
    std::filesystem::remove(Cache());
    std::filesystem::remove(File());
    lark::FileRemoteSettings empty(File(), Cache());
    EXPECT_EQ(empty.GetInt("JackpotStarsRequired", 15), 15);
    EXPECT_TRUE(empty.Values().empty());
}

TEST_F(FileRemoteSettingsTest, UpdateWhileALevelRunsReachesTheNextRead) {
    Edit(R"({"ScratchieLevelFrequency": 3})");
    lark::FileRemoteSettings service(File(), Cache());
    ScopedCoreContext ctx({&store, &service, nullptr, {}});
    runtime().AddSystem(&service);
    scene().CreateObject("RemoteSync")->AddComponent<RemoteSync>();
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 3);
    Edit(R"({"ScratchieLevelFrequency": 2})");
    runtime().RunFrames(70);
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 2);
    runtime().RemoveSystem(&service);
    for (auto& r : scene().roots()) scene().Destroy(r.get());
    scene().FlushDestroyed();
}

}  // namespace
}  // namespace Larkmoor::testing
