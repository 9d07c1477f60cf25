// Coin awards, stored ratings and the unlock rules derived from them.

#include "tests/core/CoreTestSupport.h"

namespace Larkmoor::testing {
namespace {

// Checks how ratings in the store become coins, totals and unlock flags. Game recomputes totals
// and flags when it starts, after SetStarRating or a manual unlock, and when UpdateStarSystem is
// called; the tests then read them from its season definitions and static totals. Ratings written
// straight to the store have no effect on those until one of these steps runs. Several tests set
// numPreviewLevels to 0, so that preview levels do not hide which levels were really earned.
class StarsTest : public CoreFixture {
protected:
    // Writes the rating behind the game's back, so it can also lower one and recomputes nothing.
    // Call it before AddGame, or follow it with UpdateStarSystem.
    void Rate(int s, int b, int l, int stars) { store.SetInt(SaveKeys::StarRating(s, b, l), stars); }
    // Unlock flags of every level of a sketchbook, as 0/1 digits.
    std::string LevelUnlocks(const Game& g, int s, int b) {
        // For a sketchbook of five levels with the first three open this gives "11100".
        std::string out;
        for (auto& level : g.seasonDefinitions[s].sketchbookDefinitions[b].levelSegments)
            out += level.Unlocked ? '1' : '0';
        return out;
    }
    // Reads the computed flag, which covers stars and manual unlocks alike, not the stored
    // SketchbookUnlocked key.
    bool BookUnlocked(const Game& g, int s, int b) {
        return g.seasonDefinitions[s].sketchbookDefinitions[b].Unlocked;
    }
};

TEST_F(StarsTest, CoinAwardPaysEachStarTierOnceAndAppliesTheBoost) {
    Game* game = AddGame(MakeSeasons({{3}}));
    struct Case {
        int newStars, previous;
        bool boost;
        float multiplier;
        int coins;
    };
    // The first star is worth 50 coins, the second 50 and the third 100, and only tiers above the
    // previous rating pay: from 1 to 3 stars gives 50 + 100 = 150. A boost adds the multiplier's
    // share on top, so one star at 0.5 gives 50 + 25 = 75, and at 0.99 it gives 99.5, cut to 99.
    const Case cases[] = {
        {3, 0, false, 0, 200},
        {2, 0, false, 0, 100},
        {3, 1, false, 0, 150},
        {3, 2, false, 0, 100},
        {2, 3, false, 0, 0},
        {1, 2, false, 0, 0},
        {2, 0, true, 1, 200},
        {1, 0, true, 0.5f, 75},
        {3, 0, true, 0.3f, 260},
        {1, 0, true, 0.99f, 99},  // the bonus is truncated
        {2, 3, true, 1, 0},
        {2, 0, false, 1, 100},  // multiplier ignored without
                                // boost
        {3, 7, false, 0, 0},    // a stored rating out of range counts as the top tier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.previous << " -> " << c.newStars << " boost " << c.boost << " x" << c.multiplier);
        // Declared before the context that points to it, so it is destroyed after it.
        auto remote = std::make_unique<lark::MemoryRemoteSettings>();
        ScopedCoreContext ctx({&store, remote.get(), nullptr, {}});
        remote->Set(
            {{"CoinBoostDurationMultiplier", {lark::RemoteValue::Kind::Number, false, c.multiplier}}});
        RemoteSync sync;
        // The multiplier has to be set before this call, which makes the sync take up the new
        // settings ahead of the award below.
        sync.OnRemoteSettingsUpdated();
        EXPECT_EQ(game->CoinsForCompletion(c.newStars, c.previous, c.boost), c.coins);
    }
}

TEST_F(StarsTest, RatingIsOnlyEverRaised) {
    Game* game = AddGame(MakeSeasons({{3}}));
    game->SetStarRating(0, 0, 1, 2);
    EXPECT_EQ(game->GetStarRating(0, 0, 1), 2);
    EXPECT_EQ(Game::TotalStars, 2);
    game->SetStarRating(0, 0, 1, 1);
    EXPECT_EQ(game->GetStarRating(0, 0, 1), 2);
    game->SetStarRating(0, 0, 1, 3);
    EXPECT_EQ(game->GetStarRating(0, 0, 1), 3);
    // Raising 2 to 3 adds only the difference: the total is 3, not 5.
    EXPECT_EQ(Game::TotalStars, 3);

    // The one-argument form rates the current level, or the daily challenge in one.
    game->CurrentLevelIndex = 2;
    game->SetStarRating(1);
    EXPECT_EQ(game->GetStarRating(0, 0, 2), 1);
    EXPECT_EQ(game->CurrentStars(), 1);
    Game::InDailyChallenge = true;
    // Index 5 lies beyond the three levels of the season, which is fine here because a challenge
    // rating is stored under the challenge index alone.
    game->CurrentLevelIndex = 5;
    game->SetStarRating(2);
    game->SetStarRating(1);
    EXPECT_EQ(store.GetInt("DailyChallenge_StarRating_5", -1), 2);
    EXPECT_EQ(game->CurrentStars(), 2);
    // Made up of 3 for level 1 and 1 for level 2.
    EXPECT_EQ(Game::TotalStars, 4);  // challenge stars are kept apart
}

TEST_F(StarsTest, FreshInstallUnlocksSeasonZeroAndThePreviewLevels) {
    Game* game = AddGame(MakeSeasons({{5, 5}, {5, 4}}));
    EXPECT_TRUE(game->seasonDefinitions[0].Unlocked);
    EXPECT_FALSE(game->seasonDefinitions[1].Unlocked);
    EXPECT_TRUE(BookUnlocked(*game, 0, 0));
    EXPECT_FALSE(BookUnlocked(*game, 0, 1));  // needs stars (0 required, but earlier levels are unstarred)
    EXPECT_TRUE(BookUnlocked(*game, 1, 0));   // the first sketchbook of a season always is
    EXPECT_EQ(LevelUnlocks(*game, 0, 0), "11100");
    EXPECT_EQ(LevelUnlocks(*game, 0, 1), "11100");
    EXPECT_EQ(LevelUnlocks(*game, 1, 0), "11100");
    EXPECT_EQ(LevelUnlocks(*game, 1, 1), "1110");
    EXPECT_EQ(game->lowestUnfinishedSeason, 0);
    EXPECT_EQ(game->lowestScoredLevelPerSeason[0], (LevelPosition{0, 0}));
    EXPECT_EQ(Game::TotalStars, 0);
    // Three stars for each level: 10 levels in season 0 and 9 in season 1.
    EXPECT_EQ(Game::TotalPossibleStars, (std::vector<int>{30, 27}));
    EXPECT_FALSE(Game::AllStarsCollected);
    EXPECT_EQ(Published::Stars(), "0/30");

    // With no previews, only the first level of season 0 is playable.
    game->numPreviewLevels = 0;
    // Assigning numPreviewLevels changes no flags by itself; they have to be recomputed.
    game->UpdateStarSystem();
    EXPECT_EQ(LevelUnlocks(*game, 0, 0), "10000");
    // The first sketchbook of season 1 counts as unlocked, yet its first level stays shut while
    // the season is locked.
    EXPECT_EQ(LevelUnlocks(*game, 1, 0), "00000");
}

TEST_F(StarsTest, CompletingALevelUnlocksTheNext) {
    Game* game = AddGame(MakeSeasons({{6}}));
    game->numPreviewLevels = 0;
    for (int l = 0; l < 4; ++l) {
        game->SetStarRating(0, 0, l, 1);
        // Rating level l opens levels 0 to l + 1: for l = 0 that is "110000", for l = 3 "111110".
        EXPECT_EQ(LevelUnlocks(*game, 0, 0),
                  std::string(static_cast<size_t>(l + 2), '1') + std::string(4 - l, '0'));
    }
}

TEST_F(StarsTest, SketchbookNeedsEveryEarlierLevelStarredAndEnoughStars) {
    auto seasons = MakeSeasons({{5, 4}});
    // Set before AddGame, so the game starts with this requirement.
    seasons[0].sketchbookDefinitions[1].starsRequired = 12;
    for (int l = 0; l < 5; ++l) Rate(0, 0, l, 2);
    Game* game = AddGame(seasons);
    EXPECT_FALSE(BookUnlocked(*game, 0, 1));  // 10 of 12 stars
    EXPECT_EQ(game->seasonDefinitions[0].sketchbookDefinitions[0].StarsEarned, 10);

    game->SetStarRating(0, 0, 3, 3);
    EXPECT_FALSE(BookUnlocked(*game, 0, 1));  // 11
    // Reaching the requirement exactly is enough.
    game->SetStarRating(0, 0, 4, 3);
    EXPECT_TRUE(BookUnlocked(*game, 0, 1));  // 12
    EXPECT_EQ(Published::Stars(), "12/27");

    // Enough stars do not help while an earlier level has none.
    store.DeleteAll();
    // Four levels with 3 stars make 12, which meets the requirement, but the fifth level has none.
    for (int l = 0; l < 4; ++l) Rate(0, 0, l, 3);
    game->UpdateStarSystem();
    EXPECT_FALSE(BookUnlocked(*game, 0, 1));
}

TEST_F(StarsTest, AdvertUnlockOpensTheWholeSketchbook) {
    Game* game = AddGame(MakeSeasons({{5, 6}, {3}}));
    game->ManuallyUnlockSketchbook(0, 1);
    EXPECT_EQ(store.GetInt("SketchbookUnlocked_0_1", 0), 1);
    EXPECT_TRUE(BookUnlocked(*game, 0, 1));
    // All six levels open, not just the three previews, and without a single star.
    EXPECT_EQ(LevelUnlocks(*game, 0, 1), "111111");
    EXPECT_EQ(LevelUnlocks(*game, 0, 0), "11100");  // the others are unchanged
    // The entry point may now lie in the unlocked sketchbook's levels only where it is lowest.
    EXPECT_EQ(game->lowestScoredLevelPerSeason[0], (LevelPosition{0, 0}));

    game->SetCurrentSeasonIndex(1);
    game->SetCurrentSketchbookIndex(0);
    // Works on the season and sketchbook selected just above.
    game->ManuallyUnlockCurrentSketchbook();
    EXPECT_EQ(store.GetInt("SketchbookUnlocked_1_0", 0), 1);
}

TEST_F(StarsTest, NextSeasonUnlocksOnceEveryLevelOfTheEarlierOnesHasAStar) {
    Game* game = AddGame(MakeSeasons({{3, 2}, {3}, {2}}));
    game->numPreviewLevels = 0;
    const std::pair<int, int> levels[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
    // Stars every level of season 0 but the last one of sketchbook 1, which alone must keep season
    // 1 locked.
    for (auto [b, l] : levels) game->SetStarRating(0, b, l, 1);
    EXPECT_FALSE(game->seasonDefinitions[1].Unlocked);
    EXPECT_EQ(LevelUnlocks(*game, 1, 0), "000");
    game->SetStarRating(0, 1, 1, 1);
    EXPECT_TRUE(game->seasonDefinitions[1].Unlocked);
    EXPECT_FALSE(game->seasonDefinitions[2].Unlocked);
    // With previews off, a newly unlocked season opens just its first level.
    EXPECT_EQ(LevelUnlocks(*game, 1, 0), "100");
    // Every level of season 0 has a star but not three: it stays the first unfinished one.
    EXPECT_EQ(game->lowestUnfinishedSeason, 0);
    EXPECT_FALSE(Game::AllStarsCollected);
}

TEST_F(StarsTest, AllStarsCollectedCountsOnlyUnlockedSketchbooks) {
    auto seasons = MakeSeasons({{2, 2}});
    // The whole season offers only 12 stars, so 100 keeps this sketchbook locked until it is
    // opened by hand.
    seasons[0].sketchbookDefinitions[1].starsRequired = 100;
    Rate(0, 0, 0, 3);
    Rate(0, 0, 1, 3);
    Game* game = AddGame(seasons);
    EXPECT_FALSE(BookUnlocked(*game, 0, 1));
    EXPECT_TRUE(Game::AllStarsCollected);
    EXPECT_EQ(game->lowestUnfinishedSeason, 0);  // none unfinished: the last season
    // Now the two unrated levels of sketchbook 1 count as well, so the same six stars are no
    // longer all.
    game->ManuallyUnlockSketchbook(0, 1);
    EXPECT_FALSE(Game::AllStarsCollected);
}

TEST_F(StarsTest, UnlockShownSendsItsEventsWithOneBasedNumbers) {
    std::vector<std::string> sent;
    CoreEventSinks().attribution = [&](const std::string& e) { sent.push_back("attribution " + e); };
    CoreEventSinks().social = [&](const std::string& e) { sent.push_back("social " + e); };
    CoreEventSinks().design = [&](const std::string& e) { sent.push_back("design " + e); };
    Game* game = AddGame(MakeSeasons({{3, 3}, {3, 3}}));
    // Indices 1 and 1 must appear as 2 and 2 in the event names.
    game->SetSketchbookUnlockShown(1, 1);
    EXPECT_TRUE(game->GetSketchbookUnlockShown(1, 1));
    // Comparing the whole list fixes the order and shows that starting the game sent nothing to
    // these sinks.
    EXPECT_EQ(sent, (std::vector<std::string>{"attribution sketchbook_2_2", "social sketchbook_2_2",
                                              "design SketchbookUnlock:2:2"}));
}

}  // namespace
}  // namespace Larkmoor::testing
