// The life of a level: entering, the wait for the first line, deaths and replays, completion
// by the goal or the survival time, scoring, the scratch-card ticket and the progression.

#include <gtest/gtest.h>

#include "RoundScene.h"
#include "engine/physics/Components2D.h"

using namespace Larkmoor;
using namespace Larkmoor::roundtest;

namespace {

// The tests share one sequence: Build the content, EnterLevel, FirstLine, then ReachGoal or Die,
// and afterwards read Game's statics, the flow and the recorded links. Time is counted in frames
// at 60 a second, so checks placed just before and just after a limit show when something happens
// and not merely that it does.
class RoundFlowTest : public RoundScene {};

// Returns the position by value, so a test can keep the pose from before play and compare it after
// a fall or a replay. It needs a level made with withCrate.
lark::Vec3 CratePosition(lark::GameObject* _copy) {
    return _copy->FindDescendant("Crate")->transform().position();
}

// --- entering a level and waiting for the first line ----------------------------------------

TEST_F(RoundFlowTest, EnteringBuildsTheLevelAtTheMidpointAndWaitsForTheFirstLine) {
    Build({{3}});
    panels->SwitchToScreen(PanelID::MainMenu, PanelID::HUD);
    flow->StartQuickPlay(0, 0, 1);
    // A transition of 0.5 s is 30 frames with its midpoint at frame 15. This wait is 0.125 * 60 =
    // 7.5, rounded to 8 frames, so the screen is still being covered.
    Seconds(kTransition * 0.25f);
    EXPECT_EQ(Copy(), nullptr) << "built before the screen was covered";
    EXPECT_TRUE(flow->Fading());

    // Another 15 frames make 23 of 30: past the midpoint, where the level is built, but before the
    // end, where the start events are sent.
    Seconds(kTransition * 0.5f);
    ASSERT_NE(Copy(), nullptr);
    ASSERT_NE(Character(), nullptr);
    EXPECT_EQ(Character()->gameObject()->parent(), Copy()) << "the character waits inside the level";
    EXPECT_NEAR(Character()->transform().position().x, -2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Game::maxLead, 6.0f);
    EXPECT_FLOAT_EQ(Game::leadLeft, 6.0f);
    EXPECT_TRUE(links.Events("LevelStart").empty()) << "start events belong to the end of the fade";

    PastFade();
    EXPECT_FALSE(flow->Fading());
    EXPECT_TRUE(drawing->enabled());
    // A level entered directly reports its own index alone, here 1. One reached through Next
    // reports two indices, as in L_0_1 in the three-star test below.
    EXPECT_EQ(links.Events("LevelStart"), std::vector<std::string>{"LevelStart:L_1"});
    EXPECT_EQ(links.progression, std::vector<std::string>{"start:1:0"});
    EXPECT_EQ(links.interstitialChecks, 0) << "entering from a menu never asks for an advert";

    // Frozen until the first line: bodies static, the crate hangs in the air.
    const lark::Vec3 crate = CratePosition(Copy());
    // A full second passes without a line, long enough for the crate to drop visibly if its body
    // were simulated.
    Seconds(1);
    EXPECT_FALSE(Game::LevelStarted);
    EXPECT_FALSE(Segment()->PhysicsEnabled());
    EXPECT_FLOAT_EQ(CratePosition(Copy()).y, crate.y);

    FirstLine();
    EXPECT_TRUE(Game::LevelStarted);
    EXPECT_TRUE(Segment()->PhysicsEnabled());
    EXPECT_NE(Character()->gameObject()->parent(), Copy()) << "the character leaves the level to walk";
    EXPECT_TRUE(Character()->rb->IsSimulated());
    Seconds(0.5f);
    EXPECT_LT(CratePosition(Copy()).y, crate.y) << "the crate falls once play has started";
    EXPECT_GT(Character()->transform().position().x, -2.0f) << "the character walks";
}

TEST_F(RoundFlowTest, AGoalOrAKillBeforeTheFirstLineHasNoEffect) {
    Build({{3}});
    EnterLevel(0, 0, 0);
    // The trigger callback is called by hand because the bodies are still static and the character
    // can't walk into the goal. This way the check reaches the goal's own handling and doesn't
    // pass merely because no contact took place.
    Copy()->FindDescendant("Goal")->GetComponent<GoalArea>()->OnTriggerEnter2D(Character()->collider);
    Character()->Kill(nullptr);
    Seconds(1);
    EXPECT_TRUE(links.eors.empty());
    EXPECT_EQ(Game::levelDeaths, 0);
    EXPECT_TRUE(Shown(PanelID::HUD));
}

// --- deaths ----------------------------------------------------------------------------------

TEST_F(RoundFlowTest, ADeathReplaysTheSameLevelAfterTheDelayAndAsksForAnInterstitial) {
    Build({{3}});
    EnterLevel(0, 0, 0);
    lark::GameObject* copy = Copy();
    // Taken before the first line, while the bodies are frozen, so this is the authored pose that
    // the replay has to restore.
    const lark::Vec3 crate = CratePosition(copy);
    FirstLine();
    Seconds(0.5f);
    // Proves that the crate really moved. Without it, the later comparison with the authored pose
    // would also pass for a crate that had never fallen.
    ASSERT_LT(CratePosition(copy).y, crate.y);

    Die();
    EXPECT_EQ(Game::levelDeaths, 1);
    EXPECT_EQ(Game::PlayerInstance, nullptr) << "the dead character goes back to its pool";
    const int before = flow->Transitions();
    // The character template's death delay is 0.5 s, or 30 frames. Die runs one frame and this
    // wait 24, so 25 have passed and no transition may have begun.
    Seconds(0.4f);
    EXPECT_EQ(flow->Transitions(), before) << "the replay waits for the character's death delay";
    // Twelve more frames make 37, about 7 into the replay's transition. That is past its start but
    // short of the midpoint at frame 15, which is why no advert check is recorded yet.
    Seconds(0.2f);
    EXPECT_EQ(flow->Transitions(), before + 1);
    EXPECT_EQ(links.interstitialChecks, 0) << "the advert waits for the covered screen";
    PastFade();

    EXPECT_EQ(Copy(), copy) << "a replay reuses the level copy";
    EXPECT_EQ(links.interstitialChecks, 1);
    EXPECT_EQ(Game::levelDeaths, 1) << "deaths count until the level is completed";
    EXPECT_NEAR(CratePosition(copy).y, crate.y, 1e-4f) << "bodies are back at their authored poses";
    ASSERT_NE(Character(), nullptr);
    EXPECT_NEAR(Character()->transform().position().x, -2.0f, 1e-4f);
    EXPECT_FALSE(Segment()->PhysicsEnabled());
    EXPECT_FALSE(Game::LevelStarted);
    EXPECT_EQ(links.hintPrompts, 0);

    // The second death reaches the character's hint-prompt count.
    FirstLine();
    Die();
    Seconds(0.6f);
    PastFade();
    // The template sets hintPromptDeaths to 2, so the first replay left hintPrompts at 0 and this
    // one raises it to 1.
    EXPECT_EQ(Game::levelDeaths, 2);
    EXPECT_EQ(links.interstitialChecks, 2);
    EXPECT_EQ(links.hintPrompts, 1);

    // Completion clears the count, so continuing asks for no advert.
    FirstLine();
    ReachGoal();
    EXPECT_EQ(Game::levelDeaths, 0);
    NextLevel();
    EXPECT_EQ(links.interstitialChecks, 2);
}

TEST_F(RoundFlowTest, WithoutAScreenFaderTransitionsKeepTheirTiming) {
    // Has to be set before Build, because BuildUi reads it when it decides whether to create the
    // Fader object.
    withFader = false;
    Build({{3}});
    EnterLevel(0, 0, 0);
    ASSERT_NE(Copy(), nullptr);
    EXPECT_TRUE(drawing->enabled());
    FirstLine();
    Die();
    // One frame from Die plus 0.7 s (42 frames) is 43. Less the 30 of the death delay, the
    // transition is about 13 frames old, just short of its midpoint at 15.
    Seconds(0.5f + kTransition * 0.4f);
    EXPECT_EQ(Character(), nullptr) << "midpoint not reached yet";
    // Six more frames bring the transition to about 19 of 30, so the new character exists but the
    // replay hasn't finished.
    Seconds(kTransition * 0.2f);
    EXPECT_NE(Character(), nullptr);
    // Transitions started while one runs replace it: only the last one finishes.
    game().SegmentTransition(false, false, true);
    Frames(2);
    game().SegmentTransition(false, false, true);
    PastFade();
    // Three transitions were begun after the entry: the death's replay, cut off at about frame 19,
    // and the two started by hand. The first two never reach their end, so they send no LevelStart
    // and the total is 2.
    EXPECT_EQ(links.Events("LevelStart").size(), 2u) << "the entry and the last transition";
    EXPECT_FALSE(flow->Fading());
}

TEST_F(RoundFlowTest, ADeathCutsceneRestartsAfterItsLengthWithoutClearingLinesAgain) {
    Build({{3}});
    EnterLevel(0, 0, 0);
    FirstLine();
    // The restart waits for this delay plus the length given to DelayedRestart: 0.5 + 0.25 = 0.75
    // s, or 45 frames.
    game().deathSceneRestartDelay = 0.5f;
    // What the cutscene does when its animation is known: ask for the restart.
    Copy()->SetActive(false);
    flow->DelayedRestart(0.25f);
    const int before = flow->Transitions();
    // 42 frames, three short of the 45. The next wait adds 6 and reaches 48, so the limit lies
    // between the two checks.
    Seconds(0.7f);
    EXPECT_EQ(flow->Transitions(), before);
    Seconds(0.1f);
    EXPECT_EQ(flow->Transitions(), before + 1);
    PastFade();
    EXPECT_TRUE(Copy()->activeSelf()) << "the deactivated copy is shown again";
    EXPECT_NE(Character(), nullptr);
}

TEST_F(RoundFlowTest, APendingReplayAfterTheLevelWasLeftBringsNothingBack) {
    Build({{3}});
    EnterLevel(0, 0, 0);
    FirstLine();
    Die();
    // The HUD's leave action: the level goes, the level select comes.
    flow->RemoveCurrentLevel();
    panels->SwitchToScreen(PanelID::HUD, PanelID::LevelSelect);
    // 36 frames outlast the 30-frame death delay, so the pending replay comes due while the level
    // select is showing. The PastFade that follows gives a wrongly started transition time to
    // rebuild the level and be noticed.
    Seconds(0.6f);
    PastFade();
    EXPECT_EQ(Copy(), nullptr);
    EXPECT_FALSE(Shown(PanelID::HUD));
    EXPECT_TRUE(Shown(PanelID::LevelSelect));
}

TEST_F(RoundFlowTest, ALevelEnteredAfterDeathsElsewhereAsksForNoAdvertAndNoHintPrompt) {
    // Without a fader and with no transition time the midpoint comes inside the entry itself.
    withFader = false;
    Build({{3}});
    // Set after Build, which writes kTransition into the same field while it creates the game.
    game().levelTransitionTime = 0;
    EnterLevel(0, 0, 0);
    for (int death = 0; death < 2; ++death) {
        FirstLine();
        Die();
        // 36 frames cover the 30-frame death delay. With a transition time of zero the replay
        // needs no further wait, so the next pass can draw its first line at once.
        Seconds(0.6f);
    }
    ASSERT_EQ(Game::levelDeaths, 2);
    // The two deaths have already raised both counters, so the values are kept here and later
    // compared for no change instead of being tested against zero.
    const int checks = links.interstitialChecks, prompts = links.hintPrompts;

    flow->RemoveCurrentLevel();
    panels->SwitchToScreen(PanelID::HUD, PanelID::LevelSelect);
    panels->SwitchToScreen(PanelID::LevelSelect, PanelID::HUD);
    // The second argument chooses between a main level (false) and a daily challenge (true, as in
    // DailyRoundTest). The entry happens inside this call, so a death count cleared any later
    // would still be seen by its midpoint.
    flow->StartRound(1, false);
    Frames(2);
    ASSERT_NE(Copy(), nullptr);
    EXPECT_EQ(Game::levelDeaths, 0);
    EXPECT_EQ(links.interstitialChecks, checks) << "an advert for the deaths of the level left";
    EXPECT_EQ(links.hintPrompts, prompts) << "a hint prompt for the deaths of the level left";
}

// --- completion ------------------------------------------------------------------------------

TEST_F(RoundFlowTest, ASurvivalLevelCompletesByItsTimerCountedFromTheFirstLine) {
    LevelRecipe recipe;
    recipe.completionTime = 2;
    // Without a goal, the timer is the one way left for this level to be completed.
    recipe.withGoal = false;
    Build({{3}}, recipe);
    EnterLevel(0, 0, 0);
    // Longer than the 2 s completion time, so a timer that ran from the building of the level
    // would already have fired.
    Seconds(3);
    EXPECT_TRUE(links.eors.empty()) << "the timer starts with play, not with the level";

    FirstLine();
    // One frame from FirstLine and 114 here make 115 of the 120 that 2 s take. The next wait adds
    // 12 and passes the limit.
    Seconds(1.9f);
    EXPECT_TRUE(links.eors.empty());
    Seconds(0.2f);
    ASSERT_EQ(links.eors.size(), 1u);
    Settle();
    EXPECT_TRUE(Shown(PanelID::EOR));
    EXPECT_FALSE(Shown(PanelID::HUD));
    EXPECT_NE(Copy(), nullptr) << "the finished level stays behind the end-of-round screen";
    EXPECT_FALSE(flow->Fading()) << "completion opens the screen without a fade";
}

TEST_F(RoundFlowTest, TheSurvivalTimerDoesNotCompleteALevelWhoseCharacterDied) {
    LevelRecipe recipe;
    recipe.completionTime = 0.3f;
    recipe.withGoal = false;
    Build({{3}}, recipe);
    EnterLevel(0, 0, 0);
    FirstLine();
    Seconds(0.1f);
    Die();
    // The survival time is 18 frames and about 8 have passed since play began. These 36 carry the
    // test beyond both that limit and the 30-frame death delay, so the timer had its chance to
    // fire and the replay has begun.
    Seconds(0.6f);
    EXPECT_TRUE(links.eors.empty());
    PastFade();
    EXPECT_TRUE(Shown(PanelID::HUD));
    EXPECT_NE(Character(), nullptr) << "the level was replayed instead";
}

TEST_F(RoundFlowTest, AFirstThreeStarCompletionPays200AndTheNextSendsBothIndices) {
    Build({{3}});
    EnterLevel(0, 0, 0);
    FirstLine();
    ReachGoal();
    ASSERT_EQ(links.eors.size(), 1u);
    EXPECT_EQ(links.eors[0].stars, 3);
    // With no lead used the level earns three stars. A first completion pays the three tiers
    // together: 50 for one star, 50 more for two and 100 more for three.
    EXPECT_EQ(links.eors[0].coins, 200);
    EXPECT_TRUE(links.eors[0].reset);
    EXPECT_EQ(flow->RoundCoins(), 200);
    EXPECT_EQ(game().GetStarRating(0, 0, 0), 3);
    EXPECT_EQ(links.Events("LevelComplete"), std::vector<std::string>{"LevelComplete:L_0"});
    // For a completion the last number is the star count, while a start event carries 0 there.
    EXPECT_EQ(links.progression.back(), "complete:0:3");

    NextLevel();
    EXPECT_EQ(game().CurrentLevelIndex, 1);
    EXPECT_EQ(links.Events("LevelStart").back(), "LevelStart:L_0_1");
    FirstLine();
    ReachGoal();
    EXPECT_EQ(links.Events("LevelComplete"),
              (std::vector<std::string>{"LevelComplete:L_0", "LevelComplete:L_0_1"}));
}

// One row of the coin table: the rating stored beforehand, the lead spent and the boost go in; the
// stars earned, the coins paid and the rating stored afterwards are expected. coins includes the
// boost's extra.
struct CoinCase {
    const char* name;
    int storedStars;
    float leadUsed;  // of 6, with 2 for three stars
    bool boost;
    float multiplier;
    int stars, coins, storedAfter;
};

class CoinAwardTest : public RoundScene, public ::testing::WithParamInterface<CoinCase> {};

// What is paid is the gap between the earned and the stored rating. The totals are 50, 100 and 200
// for one, two and three stars, so going from 2 to 3 pays 200 - 100 = 100, while earning 2 with 3
// stored pays nothing and leaves the 3 in place.
TEST_P(CoinAwardTest, EachStarTierPaysOnce) {
    const CoinCase c = GetParam();
    Build({{3}});
    RemoteSync::Inst->coinBoostDurationMultiplier = c.multiplier;
    // Called after the multiplier is written, so the update is announced with the case's value
    // already in place.
    RemoteSync::Inst->OnRemoteSettingsUpdated();
    links.boost = c.boost;
    // Zero stands for a level that has not been completed, so nothing is stored and the level
    // keeps its fresh state.
    if (c.storedStars > 0) game().SetStarRating(0, 0, 0, c.storedStars);
    EnterLevel(0, 0, 0);
    FirstLine();
    UseLead(c.leadUsed);
    ReachGoal();
    ASSERT_EQ(links.eors.size(), 1u);
    EXPECT_EQ(links.eors[0].stars, c.stars);
    EXPECT_EQ(links.eors[0].coins, c.coins);
    EXPECT_EQ(game().GetStarRating(0, 0, 0), c.storedAfter);
}

// Using exactly 2 lead still earns three stars, so that limit is inclusive; 3 earns two stars and
// 4.5 earns one. A boost adds the base pay times the multiplier. The lambda turns each name into a
// test suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CoinAwardTest,
    ::testing::Values(CoinCase{"FirstTimeThreeStars", 0, 0, false, 0, 3, 200, 3},
                      CoinCase{"TwoToThree", 2, 2, false, 0, 3, 100, 3},
                      CoinCase{"WorseReplayPaysNothing", 3, 3, false, 0, 2, 0, 3},
                      CoinCase{"OneStarAgain", 1, 4.5f, false, 0, 1, 0, 1},
                      CoinCase{"BoostedTwoStars", 0, 3, true, 1, 2, 200, 2},    // 100 + 100
                      CoinCase{"BoostedOneStar", 0, 5, true, 0.5f, 1, 75, 1}),  // 50 + 25
    [](const auto& _info) { return std::string(_info.param.name); });

TEST_F(RoundFlowTest, RetryFromTheEndOfRoundReplaysTheSameCopyWithoutAnAdvert) {
    Build({{3}});
    EnterLevel(0, 0, 0);
    lark::GameObject* copy = Copy();
    const lark::Vec3 crate = CratePosition(copy);
    FirstLine();
    Seconds(0.5f);
    ReachGoal();
    Retry();
    // The same pointer means that the copy was reset in place and not built anew; the crate check
    // after it shows that the reset reached the bodies.
    EXPECT_EQ(Copy(), copy);
    EXPECT_NEAR(CratePosition(copy).y, crate.y, 1e-4f);
    EXPECT_EQ(links.interstitialChecks, 0);
    EXPECT_TRUE(Shown(PanelID::HUD));
    EXPECT_EQ(game().CurrentLevelIndex, 0);
    EXPECT_FALSE(flow->GoalReached());
}

// --- the scratch-card ticket -----------------------------------------------------------------

TEST_F(RoundFlowTest, TheTicketComesWithTheThirdLevelBuiltOnAFreshInstall) {
    Build({{5}});
    std::vector<bool> ticket;
    std::vector<int> progress;
    EnterLevel(0, 0, 0);
    // Each pass samples the level as it stands before play, then completes it and moves on. Every
    // level holds a ticket object, so what differs is whether it is active. The progress counts 1,
    // 2 and falls back to 0 on the level that shows the ticket. The last NextLevel comes after the
    // third sample, and its step must not add a second spawn event.
    for (int round = 0; round < 3; ++round) {
        ticket.push_back(TicketActive());
        progress.push_back(game().ScratchieProgress());
        FirstLine();
        ReachGoal();
        NextLevel();
    }
    EXPECT_EQ(ticket, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(links.Events("ScratchieSpawned"), std::vector<std::string>{"ScratchieSpawned:2"});
}

// --- progression -----------------------------------------------------------------------------

struct ProgressionCase {
    const char* name;
    // The outer list holds seasons, the inner ones the level count of each sketchbook: {{3, 3}} is
    // one season with two sketchbooks of three levels, {{3}, {3}} two seasons with one sketchbook
    // each.
    std::vector<std::vector<int>> content;
    int season, book, level;
    bool unlockNextBook;
    int nextSeason, nextBook, nextLevel;
    PanelID screen;
};

class ProgressionTest : public RoundScene, public ::testing::WithParamInterface<ProgressionCase> {};

// When the next level or sketchbook is locked, the indices still move on to it and a menu opens in
// place of the HUD. After the last level of the last season they stay where they are.
TEST_P(ProgressionTest, NextLevelStepsThroughTheContent) {
    const ProgressionCase c = GetParam();
    Build(c.content);
    // Build asks 1000 stars for any sketchbook but a season's first, far more than one completed
    // level gives, so the open case has to unlock it by hand.
    if (c.unlockNextBook) game().ManuallyUnlockSketchbook(c.season, c.book + 1);
    EnterLevel(c.season, c.book, c.level);
    FirstLine();
    ReachGoal();
    NextLevel();
    EXPECT_EQ(game().CurrentSeasonIndex(), c.nextSeason);
    EXPECT_EQ(game().CurrentSketchbookIndex(), c.nextBook);
    EXPECT_EQ(game().CurrentLevelIndex, c.nextLevel);
    EXPECT_TRUE(Shown(c.screen)) << PanelIDName(c.screen);
    if (c.screen != PanelID::HUD) {
        EXPECT_FALSE(Shown(PanelID::HUD));
        EXPECT_TRUE(Shown(PanelID::Nav));
        EXPECT_TRUE(Shown(PanelID::Currency));
        EXPECT_FALSE(drawing->enabled()) << "the level behind a menu takes no lines";
        // The next round from the menu starts cleanly over the level built behind it.
        panels->SwitchToScreen(c.screen, PanelID::HUD);
        flow->StartQuickPlay(0, 0, 0);
        PastFade();
        EXPECT_NE(Character(), nullptr);
        // The character being a child of the copy again shows the waiting state before a first
        // line, not a leftover of the round played before the menu.
        EXPECT_EQ(Character()->gameObject()->parent(), Copy());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgressionTest,
    ::testing::Values(
        ProgressionCase{"NextInSketchbook", {{3, 3}}, 0, 0, 0, false, 0, 0, 1, PanelID::HUD},
        ProgressionCase{"NextSketchbookOpen", {{3, 3}}, 0, 0, 2, true, 0, 1, 0, PanelID::HUD},
        ProgressionCase{"NextSketchbookLocked", {{3, 3}}, 0, 0, 2, false, 0, 1, 0, PanelID::SketchbookSelect},
        ProgressionCase{"NextSeason", {{3}, {3}}, 0, 0, 2, false, 1, 0, 0, PanelID::HUD},
        ProgressionCase{"LastOfTheGame", {{3}, {3}}, 1, 0, 2, false, 1, 0, 2, PanelID::SeasonSelect},
        ProgressionCase{"NextLevelLocked", {{5}}, 0, 0, 2, false, 0, 0, 3, PanelID::LevelSelect}),
    [](const auto& _info) { return std::string(_info.param.name); });

// Two challenge levels; the second is played to the goal from main level 2 with the strip
// offering `_offered` (list indices in strip order), then Next is pressed.
class DailyRoundTest : public RoundFlowTest {
protected:
    void PlaySecondChallengeThenNext(std::vector<int> _offered) {
        Build({{3}});
        // The hook is static and its lambda captures this fixture, so TearDown has to clear it
        // before the fixture is destroyed. An index outside 0 and 1 yields null. The returned
        // pointers stay valid because challenges_ is not changed after construction.
        Game::dailyChallengeLevelAt = [this](int _i) -> const LevelTemplate* {
            return _i >= 0 && _i < 2 ? &challenges_[static_cast<size_t>(_i)] : nullptr;
        };
        links.offeredChallenges = std::move(_offered);
        // Main level 2 differs from both challenge indices, 0 and 1, so a test can tell a restored
        // main level from a challenge index left behind.
        game().CurrentLevelIndex = 2;
        panels->SwitchToScreen(PanelID::MainMenu, PanelID::HUD);
        flow->StartRound(1, true);
        PastFade();
        EXPECT_EQ(links.Events("ChallengeLevelStart"), std::vector<std::string>{"ChallengeLevelStart:L_1"});
        FirstLine();
        ReachGoal();
        EXPECT_EQ(links.Events("ChallengeLevelComplete"),
                  std::vector<std::string>{"ChallengeLevelComplete:L_1"});
        NextLevel();
    }
    void TearDown() override {
        Game::dailyChallengeLevelAt = nullptr;
        RoundFlowTest::TearDown();
    }

private:
    // These are paths that Build({{3}}) registers for the main levels, so the challenges run on
    // the same templates and need none of their own.
    std::vector<LevelTemplate> challenges_{{"levels/s0_b0_l0.json", true}, {"levels/s0_b0_l1.json", true}};
};

TEST_F(DailyRoundTest, TheLastDailyChallengeReturnsToTheChallengesScreenAndTheMainLevel) {
    // Challenge 1 stands last on this strip, so NextDailyChallenge(1) returns -1 and the flow
    // leaves the challenges.
    PlaySecondChallengeThenNext({0, 1});
    EXPECT_TRUE(Shown(PanelID::DailyChallenges));
    EXPECT_FALSE(Game::InDailyChallenge);
    EXPECT_EQ(game().CurrentLevelIndex, 2);
}

// Next follows the strip as offered today, not the list: today's challenge may be the list's
// last and tomorrow's its first.
TEST_F(DailyRoundTest, NextAfterADailyChallengePlaysTheOneOfferedAfterIt) {
    // Here challenge 1 stands first and is followed by 0. Adding one to the list index would give
    // 2, which doesn't exist, so reaching 0 shows that the strip's order was used.
    PlaySecondChallengeThenNext({1, 0});
    EXPECT_TRUE(Game::InDailyChallenge);
    EXPECT_EQ(game().CurrentLevelIndex, 0);
    EXPECT_FALSE(Shown(PanelID::DailyChallenges));
}

TEST_F(RoundFlowTest, AScreenThatIsNotBuiltYetSaysComingSoonAndNothingElse) {
    Build({{3}});
    EnterLevel(0, 0, 0);
    // BuildUi creates no panel for Jackpot, which makes it a screen that can't be opened; the
    // popup has to appear while the HUD and the level stay as they are.
    RoundFlow::OpenScreenFromHud(PanelID::Jackpot);
    Frames(1);
    EXPECT_TRUE(popups->IsShowing());
    EXPECT_TRUE(Shown(PanelID::HUD));
    EXPECT_NE(Copy(), nullptr);
}

}  // namespace
