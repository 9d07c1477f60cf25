// A desktop window that loses focus holds the game where it is, silent, and goes on from there
// when it comes back: the game's clock and the level stand still in between.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

nlohmann::json RunLevel(const std::string& _name, const std::string& _script, int _frames) {
    const auto dir = FreshDir("focus_" + _name);
    const auto script = dir / "input.txt";
    std::ofstream(script) << _script;
    const AppRun run = RunApp("--headless --level 0:0:0 --draw-hint --frames " + std::to_string(_frames) +
                              " --data-dir " + Quote((dir / "data").string()) + " --input " +
                              Quote(script.string()) + " --report " + Quote((dir / "report.json").string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadJson(dir / "report.json");
}

TEST(WindowFocus, AnUnfocusedGameHoldsStillAndSilentThenGoesOnWhereItWas) {
    // Away from frame 30 to frame 330: five seconds in which nothing may move.
    const nlohmann::json away = RunLevel("away", "30 focus lost\n330 focus gained\n", 630);
    const nlohmann::json never = RunLevel("never", "", 330);
    EXPECT_NEAR(away["gameTime"].get<double>(), never["gameTime"].get<double>(), 1.0 / 30);
    EXPECT_FALSE(away["ui"]["held"].get<bool>());
    EXPECT_FALSE(away["ui"]["soundPaused"].get<bool>());
    // The same game as one that never lost focus: the level went on where it was.
    EXPECT_EQ(away["level"]["goalReached"], never["level"]["goalReached"]);
    EXPECT_NEAR(away["level"]["leadUsed"].get<double>(), never["level"]["leadUsed"].get<double>(), 1e-4);

    const nlohmann::json held = RunLevel("held", "30 focus lost\n", 330);
    EXPECT_TRUE(held["ui"]["held"].get<bool>());
    EXPECT_TRUE(held["ui"]["soundPaused"].get<bool>());
    EXPECT_NEAR(held["gameTime"].get<double>(), 30.0 / 60, 1.0 / 30);
}

}  // namespace
}  // namespace larkmoor_test
