#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

// A phone kills the app without warning. Everything the game saved up to the last finished
// frame must be there at the next start: nothing may wait for the flush at exit.
TEST(KilledSession, AFinishedLevelKeepsItsStarsAndCoinsWhenKilledRightAfterTheEndOfRoundScreen) {
    // The first level, solved by its hint, brings the end-of-round screen in at about frame 300;
    // the kill comes soon after.
    constexpr int kKillFrame = 330;
    auto dir = FreshDir("killed");
    const std::string level = "--headless --level 0:0:0 --draw-hint ";
    auto stars = [](const nlohmann::json& report) {
        return report["core"]["seasons"][0]["sketchbooks"][0]["levels"][0]["stars"];
    };

    // What a run that is not killed has at that frame.
    auto reference =
        RunApp(level + "--frames " + std::to_string(kKillFrame) + " --data-dir " +
               Quote((dir / "reference").string()) + " --report " + Quote((dir / "reference.json").string()));
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    nlohmann::json expected = ReadJson(dir / "reference.json");
    const auto& screens = expected["round"]["screens"];
    ASSERT_NE(std::find(screens.begin(), screens.end(), "EOR"), screens.end())
        << "the end-of-round screen should be showing at frame " << kKillFrame << ": " << screens;
    ASSERT_EQ(stars(expected), 3);
    ASSERT_GT(expected["core"]["coins"].get<int>(), 0) << "the round's coins are stored when it is scored";

    // The same session left running, killed once it has drawn that frame.
    fs::create_directories(dir / "frames");
    RunningApp app = StartApp(level + "--frames " + std::to_string(kKillFrame + 3000) + " --data-dir " +
                                  Quote((dir / "data").string()) + " --screenshot-every " +
                                  std::to_string(kKillFrame) + " " + Quote((dir / "frames").string()),
                              dir / "killed.log");
    ASSERT_GT(app.pid, 0);
    char frame[64];
    std::snprintf(frame, sizeof frame, "frame_%06d.png", kKillFrame);
    const bool reached = WaitForFile(app, dir / "frames" / frame);
    ASSERT_TRUE(KillApp(app)) << "the session ended before it was killed";
    ASSERT_TRUE(reached) << "frame " << kKillFrame << " never came";

    auto restart = RunApp("--headless --frames 1 --data-dir " + Quote((dir / "data").string()) +
                          " --report " + Quote((dir / "restart.json").string()));
    ASSERT_EQ(restart.exitCode, 0) << restart.output;
    nlohmann::json after = ReadJson(dir / "restart.json");
    EXPECT_EQ(stars(after), 3);
    EXPECT_EQ(after["core"]["coins"], expected["core"]["coins"]);
    EXPECT_EQ(after["store"]["status"], "ok");
}

}  // namespace
}  // namespace larkmoor_test
