// Popups and the back key as a player meets them in the game binary: the quit confirmation on
// the title, the hint store granting hints through an advert, back out of a level.
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

// Script, data folder and report all sit under the directory named by _name, so every call here
// passes its own name. A non-zero exit is recorded without stopping, and the report is still read
// afterwards.
nlohmann::json Play(const std::string& _name, const std::string& _script, int _frames,
                    const std::string& _extra = "") {
    const auto dir = FreshDir(_name);
    std::ofstream(dir / "script.txt") << _script;
    const AppRun run =
        RunApp("--headless --frames " + std::to_string(_frames) + " --input " +
               Quote((dir / "script.txt").string()) + " --data-dir " + Quote((dir / "data").string()) +
               " --report " + Quote((dir / "report.json").string()) + " " + _extra);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(dir / "report.json");
}

// Press and release two frames apart at one spot in screen pixels: Tap(70, 152, 567) gives "70
// down 0 152 567" and "72 up 0 152 567". The closing newline lets taps be appended to other script
// lines, in frame order.
std::string Tap(int _frame, int _x, int _y) {
    return std::to_string(_frame) + " down 0 " + std::to_string(_x) + " " + std::to_string(_y) + "\n" +
           std::to_string(_frame + 2) + " up 0 " + std::to_string(_x) + " " + std::to_string(_y) + "\n";
}

bool HasControl(const nlohmann::json& _report, const std::string& _path) {
    for (const auto& c : _report["ui"]["controls"])
        if (c["path"] == _path) return true;
    return false;
}

TEST(PopupsApp, BackOnTheTitleAsksToQuitAndYesEndsTheGame) {
    const auto asked = Play("quit_asked", "40 key escape\n", 80);
    EXPECT_TRUE(asked["round"]["popups"]["showing"].get<bool>());
    EXPECT_TRUE(HasControl(asked, "MenuCanvas/Popups/Quit/Card/Buttons/Yes"));

    // Back again only closes the question.
    const auto closed = Play("quit_closed", "40 key escape\n70 key escape\n", 110);
    EXPECT_FALSE(closed["round"]["popups"]["showing"].get<bool>());
    // All 110 requested frames ran, so the second escape did not end the game.
    EXPECT_EQ(closed["frames"], 110);

    // The tap is a fixed pixel position that has to land on the Yes button, so moving the button
    // in the layout means changing it here. It is released at frame 72 of 400, so a count below
    // 100 shows the game stopped by itself and did not run out of frames.
    const auto quit = Play("quit_yes", "40 key escape\n" + Tap(70, 152, 567), 400);
    EXPECT_LT(quit["frames"].get<int>(), 100) << "the game did not end on yes";
}

TEST(PopupsApp, TheHintStoreGrantsHintsThroughAnAdvert) {
    const std::string openStore = Tap(60, 415, 735);
    const auto store = Play("hintstore", openStore, 100, "--level 0:0:0");
    EXPECT_TRUE(store["round"]["popups"]["showing"].get<bool>());
    EXPECT_TRUE(HasControl(store, "MenuCanvas/Popups/HintStore/Card/Buttons/GetHints"));
    EXPECT_EQ(store["core"]["hints"], 0);

    // The store is opened by the tap at frames 60 to 62, and the second tap waits until 110, by
    // when the popup has to be up to receive it.
    const auto granted = Play("hintstore_ad", openStore + Tap(110, 240, 567), 160, "--level 0:0:0");
    EXPECT_FALSE(granted["round"]["popups"]["showing"].get<bool>());
    EXPECT_EQ(granted["core"]["hints"], 2);
    EXPECT_EQ(granted["analytics"]["events"]["FreeHInts"], 1);

    // With no advert to show nothing is granted and the offer stays.
    const auto none = Play("hintstore_noad", openStore + Tap(110, 240, 567), 160, "--level 0:0:0 --ads none");
    EXPECT_EQ(none["core"]["hints"], 0);
}

TEST(PopupsApp, BackInALevelLeavesForTheLevelSelect) {
    const auto left = Play("back_level", "60 key escape\n", 120, "--level 0:0:0");
    // The report lists screens as an array, so one matching entry anywhere in it is enough.
    bool levelSelect = false;
    for (const auto& s : left["round"]["screens"]) levelSelect |= s == "LevelSelect";
    EXPECT_TRUE(levelSelect) << left["round"]["screens"].dump();
    EXPECT_FALSE(left["level"]["present"].get<bool>());
}

}  // namespace
}  // namespace larkmoor_test
