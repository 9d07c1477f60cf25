// The game manager's start-up, pencil list, lead bookkeeping and back key.

#include <stdexcept>

#include "engine/input/Input.h"
#include "game/core/CoreReport.h"
#include "tests/core/CoreTestSupport.h"

namespace Larkmoor::testing {
namespace {

class GameManagerTest : public CoreFixture {};

// Sorts to grey, orange, blue, rainbow, which gives the indexes 0 to 3 that the tests below count
// on. Grey is owned and orange is free, and both outrank rarity and cost; blue comes before
// rainbow by rarity, although it costs 500 against 100.
std::vector<PencilDefinition> SpecPencils() {
    // Authored in an order unlike the display order.
    return {MakePencil(LocIDs::Rainbow, Rarity::Epic, false, false, 100),
            MakePencil(LocIDs::Blue_Pen, Rarity::Common, false, false, 500),
            MakePencil(LocIDs::Orange_Pencil, Rarity::Common, false, true, 0),
            MakePencil(LocIDs::Grey_Pencil, Rarity::Rare, true, false, 0)};
}

std::vector<LocIDs> Ids(const std::vector<PencilDefinition>& _pencils) {
    std::vector<LocIDs> ids;
    for (auto& p : _pencils) ids.push_back(p.nameId);
    return ids;
}

TEST_F(GameManagerTest, PencilsAreShownOwnedThenFreeThenByRarityThenByCost) {
    Game* game = AddGame(MakeSeasons({{3}}), SpecPencils());
    EXPECT_EQ(Ids(game->Pencils), (std::vector<LocIDs>{LocIDs::Grey_Pencil, LocIDs::Orange_Pencil,
                                                       LocIDs::Blue_Pen, LocIDs::Rainbow}));
    // Each key decides only when the earlier ones tie.
    std::vector<PencilDefinition> more = {
        MakePencil(LocIDs::Crayon, Rarity::Common, false, false, 900),
        MakePencil(LocIDs::Aqua_Pencil, Rarity::Common, false, false, 10),
        MakePencil(LocIDs::Pink_Pen, Rarity::Rare, false, false, 5),
        MakePencil(LocIDs::Purple_Pen, Rarity::Epic, false, true, 5000),
        MakePencil(LocIDs::Grey_Pencil, Rarity::Epic, true, false, 9999),
    };
    // Restart destroys the first manager along with its runtime, so the old pointer must be
    // replaced.
    game = Restart(MakeSeasons({{3}}), more);
    // Grey is first because it is owned, though Epic and dearest, and purple second because it is
    // free. Among the rest rarity comes before cost: pink costs only 5 but is Rare, so it follows
    // both Common pencils, and those two are ordered by cost, 10 before 900.
    EXPECT_EQ(Ids(game->Pencils),
              (std::vector<LocIDs>{LocIDs::Grey_Pencil, LocIDs::Purple_Pen, LocIDs::Aqua_Pencil,
                                   LocIDs::Crayon, LocIDs::Pink_Pen}));
}

TEST_F(GameManagerTest, EquippedPencilIsFoundInTheSortedList) {
    Game* game = AddGame(MakeSeasons({{3}}), SpecPencils());
    EXPECT_EQ(game->CurrentPencilId(), LocIDs::Grey_Pencil);
    EXPECT_EQ(game->CurrentPencilIndex, 0);
    EXPECT_EQ(game->CurrentPencilPrefab().nameId, LocIDs::Grey_Pencil);

    game->SetCurrentPencilId(LocIDs::Blue_Pen);
    EXPECT_EQ(game->CurrentPencilIndex, 2);
    // The save holds the number of the enum value, so renumbering LocIDs would change which pencil
    // a saved game equips.
    EXPECT_EQ(store.GetInt("CurrentPencilId", -1), static_cast<int>(LocIDs::Blue_Pen));
    EXPECT_EQ(game->CurrentPencilPrefab().nameId, LocIDs::Blue_Pen);

    // An id no pencil has is stored, the index stays, and the grey pencil stands in for it.
    game->SetCurrentPencilId(LocIDs::Carrot);
    EXPECT_EQ(store.GetInt("CurrentPencilId", -1), static_cast<int>(LocIDs::Carrot));
    // Index 2 is still the blue pencil while the id below answers grey, so after an unknown id the
    // two name different pencils.
    EXPECT_EQ(game->CurrentPencilIndex, 2);
    EXPECT_EQ(game->CurrentPencilId(), LocIDs::Grey_Pencil);

    // A restart with the stored pencil equips it at its sorted position.
    store.SetInt("CurrentPencilId", static_cast<int>(LocIDs::Rainbow));
    game = Restart(MakeSeasons({{3}}), SpecPencils());
    EXPECT_EQ(game->CurrentPencilIndex, 3);
    EXPECT_EQ(game->CurrentPencilPrefab().nameId, LocIDs::Rainbow);
}

TEST_F(GameManagerTest, StoredPencilIdWithoutAPencilFallsBackToGrey) {
    ::lark::ScopedLogCapture log;
    store.SetInt("CurrentPencilId", static_cast<int>(LocIDs::Carrot));
    Game* game = AddGame(MakeSeasons({{3}}), SpecPencils());
    EXPECT_EQ(game->CurrentPencilId(), LocIDs::Grey_Pencil);
    EXPECT_EQ(game->CurrentPencilIndex, 0);
    EXPECT_TRUE(log.Contains("has no pencil"));
    EXPECT_EQ(store.GetInt("CurrentPencilId", -1),
              static_cast<int>(LocIDs::Carrot));  // left for later content
}

TEST_F(GameManagerTest, DuplicatePencilIdKeepsTheFirstPencil) {
    ::lark::ScopedLogCapture log;
    auto pencils = SpecPencils();
    // This second blue pencil is free, so it would sort ahead of the first. That the price of 500
    // and not 1 survives shows that "first" means authored order, not display order.
    pencils.push_back(MakePencil(LocIDs::Blue_Pen, Rarity::Epic, false, true, 1));
    Game* game = AddGame(MakeSeasons({{3}}), pencils);
    EXPECT_EQ(game->Pencils.size(), 4u);
    EXPECT_EQ(Game::PencilLookup.size(), 4u);
    EXPECT_EQ(Game::PencilLookup.at(LocIDs::Blue_Pen).coinCost, 500);
    EXPECT_TRUE(log.Contains("duplicate pencil id Blue_Pen"));
}

TEST_F(GameManagerTest, AcquiredPencilMarksAtLeastOneBought) {
    struct Case {
        const char* stored;
        bool expected;
    };
    // The grey pencil is owned from the start and never counts.
    const Case cases[] = {{nullptr, false}, {"UnlockedGrey_Pencil", false}, {"UnlockedBlue_Pen", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing");
        // Clears the flag and the unlocks of the previous round; otherwise a case could pass or
        // fail on what the one before it stored.
        store.DeleteAll();
        if (c.stored) store.SetInt(c.stored, 1);
        // The flag is worked out at start-up from the stored unlocks, so a restart is enough to
        // set it.
        Restart(MakeSeasons({{3}}), SpecPencils());
        EXPECT_EQ(store.GetInt("AtLeastOneBought", 0) == 1, c.expected);
    }
}

// The balance never goes below zero and a spend the balance cannot cover changes nothing.
TEST_F(GameManagerTest, CoinBalanceCannotGoBelowZeroOrWrapRound) {
    Game* game = AddGame(MakeSeasons({{3}}));
    // Lets the game start, so that its own first publishing is over before the steps check the
    // displayed coins.
    runtime().RunFrames(1);
    struct Step {
        const char* what;
        int start;
        int spend;  // -1: award `award` instead
        int award;
        bool spent;
        int balance;
    };
    const Step steps[] = {
        {"exactly the balance", 500, 500, 0, true, 0},
        {"one more than the balance", 499, 500, 0, false, 499},
        {"from nothing", 0, 1, 0, false, 0},
        {"a free unlock", 0, 0, 0, true, 0},
        {"a negative price is refused", 10, -5, 0, false, 10},
        {"a loss larger than the balance", 30, -1, -50, false, 0},
        {"an award past the largest balance", 2147483000, -1, 1000, false, 2147483647},
    };
    for (const Step& st : steps) {
        // Written straight to the store, so the steps work only because the game takes its balance
        // from there on each call and not from a copy of its own.
        store.SetInt("TotalCoins", st.start);
        // A zero award selects the spend, so the -1 is not what decides; the free unlock is a
        // spend of 0, which succeeds.
        if (st.award == 0) {
            EXPECT_EQ(game->SpendCoins(st.spend), st.spent) << st.what;
        } else {
            // The result is held at both ends: 30 - 50 gives 0, and 2147483000 + 1000 stops at
            // 2147483647, the largest int, instead of overflowing.
            EXPECT_EQ(game->AwardCoins(st.award), st.balance) << st.what;
            EXPECT_EQ(Published::Coins(), st.balance) << st.what;
        }
        EXPECT_EQ(store.GetInt("TotalCoins", -1), st.balance) << st.what;
    }
    game->SetTotalCoins(-20);
    EXPECT_EQ(game->TotalCoins(), 0);
}

TEST_F(GameManagerTest, SecondGameManagerIsAStartUpError) {
    Game* first = AddGame(MakeSeasons({{3}}));
    EXPECT_THROW(AddGame(MakeSeasons({{3}})), std::logic_error);
    // The refused manager must neither take over Inst nor clear it, as the first one is still in
    // the scene.
    EXPECT_EQ(Game::Inst, first);
}

TEST_F(GameManagerTest, StartPublishesCoinsHintsAndTheSeasonsStars) {
    store.SetInt("TotalCoins", 340);
    store.SetInt("HintsAvailable", 4);
    store.SetInt(SaveKeys::StarRating(0, 0, 0), 2);
    store.SetInt(SaveKeys::StarRating(1, 0, 0), 3);  // another season's stars
    const PencilDefinition* spawned = nullptr;
    Game::spawnEquippedPencil = [&](const PencilDefinition& p) { spawned = &p; };
    AddGame(MakeSeasons({{3, 2}, {4}}));
    // Drops whatever was published while the game was added, so the values below come from the
    // first frame.
    Published::Reset();
    runtime().RunFrames(1);
    EXPECT_EQ(Published::Coins(), 340);
    EXPECT_EQ(Published::Hints(), 4);
    // Season 0 alone: 2 stars earned out of 3 for each of its 3 + 2 levels. Counting season 1
    // would give 5 earned.
    EXPECT_EQ(Published::Stars(), "2/15");
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->nameId, LocIDs::Grey_Pencil);
    EXPECT_EQ(scene().time().targetFrameRate, 60);

    Game::Inst->SetTotalCoins(90);
    Game::Inst->SetHintsAvailable(1);
    EXPECT_EQ(store.GetInt("TotalCoins", 0), 90);
    EXPECT_EQ(Published::Coins(), 90);
    EXPECT_EQ(Published::Hints(), 1);
}

class RecordingLeadDisplay : public LeadDisplay {
public:
    void UpdateLeadDisplay(float f) override { fractions.push_back(f); }
    void ResetLeadDisplay() override { ++resets; }
    std::vector<float> fractions;
    int resets = 0;
};

TEST_F(GameManagerTest, LeadIsUsedRefundedAndShownAsAFraction) {
    Game* game = AddGame(MakeSeasons({{3}}));
    RecordingLeadDisplay hud;
    game->leadDisplay = &hud;
    Game::maxLead = 6;
    // maxLead has to be set first, since the display gets the lead left over the lead granted: 2.5
    // / 6 is about 0.4167, and 6 - 2.5 leaves 3.5 used.
    game->SetLeadLeft(2.5f);
    EXPECT_FLOAT_EQ(game->LeadUsed(), 3.5f);
    ASSERT_EQ(hud.fractions.size(), 1u);
    EXPECT_NEAR(hud.fractions[0], 0.4167f, 1e-4f);

    // Before the level runs a rejected line fills the lead again ...
    game->ResetLead(1.0f);
    EXPECT_FLOAT_EQ(game->LeadLeft(), 6);
    EXPECT_EQ(hud.resets, 1);
    // ... once it runs, only that line's lead comes back, and never more than was granted.
    Game::LevelStarted = true;
    game->SetLeadLeft(2.5f);
    game->ResetLead(1.0f);
    // 2.5 plus the refunded 1. The next refund would reach 13.5 and stops at the 6 granted.
    EXPECT_FLOAT_EQ(game->LeadLeft(), 3.5f);
    game->ResetLead(10.0f);
    EXPECT_FLOAT_EQ(game->LeadLeft(), 6);
    // The level's own physics state decides when it answers.
    game->levelPhysicsEnabled = [] { return false; };
    game->SetLeadLeft(1.0f);
    game->ResetLead(0.5f);
    // LevelStarted is still true, but the hook says the physics is off, so the whole lead returns
    // instead of 1 + 0.5.
    EXPECT_FLOAT_EQ(game->LeadLeft(), 6);

    // No level yet: an empty lead bar rather than a division by zero.
    Game::maxLead = 0;
    game->SetLeadLeft(0);
    // 0 / 0 would be NaN, which equals nothing, so this exact comparison would catch it.
    EXPECT_EQ(hud.fractions.back(), 0.0f);
}

TEST_F(GameManagerTest, BackKeyRunsOnlyTheFirstRuleThatApplies) {
    lark::Input input;
    lark::Input::SetCurrent(&input);
    runtime().AddSystem(&input);
    Game* game = AddGame(MakeSeasons({{3}}));
    bool popupOpen = true, eorActive = true;
    std::vector<std::string> ran;
    // Tried in this order. While popup applies, eor applies as well and must not run; hud never
    // applies and is passed over.
    game->backKeyRules = {
        {"popup", [&] { return popupOpen; }, [&] { ran.push_back("popup"); }},
        {"hud", [] { return false; }, [&] { ran.push_back("hud"); }},
        {"eor", [&] { return eorActive; }, [&] { ran.push_back("eor"); }},
    };
    // Down and up each get a frame of their own, so the key is released before the next press and
    // that press counts as new.
    auto press = [&] {
        lark::InputEvent down;
        down.type = lark::InputEvent::Type::KeyDown;
        input.Inject(down);
        runtime().RunFrames(1);
        lark::InputEvent up;
        up.type = lark::InputEvent::Type::KeyUp;
        input.Inject(up);
        runtime().RunFrames(1);
    };
    press();
    EXPECT_EQ(ran, (std::vector<std::string>{"popup"}));
    popupOpen = false;
    press();
    EXPECT_EQ(ran, (std::vector<std::string>{"popup", "eor"}));
    // Holding the key does nothing more.
    lark::InputEvent down;
    down.type = lark::InputEvent::Type::KeyDown;
    input.Inject(down);
    runtime().RunFrames(5);
    // The popup is closed and eor still active, so the held key adds one more "eor" over the five
    // frames, not five.
    EXPECT_EQ(ran.size(), 3u);
    eorActive = false;
    // No rule applies now, and the return value says that nothing was handled.
    EXPECT_FALSE(game->HandleBackKey());
    // input is a local, while the runtime lives until the fixture is destroyed, so both the
    // runtime and the global pointer must let go of it here.
    runtime().RemoveSystem(&input);
    lark::Input::SetCurrent(nullptr);
}

TEST_F(GameManagerTest, ReportShowsBalancesRatingsUnlocksPositionAndLead) {
    store.SetInt("TotalCoins", 75);
    store.SetInt("HintsAvailable", 2);
    store.SetInt(SaveKeys::StarRating(0, 0, 0), 3);
    store.SetInt(SaveKeys::StarRating(0, 0, 1), 1);
    Game* game = AddGame(MakeSeasons({{4, 2}, {3}}));
    Game::maxLead = 6;
    game->SetLeadLeft(4.5f);
    // No frame has been run: the report is made from the stored save and the state set up above.
    const nlohmann::json r = MakeCoreReport(*game).ToJson();
    EXPECT_EQ(r["coins"], 75);
    EXPECT_EQ(r["hints"], 2);
    EXPECT_EQ(r["totalStars"], 4);
    EXPECT_EQ(r["currentSeason"], 0);
    EXPECT_EQ(r["currentSketchbook"], 0);
    EXPECT_EQ(r["currentLevel"], 2);  // the first unplayed level is the lowest-scored
    EXPECT_EQ(r["overallLevelIndex"], 2);
    // 4.5 is exact as a float, so it equals the double here; a value such as 4.4 would not survive
    // the widening.
    EXPECT_EQ(r["leadLeft"], 4.5);
    EXPECT_EQ(r["maxLead"], 6.0);
    const auto& s0 = r["seasons"][0];
    EXPECT_EQ(s0["unlocked"], true);
    EXPECT_EQ(s0["stars"], 4);
    // 4 + 2 levels with 3 stars each; season 1 is left out.
    EXPECT_EQ(s0["possibleStars"], 18);
    EXPECT_EQ(s0["sketchbooks"][0]["levels"][0]["stars"], 3);
    EXPECT_EQ(s0["sketchbooks"][0]["levels"][1]["stars"], 1);
    EXPECT_EQ(s0["sketchbooks"][0]["levels"][3]["unlocked"], false);
    EXPECT_EQ(s0["sketchbooks"][1]["unlocked"], false);
    EXPECT_EQ(r["seasons"][1]["unlocked"], false);
    EXPECT_EQ(r["seasons"][1]["sketchbooks"][0]["levels"].size(), 3u);
}

}  // namespace
}  // namespace Larkmoor::testing
