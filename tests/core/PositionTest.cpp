// The player's position in the content: start-level sums, the overall index and the display
// number, and the order in which the two setters must run.

#include "tests/core/CoreTestSupport.h"

namespace Larkmoor::testing {
namespace {

class PositionTest : public CoreFixture {};

TEST_F(PositionTest, StartLevelsAndOverallIndexSumEarlierContent) {
    // Season 0: 5 + 5 levels; season 1: 4 + 3; season 2: 2.
    Game* game = AddGame(MakeSeasons({{5, 5}, {4, 3}, {2}}));
    struct Case {
        int season, sketchbook, level;
        int seasonStart, sketchbookStart, overall, shown;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 1},   {0, 0, 4, 0, 0, 4, 5},   {0, 1, 0, 0, 5, 5, 6},   {0, 1, 4, 0, 5, 9, 10},
        {1, 0, 2, 10, 0, 12, 3}, {1, 1, 0, 10, 4, 14, 5}, {1, 1, 2, 10, 4, 16, 7}, {2, 0, 1, 17, 0, 18, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "season " << c.season << " book " << c.sketchbook << " level " << c.level);
        game->SetCurrentSeasonIndex(c.season);
        game->SetCurrentSketchbookIndex(c.sketchbook);
        game->CurrentLevelIndex = c.level;
        EXPECT_EQ(Game::CurrentSeasonStartLevel(), c.seasonStart);
        EXPECT_EQ(game->CurrentSketchbookStartLevel(), c.sketchbookStart);
        EXPECT_EQ(game->OverallLevelIndex(), c.overall);
        EXPECT_EQ(game->DisplayLevelNumber(c.level), c.shown);
        EXPECT_EQ(game->GetSketchbookStartIndex(c.season, c.sketchbook), c.sketchbookStart);
        ASSERT_NE(game->CurrentLevelSegmentPrefab(), nullptr);
        EXPECT_EQ(game->CurrentLevelSegmentPrefab()->path, "levels/s" + std::to_string(c.season) + "_b" +
                                                               std::to_string(c.sketchbook) + "_l" +
                                                               std::to_string(c.level) + ".json");
    }
}

TEST_F(PositionTest, SketchbookStartComesFromTheSeasonCurrentWhenItIsSet) {
    Game* game = AddGame(MakeSeasons({{5, 5}, {2, 7, 1}}));
    game->SetCurrentSeasonIndex(1);
    game->SetCurrentSketchbookIndex(2);
    EXPECT_EQ(game->CurrentSketchbookStartLevel(), 9);
    // Changing the season afterwards leaves the sketchbook start as it was.
    game->SetCurrentSeasonIndex(0);
    EXPECT_EQ(game->CurrentSketchbookStartLevel(), 9);
    EXPECT_EQ(Game::CurrentSeasonStartLevel(), 0);
}

TEST_F(PositionTest, IndicesOutsideTheContentAreIgnored) {
    ::lark::ScopedLogCapture log;
    Game* game = AddGame(MakeSeasons({{5, 5}, {4}}));
    game->SetCurrentSeasonIndex(1);
    game->SetCurrentSketchbookIndex(0);
    game->SetCurrentSeasonIndex(2);
    game->SetCurrentSeasonIndex(-1);
    game->SetCurrentSketchbookIndex(1);  // season 1 has one sketchbook
    EXPECT_EQ(game->CurrentSeasonIndex(), 1);
    EXPECT_EQ(game->CurrentSketchbookIndex(), 0);
    EXPECT_EQ(Game::CurrentSeasonStartLevel(), 10);
    EXPECT_EQ(log.Count(::lark::LogLevel::Warning), 3);
}

TEST_F(PositionTest, DailyChallengeUsesTheListIndexAndTheLastSeasonsColours) {
    Game* game = AddGame(MakeSeasons({{5, 5}, {4}, {3}}));
    LevelTemplate challenge{"levels/challenge_7.json", false};
    Game::dailyChallengeLevelAt = [&](int i) { return i == 7 ? &challenge : nullptr; };
    game->SetCurrentSeasonIndex(1);
    game->SetCurrentSketchbookIndex(0);
    game->CurrentLevelIndex = 2;
    EXPECT_EQ(game->OverallLevelIndex(), 12);
    EXPECT_EQ(game->BackgroundColorFor(Environment::Space),
              game->seasonDefinitions[1].backgroundColorAssignments[4]);

    Game::InDailyChallenge = true;
    game->CurrentLevelIndex = 7;
    EXPECT_EQ(game->OverallLevelIndex(), 7);
    EXPECT_EQ(game->CurrentLevelSegmentPrefab(), &challenge);
    EXPECT_EQ(game->BackgroundColorFor(Environment::Space),
              game->seasonDefinitions[2].backgroundColorAssignments[4]);
}

TEST_F(PositionTest, EntryPointIsTheLowestScoredLevelOfTheCurrentSeason) {
    // Season 0 fully starred except one 1-star level; the entry point is that level.
    for (int b = 0; b < 2; ++b)
        for (int l = 0; l < 4; ++l) store.SetInt(SaveKeys::StarRating(0, b, l), 3);
    store.SetInt(SaveKeys::StarRating(0, 1, 2), 1);
    Game* game = AddGame(MakeSeasons({{4, 4}, {3}}));
    // Every level has a star, but not all three: the game starts in season 0 at that level.
    EXPECT_EQ(game->CurrentSeasonIndex(), 0);
    EXPECT_EQ(game->CurrentSketchbookIndex(), 1);
    EXPECT_EQ(game->CurrentLevelIndex, 2);
    EXPECT_EQ(game->OverallLevelIndex(), 6);

    // Once season 0 is perfect the game starts in season 1, at its lowest-scored level.
    store.SetInt(SaveKeys::StarRating(0, 1, 2), 3);
    store.SetInt(SaveKeys::StarRating(1, 0, 0), 2);
    game = Restart(MakeSeasons({{4, 4}, {3}}));
    EXPECT_EQ(game->CurrentSeasonIndex(), 1);
    EXPECT_EQ(game->CurrentSketchbookIndex(), 0);
    EXPECT_EQ(game->CurrentLevelIndex, 1);
    EXPECT_EQ(game->OverallLevelIndex(), 9);
}

TEST_F(PositionTest, UnstarredLevelInAnEarlierSeasonLeavesLaterEntryPointsAtTheStart) {
    // The lowest rating is carried from season 0 (an unplayed level) into season 1, so
    // nothing there is lower and season 1 is entered at (0, 0).
    store.SetInt(SaveKeys::StarRating(0, 0, 0), 3);
    store.SetInt(SaveKeys::StarRating(1, 0, 0), 1);
    Game* game = AddGame(MakeSeasons({{2}, {3}}));
    EXPECT_EQ(game->CurrentSeasonIndex(), 0);
    EXPECT_EQ(game->CurrentLevelIndex, 1);
    game->SetCurrentSeasonIndex(1);
    game->FindSeasonEntryPoint();
    EXPECT_EQ(game->CurrentSketchbookIndex(), 0);
    EXPECT_EQ(game->CurrentLevelIndex, 0);
}

}  // namespace
}  // namespace Larkmoor::testing
