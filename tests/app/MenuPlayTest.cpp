#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

TEST(MenuPlay, FromTheTitleThroughLevelOneToLevelTwoAndBackToTheLevelSelect) {
    Session s("menuplay", "--draw-hint");
    auto r = s.Run(60);
    ASSERT_TRUE(Showing(r, "MainMenu"));

    // A new player's first tap goes straight into level 1, which --draw-hint solves.
    ASSERT_TRUE(s.Tap("MainMenu"));
    r = s.Run(1000);
    EXPECT_TRUE(r["level"]["goalReached"]);
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l0.json");
    EXPECT_EQ(r["round"]["eorPhase"], "Finished");
    EXPECT_EQ(r["core"]["seasons"][0]["sketchbooks"][0]["levels"][0]["stars"], 3);
    EXPECT_EQ(r["core"]["coins"], 200);

    // Continue to level 2 from the end-of-round screen.
    ASSERT_TRUE(s.Tap("Next"));
    r = s.Run(1150);
    EXPECT_EQ(r["level"]["template"], "levels/s0_b0_l1.json");
    EXPECT_TRUE(Showing(r, "HUD"));

    // Back to the level select (the HUD's back arrow): level 1 shows its stars, level 2 is open.
    ASSERT_TRUE(s.Tap("RestartButton"));
    r = s.Run(1250);
    EXPECT_TRUE(Showing(r, "LevelSelect"));
    auto& book = r["core"]["seasons"][0]["sketchbooks"][0]["levels"];
    EXPECT_EQ(book[0]["stars"], 3);
    EXPECT_EQ(book[1]["unlocked"], true);
    // The currency bar's star total: stars earned over stars possible in the current season.
    EXPECT_EQ(r["ui"]["currencyStars"],
              "3/" + std::to_string(r["core"]["seasons"][0]["possibleStars"].get<int>()));
}

}  // namespace
}  // namespace larkmoor_test
