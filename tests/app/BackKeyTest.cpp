// The device's back key on each screen of the game binary, with the rules the game installs:
// a popup closes first; the hub asks to quit; the settings close; the menus go where their
// back arrow goes; the end-of-round screen leaves for the level select. (The title, the
// quit question and the level are played in PopupsAppTest.)
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

// A returning player: level 1 done, so the title leads to the hub.
nlohmann::json ReturningPlayer() {
    nlohmann::json entries = FreePenOfferOver();
    entries.push_back({{"key", "StarRating_0_0_0"}, {"type", "int"}, {"value", 3}});
    entries.push_back({{"key", "TotalCoins"}, {"type", "int"}, {"value", 200}});
    return {{"format", "larkmoor-save"}, {"version", 1}, {"entries", entries}};
}

bool PopupShowing(const nlohmann::json& report) {
    return report["round"]["popups"]["showing"].get<bool>();
}

bool LevelPresent(const nlohmann::json& report) {
    return report.contains("level") && report["level"].value("present", false);
}

struct BackCase {
    const char* name;
    const char* args;               // besides the session's own
    bool returning;                 // the player has finished level 1
    int start;                      // frames before the first tap
    std::vector<const char*> taps;  // from the title to the screen
    int settle;                     // frames after each tap
    const char* screen;             // showing before the key
    bool popupBefore;               // and a popup over it
    // After the key: what must show and what must not, or null where the back arrow decides.
    const char* shows;
    const char* gone;
    bool popupAfter;
};

void PrintTo(const BackCase& _c, std::ostream* _os) {
    *_os << _c.name;
}

class BackKeyTest : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackKeyTest, DoesWhatTheScreensRuleSays) {
    const BackCase& c = GetParam();
    Session s(std::string("back_") + c.name, c.args, c.returning ? ReturningPlayer() : nlohmann::json());
    nlohmann::json before = s.Run(c.start);
    for (const char* tap : c.taps) {
        ASSERT_TRUE(s.Tap(tap));
        before = s.Run(s.frames() + c.settle);
    }
    ASSERT_TRUE(Showing(before, c.screen)) << before["round"]["screens"].dump();
    ASSERT_EQ(PopupShowing(before), c.popupBefore);

    // The same way there, then the back arrow instead of the key (run after, in the same folder).
    Session withArrow = s;
    s.BackKey();
    const nlohmann::json after = s.Run(s.frames() + 60);
    EXPECT_EQ(PopupShowing(after), c.popupAfter);
    if (c.shows) {
        EXPECT_TRUE(Showing(after, c.shows)) << after["round"]["screens"].dump();
        EXPECT_FALSE(Showing(after, c.gone)) << after["round"]["screens"].dump();
        EXPECT_EQ(LevelPresent(after), LevelPresent(before) && Showing(after, "HUD"));
        return;
    }
    EXPECT_NE(after["round"]["screens"], before["round"]["screens"]) << "the key did nothing";
    ASSERT_TRUE(withArrow.Tap("Back"));
    const nlohmann::json arrow = withArrow.Run(withArrow.frames() + 60);
    EXPECT_EQ(after["round"]["screens"], arrow["round"]["screens"]);
    EXPECT_EQ(after["core"]["currentSeason"], arrow["core"]["currentSeason"]);
    EXPECT_EQ(after["core"]["currentSketchbook"], arrow["core"]["currentSketchbook"]);
}

const BackCase kCases[] = {
    {"Hub", "", true, 60, {"MainMenu"}, 60, "GameSelect", false, "GameSelect", "MainMenu", true},
    {"Settings",
     "",
     true,
     60,
     {"MainMenu", "Settings"},
     60,
     "Settings",
     false,
     "GameSelect",
     "Settings",
     false},
    {"SeasonSelect",
     "",
     true,
     60,
     {"MainMenu", "Levels"},
     80,
     "SeasonSelect",
     false,
     nullptr,
     nullptr,
     false},
    {"SketchbookSelect",
     "",
     true,
     60,
     {"MainMenu", "Levels", "Season 1"},
     80,
     "SketchbookSelect",
     false,
     nullptr,
     nullptr,
     false},
    {"LevelSelect",
     "",
     true,
     60,
     {"MainMenu", "Levels", "Season 1", "Sketchbook 1"},
     80,
     "LevelSelect",
     false,
     nullptr,
     nullptr,
     false},
    // The hint store over a level: only the popup closes, the level stays.
    {"PopupOverALevel",
     "--level 0:0:0",
     false,
     60,
     {"HintButton"},
     40,
     "HUD",
     true,
     "HUD",
     "LevelSelect",
     false},
    {"EndOfRound", "--level 0:0:0 --draw-hint", false, 450, {}, 0, "EOR", false, "LevelSelect", "EOR", false},
};
INSTANTIATE_TEST_SUITE_P(Screens, BackKeyTest, ::testing::ValuesIn(kCases),
                         [](const auto& _info) { return std::string(_info.param.name); });

}  // namespace
}  // namespace larkmoor_test
