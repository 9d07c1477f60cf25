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

// Stars possible in a season, from the report's level list of it.
int PossibleStarsOf(const nlohmann::json& _season) {
    int levels = 0;
    for (const auto& book : _season["sketchbooks"]) levels += static_cast<int>(book["levels"].size());
    return 3 * levels;
}

// The star total follows the season chosen on the season select: each season's own earned
// over its own possible, never the one shown before it.
TEST(MenuPlay, TheStarTotalIsTheChosenSeasons) {
    nlohmann::json entries = FreePenOfferOver();
    entries.push_back({{"key", "StarRating_0_0_0"}, {"type", "int"}, {"value", 3}});
    entries.push_back({{"key", "StarRating_1_0_0"}, {"type", "int"}, {"value", 2}});
    Session s("seasonstars", "--screen seasons",
              {{"format", "larkmoor-save"}, {"version", 1}, {"entries", entries}});
    auto r = s.Run(30);
    ASSERT_EQ(r["core"]["currentSeason"], 0);
    const int seasons = static_cast<int>(r["core"]["seasons"].size());
    ASSERT_GE(seasons, 3) << "the premise: a third season to move to";
    const int earned[] = {3, 2, 0};
    for (int season = 0; season < 3; ++season) {
        SCOPED_TRACE("season " + std::to_string(season));
        if (season > 0) {
            ASSERT_TRUE(s.Tap("Next"));
            r = s.Run(s.frames() + 60);
        }
        ASSERT_EQ(r["core"]["currentSeason"], season);
        const nlohmann::json& def = r["core"]["seasons"][season];
        EXPECT_EQ(def["possibleStars"], PossibleStarsOf(def));
        EXPECT_EQ(r["ui"]["currencyStars"],
                  std::to_string(earned[season]) + "/" + std::to_string(PossibleStarsOf(def)));
    }
}

}  // namespace
}  // namespace larkmoor_test
