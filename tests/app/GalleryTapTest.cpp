/*
 * Runs the UI gallery twice with the same window size and data folder: the first report gives the
 * button's place, and the second run replays a tap there and reports its counters.
 */
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

// Finds a control of the gallery by name in the report, taps its centre with a pointer
// script, and reads back what happened.
TEST(GalleryTap, AButtonTapRunsItsActionOnceAndNeverReachesTheDrawing) {
    auto dir = FreshDir("gallerytap");
    std::string common =
        " --headless --ui-gallery --size 540x960 --data-dir " + Quote((dir / "data").string());
    auto first = RunApp(common + " --frames 3 --report " + Quote((dir / "before.json").string()));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    nlohmann::json before = ReadJson(dir / "before.json");
    // Points into `before`, so that report must stay alive and unchanged while this is used.
    const nlohmann::json* play = nullptr;
    for (auto& c : before["ui"]["controls"])
        if (c["name"] == "PlayButton") play = &c;
    ASSERT_NE(play, nullptr);
    EXPECT_EQ((*play)["clicks"], 0);
    // The rect is read as left, top, width, height: {100, 200, 80, 40} would give a tap at (140,
    // 220).
    float x = (*play)["rect"][0].get<float>() + (*play)["rect"][2].get<float>() / 2;
    float y = (*play)["rect"][1].get<float>() + (*play)["rect"][3].get<float>() / 2;

    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the app starts.
    std::ofstream(dir / "tap.txt") << "10 down 0 " << x << " " << y << "\n12 up 0 " << x << " " << y << "\n";
    auto run = RunApp(common + " --frames 30 --input " + Quote((dir / "tap.txt").string()) + " --report " +
                      Quote((dir / "after.json").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json after = ReadJson(dir / "after.json");
    // Counted because the click check inside the loop would pass unnoticed if no control matched.
    int buttons = 0;
    for (auto& c : after["ui"]["controls"]) {
        if (c["name"] != "PlayButton") continue;
        ++buttons;
        EXPECT_EQ(c["clicks"], 1);
    }
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(after["ui"]["pressesTakenByUI"], 1);
    EXPECT_EQ(after["ui"]["pressesReachingGame"], 0);
}

}  // namespace
}  // namespace larkmoor_test
