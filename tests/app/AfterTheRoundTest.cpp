// Where a finished level leads, in the game binary: the hub's quick play moves on, a locked
// sketchbook is never entered, nothing is sent for a level nobody entered, and the end-of-round
// screen's own buttons are the only ones on screen.
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

using nlohmann::json;

std::vector<std::string> HittableNames(const json& _report) {
    std::vector<std::string> names;
    for (const json& c : _report["ui"]["controls"])
        if (c["enabled"].get<bool>() && c["hittable"].get<bool>()) names.push_back(c["path"]);
    return names;
}

bool Has(const std::vector<std::string>& _names, const std::string& _name) {
    return std::find(_names.begin(), _names.end(), _name) != _names.end();
}

int Sent(const json& _report, const char* _kind, const std::string& _name) {
    return _report["analytics"][_kind].value(_name, 0);
}

// Season 0's first four levels rated 1 star: 4 of the 10 stars the second sketchbook needs.
json FourStarsInTheFirstSketchbook() {
    json entries = json::array();
    for (int l = 0; l < 4; ++l)
        entries.push_back({{"key", "StarRating_0_0_" + std::to_string(l)}, {"type", "int"}, {"value", 1}});
    return {{"format", "larkmoor-save"}, {"version", 1}, {"entries", entries}};
}

TEST(AfterTheRound, HomeFromTheEndOfRoundScreenOffersTheNextLevelOnTheHub) {
    Session s("after_home", "--draw-hint");
    s.Run(60);
    ASSERT_TRUE(s.Tap("MainMenu"));  // a new player goes straight into level 1
    json r = s.Run(1000);
    ASSERT_EQ(r["round"]["eorPhase"], "Finished");
    // The bar's home and settings give way to the screen's own home and pencils buttons.
    const auto onEor = HittableNames(r);
    EXPECT_TRUE(Has(onEor, "MenuCanvas/EOR/Home")) << json(onEor).dump();
    for (const json& c : r["ui"]["controls"]) {
        const std::string path = c["path"];
        EXPECT_TRUE(path != "MenuCanvas/Nav/Home" && path != "MenuCanvas/Nav/Settings")
            << path << " is active under the end-of-round screen";
    }

    ASSERT_TRUE(s.Tap("Home"));
    r = s.Run(1100);
    ASSERT_TRUE(Showing(r, "GameSelect"));
    EXPECT_EQ(r["ui"]["quickPlay"], (json{{"season", 0}, {"sketchbook", 0}, {"level", 1}, {"number", 2}}));
    EXPECT_TRUE(Has(HittableNames(r), "MenuCanvas/Nav/Settings"));
    EXPECT_EQ(Sent(r, "events", "Screen_Visit:GameSelect"), 1);
    EXPECT_EQ(Sent(r, "events", "Screen_Visit:Nav"), 0) << "the bars are not screens";

    ASSERT_TRUE(s.Tap("QuickPlay"));
    r = s.Run(1250);
    EXPECT_TRUE(Showing(r, "HUD"));
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l1.json");
}

TEST(AfterTheRound, BackOrHomeFromTheEndOfRoundScreenLeavesNoCharacterFallingBehindTheMenus) {
    for (const char* button : {"Back", "Home"}) {
        Session s(std::string("after_leave_") + button, "--draw-hint");
        s.Run(60);
        ASSERT_TRUE(s.Tap("MainMenu"));
        ASSERT_EQ(s.Run(1000)["round"]["eorPhase"], "Finished");
        ASSERT_TRUE(s.Tap(button));
        json r = s.Run(1060);
        EXPECT_FALSE(Showing(r, "EOR")) << button;
        EXPECT_FALSE(r["level"]["present"].get<bool>()) << button;
        EXPECT_FALSE(r["level"]["character"]["alive"].get<bool>())
            << button << ": the character is still about";
        const json at = r["level"]["character"]["position"];
        r = s.Run(1160);
        EXPECT_EQ(r["level"]["character"]["position"], at) << button << ": the character keeps falling";
    }
}

TEST(AfterTheRound, TheLastLevelBeforeALockedSketchbookLeadsToTheSketchbooksAndStartsNothing) {
    Session s("after_locked", "--level 0:0:4 --draw-hint", FourStarsInTheFirstSketchbook());
    json r = s.Run(900);
    ASSERT_EQ(r["round"]["eorPhase"], "Finished");
    ASSERT_EQ(r["core"]["totalStars"], 7);

    ASSERT_TRUE(s.Tap("Next"));
    r = s.Run(1100);
    EXPECT_TRUE(Showing(r, "SketchbookSelect"));
    EXPECT_FALSE(Showing(r, "HUD"));
    // The next level is built behind the menu but nobody entered it.
    EXPECT_EQ(Sent(r, "events", "LevelStart:L_4"), 1);
    EXPECT_EQ(Sent(r, "events", "LevelStart:L_4_5"), 0);
    EXPECT_EQ(Sent(r, "progression", "Start:5"), 0);
    EXPECT_EQ(r["ui"]["quickPlay"]["sketchbook"], 1);
}

TEST(AfterTheRound, QuickPlayIntoALockedSketchbookOpensTheSketchbooksInstead) {
    Session s("after_locked_hub", "--level 0:0:4 --draw-hint", FourStarsInTheFirstSketchbook());
    json r = s.Run(900);
    ASSERT_EQ(r["round"]["eorPhase"], "Finished");
    ASSERT_TRUE(s.Tap("Home"));
    r = s.Run(1000);
    ASSERT_TRUE(Showing(r, "GameSelect"));
    EXPECT_EQ(r["ui"]["quickPlay"], (json{{"season", 0}, {"sketchbook", 1}, {"level", 0}, {"number", 6}}));

    ASSERT_TRUE(s.Tap("QuickPlay"));
    r = s.Run(1150);
    EXPECT_TRUE(Showing(r, "SketchbookSelect"));
    EXPECT_FALSE(Showing(r, "HUD"));
    EXPECT_FALSE(r["level"]["present"].get<bool>()) << "a level of the locked sketchbook was entered";
    EXPECT_EQ(r["core"]["currentSketchbook"], 1) << "the carousel shows the locked sketchbook";
}

// The operator's tunable values ship with the game: a first start plays with them, and what
// the service delivers replaces them.
TEST(AfterTheRound, AFirstStartUsesTheShippedAdvertIntervalUntilOneIsDelivered) {
    const auto dir = FreshDir("tunables");
    const std::string common = " --headless --frames 2 --data-dir " + Quote((dir / "data").string()) +
                               " --report " + Quote((dir / "report.json").string());
    ASSERT_EQ(RunApp(common).exitCode, 0);
    EXPECT_EQ(ReadJson(dir / "report.json")["ads"]["interstitialInterval"], 180);
    std::ofstream(dir / "data" / "remote_settings.json") << R"({"InterstitialInterval": 45})";
    ASSERT_EQ(RunApp(common).exitCode, 0);
    EXPECT_EQ(ReadJson(dir / "report.json")["ads"]["interstitialInterval"], 45);
}

}  // namespace
}  // namespace larkmoor_test
