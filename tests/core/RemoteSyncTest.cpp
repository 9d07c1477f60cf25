// Tunable values as the game reads them: fallbacks, delivered sets, and an edited settings file
// reaching the next read while a level runs.

#include "engine/services/RemoteSettings.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/RemoteSettingsFolder.h"

namespace Larkmoor::testing {
namespace {

using lark::RemoteValue;

// The kind says which field counts; the other is left at false or zero.
RemoteValue Num(double v) {
    return {RemoteValue::Kind::Number, false, v};
}
RemoteValue Flag(bool v) {
    return {RemoteValue::Kind::Bool, v, 0};
}

class RemoteSyncTest : public CoreFixture {
protected:
    RemoteSync* AddSync() {
        // The context goes in before the component, which finds the service through it.
        context_ = std::make_unique<ScopedCoreContext>(CoreContext{&store, &service, nullptr, {}});
        return scene().CreateObject("RemoteSync")->AddComponent<RemoteSync>();
    }
    // The scene belongs to the base fixture, which is destroyed after this class's members. Left
    // to that, the component would outlive the service it is registered with.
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
    // Set before AddSync, because adding the component already refreshes the banner once.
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
    // One refresh for the whole set of four values, not one for each.
    EXPECT_EQ(bannerRefreshes, 2);

    // The next set lacks FreeAdHints: back to the fallback while the others change.
    service.Set({{"ScratchieLevelFrequency", Num(6)}, {"AdCoinsMax", Num(350)}});
    EXPECT_EQ(RemoteSync::FreeAdHints(), 5);
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 6);
    EXPECT_EQ(RemoteSync::AdCoinsMax(), 350);
    // The last set had this at true. A new set replaces the old one whole and nothing is merged,
    // so the flag falls back to false.
    EXPECT_FALSE(RemoteSync::BannerEnabled());

    // A value of the wrong kind reads as the fallback.
    ::lark::ScopedLogCapture log;
    // 2.5 is a number but not a whole one, and it is refused rather than cut to 2. Nor does 1 pass
    // for true, or true for a number.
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
    // The static getter works without a component: with Inst null it gives the fallback 3, not the
    // 7 just delivered.
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 3);
}

TEST_F(RemoteSyncTest, FileUpdateWhileALevelRunsReachesTheNextRead) {
    lark::test::RemoteSettingsFolder dir;
    dir.Edit(R"({"ScratchieLevelFrequency": 3})");
    // The file is read during construction, so the first edit has to come before this.
    lark::FileRemoteSettings file(dir.File(), dir.Cache());
    ScopedCoreContext ctx({&store, &file, nullptr, {}});
    runtime().AddSystem(&file);
    scene().CreateObject("RemoteSync")->AddComponent<RemoteSync>();
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 3);
    dir.Edit(R"({"ScratchieLevelFrequency": 2})");
    runtime().RunFrames(70);
    EXPECT_EQ(RemoteSync::ScratchieLevelFrequency(), 2);
    // file and ctx are locals and go before the fixture's destructor runs, too early for its
    // cleanup to help. The runtime must let go of the service, and the component must be
    // destroyed, while both still exist.
    runtime().RemoveSystem(&file);
    for (auto& r : scene().roots()) scene().Destroy(r.get());
    scene().FlushDestroyed();
}

}  // namespace
}  // namespace Larkmoor::testing
