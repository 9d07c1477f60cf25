// Where the desktop services take their mode and keys from: files in the data folder, with
// the command line's mode over them.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platformsvc/AdsSimulated.h"
#include "engine/platformsvc/PlatformServices.h"
#include "tests/support/TempDir.h"

namespace {

using lark::AdsMode;
using lark::PlatformServiceConfig;

// The fixture's tests fill a temporary folder with whatever JSON files they need, load the
// configuration from it and compare the fields with the defaults or the written values. A setting
// that no file gives keeps its default, and so does one given a value that cannot be accepted,
// which is logged as well. The command line's mode lives outside the configuration object, so it
// affects every later load until it is cleared.
class PlatformConfigTest : public ::testing::Test {
protected:
    // The override outlasts the fixture object. Left set to None, it would beat the files of
    // whichever test ran next in the same process.
    ~PlatformConfigTest() override { lark::SetAdsModeOverride(std::nullopt); }
    lark::test::TempDir dir;
};

TEST_F(PlatformConfigTest, WithoutFilesTheDefaultsApply) {
    const PlatformServiceConfig c = lark::LoadPlatformServiceConfig(dir.path());
    EXPECT_EQ(c.adsMode, AdsMode::Normal);
    // With no platform.json the Android key is the one chosen.
    EXPECT_EQ(c.AdsKey(), PlatformServiceConfig::kDefaultAdsKeyAndroid);
    EXPECT_EQ(c.attributionKey, PlatformServiceConfig::kDefaultAttributionKey);
    EXPECT_EQ(std::string(PlatformServiceConfig::kDefaultAdsKeyAndroid).size(), 8u);
    EXPECT_EQ(std::string(PlatformServiceConfig::kDefaultAttributionKey).size(), 32u);
}

TEST_F(PlatformConfigTest, FilesSetModeKeysAndLengths) {
    // The two keys differ so that AdsKey() shows which platform was picked.
    dir.Write(
        "ads.json",
        R"({"mode": "instant", "appKeyAndroid": "aaaa1111", "appKeyIos": "bbbb2222", "rewardedSeconds": 2})");
    dir.Write("attribution.json", R"({"key": "K2345678901234567890123456789012"})");
    dir.Write("platform.json", R"({"platform": "ios"})");
    const PlatformServiceConfig c = lark::LoadPlatformServiceConfig(dir.path());
    EXPECT_EQ(c.adsMode, AdsMode::Instant);
    EXPECT_EQ(c.AdsKey(), "bbbb2222");
    EXPECT_EQ(c.adsKeyAndroid, "aaaa1111");
    EXPECT_EQ(c.attributionKey, "K2345678901234567890123456789012");
    EXPECT_FLOAT_EQ(c.rewardedSeconds, 2);
    // The file leaves this length out, so it stays at 3 while its neighbour changes from 5 to 2.
    EXPECT_FLOAT_EQ(c.interstitialSeconds, 3);
}

TEST_F(PlatformConfigTest, BadFilesAreLoggedAndChangeNothing) {
    const struct {
        const char* text;
        // A part of the expected message. Positions are line and column: in the last case the
        // number starts at column 21.
        const char* logged;
    } cases[] = {
        {"{ mode: none", "ads.json:1:3: "},
        {R"(["none"])", "ads.json: /: expected an object"},
        {R"({"mode": "sometimes"})", "unknown mode"},
        {R"({"mode": 3})", "ads.json: /mode: expected text"},
        {R"({"rewardedSeconds": -1})", "seconds"},
        {R"({"rewardedSeconds": 1e400})", "ads.json:1:21: number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("ads.json", c.text);
        // A new capture for each case keeps an earlier case's message from satisfying this one.
        lark::ScopedLogCapture log;
        const PlatformServiceConfig config = lark::LoadPlatformServiceConfig(dir.path());
        EXPECT_EQ(config.adsMode, AdsMode::Normal);
        EXPECT_FLOAT_EQ(config.rewardedSeconds, 5);
        EXPECT_TRUE(log.Contains(c.logged));
    }
}

TEST_F(PlatformConfigTest, CommandLineModeWinsOverTheFile) {
    dir.Write("ads.json", R"({"mode": "normal"})");
    lark::SetAdsModeOverride(lark::ParseAdsMode("none"));
    EXPECT_EQ(lark::LoadPlatformServiceConfig(dir.path()).adsMode, AdsMode::None);
    lark::LocalPlatformServices local(dir.path());
    EXPECT_EQ(local.ads().mode(), AdsMode::None);
    EXPECT_FALSE(local.services().ads->IsRewardedVideoAvailable());
}

TEST(AdsModeNames, ParseTheirOwnNamesOnly) {
    for (AdsMode m : {AdsMode::None, AdsMode::Instant, AdsMode::Normal})
        EXPECT_EQ(lark::ParseAdsMode(lark::AdsModeName(m)), m);
    // Names are matched by case: "normal" is a mode, "Normal" gives no value.
    EXPECT_FALSE(lark::ParseAdsMode("Normal"));
    EXPECT_FALSE(lark::ParseAdsMode(""));
}

}  // namespace
