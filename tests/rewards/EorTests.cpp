// The end-of-round screen over a finished level: its phases, tap to skip, the coin fly-outs
// and the exact final balance, the jackpot meter, the advert offers, the back key, pictures.

#include <gtest/gtest.h>

#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "tests/hud/ScreenTestScene.h"

using namespace Larkmoor;

namespace {

// Plays the end-of-round screen in a running scene and checks what it shows and what it pays.
// Complete scores a round and opens the screen, RunUntil steps frames until a phase is reached,
// and the tests then tap buttons or fire advert events by hand. Two coin amounts matter
// throughout: the stored balance, which holds the award as soon as the round is scored, and the
// displayed counter, which catches up while coins land. The jackpot meter's stars are set before
// Complete, because scoring adds the round's stars to them.
class EorTest : public ScreenTest::ScreenScene {
protected:
    // The round flow's hand-off: scored, then the screen switched to.
    void Complete(int _stars, int _coins) {
        eor->PrepareEor(_stars, _coins, true);
        panels->SwitchToScreen(PanelID::HUD, PanelID::EOR);
        runtime.RunFrames(1);
    }
    void RunUntil(PNL_EOR::EorPhase _phase, float _maxSeconds = 20) {
        // Time is counted at 60 frames a second, so the default of 20 seconds allows 1200 frames,
        // and the loop stops early once the phase is reached.
        for (int i = 0; i < static_cast<int>(_maxSeconds * 60) && eor->eorPhase != _phase; ++i)
            runtime.RunFrames(1);
        // A fatal assertion inside a helper ends only the helper, so after a timeout the calling
        // test carries on and its later checks may fail as well.
        ASSERT_EQ(eor->eorPhase, _phase);
    }
    bool StarShown(int _slot) const {
        // The hierarchy state is asked for, so a fill that is switched on under a hidden parent
        // does not count as shown.
        return eor->starFills[static_cast<size_t>(_slot)]->FindDescendant("Fill")->activeInHierarchy();
    }
    bool Shown(const char* _name) const {
        lark::GameObject* o = Find(_name);
        // A name that is not found counts as not shown. A check that something is hidden would
        // therefore also pass for a misspelt name.
        return o && o->activeInHierarchy();
    }
    // What the coin counter shows, which counts up as the coins arrive.
    static int DisplayedCoins() {
        return IntField::GetUpdateEvent(IntField::DataField::TotalCoins).currentValue;
    }
};

TEST_F(EorTest, PhasesRunInOrderStarsThenCoinsThenMeter) {
    game->SetTotalCoins(50);
    Complete(3, 200);
    EXPECT_EQ(game->TotalCoins(), 250) << "the award is stored when it is decided";
    EXPECT_EQ(DisplayedCoins(), 50) << "and shown as the coins arrive";
    EXPECT_EQ(eor->eorPhase, PNL_EOR::EorPhase::Animations);
    EXPECT_TRUE(PNL_EOR::Active);

    // Frame by frame: when each star appears, when coins start to arrive, when the meter moves.
    int firstStar = -1, lastStar = -1, firstCoin = -1, meterMoved = -1, finished = -1, rating = -1;
    const float meterStart = eor->jackpotSlider->value();
    for (int frame = 0; frame < 60 * 10 && finished < 0; ++frame) {
        runtime.RunFrames(1);
        // Each of these lines stores only the first frame in which its event is seen, because the
        // value is no longer negative afterwards.
        if (rating < 0 && eor->eorPhase == PNL_EOR::EorPhase::Rating) rating = frame;
        if (firstStar < 0 && StarShown(0)) firstStar = frame;
        if (lastStar < 0 && StarShown(2)) lastStar = frame;
        if (firstCoin < 0 && DisplayedCoins() > 50) firstCoin = frame;
        if (meterMoved < 0 && eor->jackpotSlider->value() > meterStart) meterMoved = frame;
        if (eor->eorPhase == PNL_EOR::EorPhase::Finished) finished = frame;
    }
    // An event that never happens keeps -1. With rating known to be 0 or more, a -1 further along
    // makes one of the comparisons below fail, so the chain also proves that every step took
    // place.
    ASSERT_GE(rating, 0);
    EXPECT_LT(rating, firstStar) << "the opening animation comes first";
    EXPECT_LT(firstStar, lastStar);
    EXPECT_LT(lastStar, firstCoin);
    EXPECT_LT(firstCoin, meterMoved);
    EXPECT_LT(meterMoved, finished);
    EXPECT_EQ(game->TotalCoins(), 250);
    EXPECT_EQ(DisplayedCoins(), 250);
    EXPECT_EQ(eor->starsShown, 3);
    EXPECT_EQ(PNL_EOR::JackpotStars(), 3);
    EXPECT_EQ(eor->starsCollectedDisplayText->text, "3/15");
}

// Each award: how many coins fly, what each carries, and the balance ends exactly on target.
TEST_F(EorTest, CoinFlyoutsCarryTheirShareAndTheBalanceEndsOnTarget) {
    struct Case {
        int coins, flyouts, each;
    };
    // The table fits one flying coin for every ten coins, at most 60, each carrying the award
    // divided by that number and rounded down. 200 gives 20 coins of 10, and 55 gives 5 coins of
    // 11. For 700, 60 coins of 11 carry 660, and the other 40 must still reach the counter.
    for (const Case& c : {Case{200, 20, 10}, Case{5, 0, 0}, Case{700, 60, 11}, Case{55, 5, 11}}) {
        SCOPED_TRACE("award " + std::to_string(c.coins));
        // The four awards are played in the same scene, so the balance is set back to 1000 before
        // each one.
        game->SetTotalCoins(1000);
        Complete(3, c.coins);
        EXPECT_EQ(game->TotalCoins(), 1000 + c.coins);
        std::vector<int> arrivals;
        int last = DisplayedCoins();
        for (int i = 0; i < 60 * 15 && eor->eorPhase != PNL_EOR::EorPhase::Finished; ++i) {
            runtime.RunFrames(1);
            // The change is taken once per frame, so two coins of 10 landing in the same frame
            // would be recorded as a single 20 and not be counted as shares below.
            if (DisplayedCoins() != last) arrivals.push_back(DisplayedCoins() - last);
            last = DisplayedCoins();
        }
        ASSERT_EQ(eor->eorPhase, PNL_EOR::EorPhase::Finished);
        EXPECT_EQ(game->TotalCoins(), 1000 + c.coins);
        EXPECT_EQ(DisplayedCoins(), 1000 + c.coins);
        const int carried = static_cast<int>(std::count(arrivals.begin(), arrivals.end(), c.each));
        // For the award of 5 both sides are 0, and the balance checks above are what cover that
        // case.
        EXPECT_EQ(c.flyouts == 0 ? 0 : carried, c.flyouts);
        panels->SwitchToScreen(PanelID::EOR, PanelID::HUD);
        runtime.RunFrames(20);
    }
}

// Leaving the screen (or the game being killed) while coins fly loses none: the balance was
// stored when the round was scored, and the counter catches up at once.
TEST_F(EorTest, LeavingDuringTheFlyOutLosesNoCoins) {
    game->SetTotalCoins(0);
    Complete(3, 200);
    // Waits for a moment in the middle of the flight: at least one coin has reached the counter
    // and at least one is still in the air. The two assertions that follow confirm this before the
    // screen is left.
    for (int i = 0; i < 60 * 10 && (DisplayedCoins() == 0 || eor->coinInstances.empty()); ++i)
        runtime.RunFrames(1);
    ASSERT_FALSE(eor->coinInstances.empty());
    ASSERT_LT(DisplayedCoins(), 200);
    EXPECT_EQ(game->TotalCoins(), 200);
    panels->SwitchToScreen(PanelID::EOR, PanelID::HUD);
    runtime.RunFrames(20);
    EXPECT_EQ(game->TotalCoins(), 200);
    EXPECT_EQ(DisplayedCoins(), 200);
}

TEST_F(EorTest, ATapDuringTheCountShowsEverythingAtOnce) {
    game->SetTotalCoins(0);
    Complete(3, 200);
    RunUntil(PNL_EOR::EorPhase::Rating);
    runtime.RunFrames(30);  // the first star is in, coins not yet
    // The tap proves something only if the count is still under way, so the test stops here when
    // all three stars are already in.
    ASSERT_LT(eor->starsShown, 3);
    Tap({20, 500});
    EXPECT_TRUE(eor->skipStars);
    EXPECT_EQ(eor->starsShown, 3);
    EXPECT_TRUE(eor->coinInstances.empty());
    EXPECT_EQ(game->TotalCoins(), 200);
    // The limit is one second, 60 frames, so the tap has to cut the rest of the count short and
    // not merely start it.
    RunUntil(PNL_EOR::EorPhase::Finished, 1);
    // Skipping must leave every star in its resting animation, not halfway through its entrance.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            eor->starFills[static_cast<size_t>(i)]->GetComponent<lark::Animator>()->IsPlaying("Idle"));
}

TEST_F(EorTest, ATapDuringTheOpeningJumpsItAhead) {
    Complete(2, 100);
    runtime.RunFrames(2);
    Tap({20, 500});
    // Normalised time counts the whole animation as 1, so the tap must move the opening to roughly
    // 79 percent of its length.
    EXPECT_NEAR(eor->panelAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.787f, 0.05f);
    runtime.RunFrames(30);
    EXPECT_NE(eor->eorPhase, PNL_EOR::EorPhase::Animations);
}

TEST_F(EorTest, FillingTheMeterOffersTheJackpotInsteadOfDoubleCoins) {
    // 14 and the round's 3 would make 17, which is cut to 15. The offer is chosen as soon as the
    // round is scored, but its button stays hidden until the count has finished.
    PNL_EOR::SetJackpotStars(14);
    Complete(3, 200);
    EXPECT_EQ(PNL_EOR::JackpotStars(), 15) << "capped at the required stars";
    EXPECT_TRUE(eor->jackpotOverrideDoubleCoins);
    EXPECT_FALSE(Shown("JackpotButton"));
    RunUntil(PNL_EOR::EorPhase::Finished);
    runtime.RunFrames(20);
    EXPECT_TRUE(Shown("JackpotButton"));
    EXPECT_TRUE(eor->jackpotFx[0]->activeSelf());
    EXPECT_FALSE(Shown("DoubleCoins"));
    EXPECT_FLOAT_EQ(eor->jackpotSlider->value(), 1);
}

TEST_F(EorTest, DoubleCoinsWithoutAnAdvertShowsTheUnavailableNotice) {
    Complete(3, 200);
    RunUntil(PNL_EOR::EorPhase::Finished);
    runtime.RunFrames(2);
    ASSERT_TRUE(Shown("DoubleCoins")) << "an advert was ready when the screen opened";
    // The advert is withdrawn only after the offer is on screen, so the tap meets a button whose
    // advert has since gone.
    ads.rewardedAvailable = false;
    const int coins = game->TotalCoins();
    TapOn("DoubleCoins");
    runtime.RunFrames(20);
    EXPECT_TRUE(AdUnavailableOverlay::Showing());
    EXPECT_TRUE(panels->IsScreenEnabled(PanelID::Popups));
    EXPECT_TRUE(ads.rewardedShown.empty());
    EXPECT_EQ(game->TotalCoins(), coins);
    TapOn("Ok");
    EXPECT_FALSE(AdUnavailableOverlay::Showing());
}

TEST_F(EorTest, DoubleCoinsAfterTheAdvertPaysTheAwardAgain) {
    game->SetTotalCoins(0);
    Complete(3, 200);
    RunUntil(PNL_EOR::EorPhase::Finished);
    runtime.RunFrames(2);
    TapOn("DoubleCoins");
    ASSERT_EQ(ads.rewardedShown, (std::vector<std::string>{"DoubleCoins"}));
    // The test plays the advert's part itself: opened, reward confirmed, then closed. The five
    // seconds after that leave time for the second payment to be counted.
    ads.FireOpened();
    ads.FireRewardConfirmed("DoubleCoins");
    ads.FireClosed();
    Seconds(5);
    // The award of 200 is paid twice, and the earned text below shows the sum, not the second
    // payment alone.
    EXPECT_EQ(game->TotalCoins(), 400);
    EXPECT_TRUE(eor->coinsMultiplied);
    EXPECT_EQ(eor->coinsEarnedText->text, "+400");
    EXPECT_FALSE(Shown("DoubleCoins"));
}

// Each advert watched adds one star and moves the offer one slot on, until three stars.
TEST_F(EorTest, BonusStarOfferMovesOnWithEachAdvert) {
    Complete(1, 50);
    RunUntil(PNL_EOR::EorPhase::Finished);
    runtime.RunFrames(2);
    const char* slots[] = {"BonusStar0", "BonusStar1", "BonusStar2"};
    for (int rating = 1; rating <= 3; ++rating) {
        SCOPED_TRACE("rating " + std::to_string(rating));
        EXPECT_EQ(eor->currentStars, rating);
        EXPECT_EQ(game->CurrentStars(), rating == 1 ? 0 : rating) << "only the bonus stars are stored here";
        // The slot offered has the same index as the stars held: one star offers BonusStar1, two
        // offer BonusStar2. With three stars no slot matches, so both must be hidden.
        for (int s = 1; s < 3; ++s) EXPECT_EQ(Shown(slots[s]), s == rating);
        // Leaves before slots[3] would be read, which is past the end of the array.
        if (rating == 3) break;
        TapOn(slots[rating]);
        ads.FireOpened();
        ads.FireRewardConfirmed("BonusStar");
        ads.FireClosed();
        Seconds(1);
    }
    // One star from the round and two from adverts make 3, so bonus stars fill the meter too.
    EXPECT_EQ(PNL_EOR::JackpotStars(), 3);
    EXPECT_EQ(game->TotalCoins(), 50) << "bonus stars pay no coins";
}

TEST_F(EorTest, BackKeyLeavesForLevelSelectButFirstOnlyClosesAPopup) {
    // A full meter brings up the jackpot button, and a round worth 0 coins makes its tap open a
    // popup, which the first back key then has to close.
    PNL_EOR::SetJackpotStars(15);
    Complete(3, 0);
    RunUntil(PNL_EOR::EorPhase::Finished);
    runtime.RunFrames(2);
    TapOn("JackpotButton");  // no coins earned: the no-coins popup
    runtime.RunFrames(20);
    ASSERT_TRUE(popups->IsShowing());

    BackKey();
    runtime.RunFrames(20);
    EXPECT_FALSE(popups->IsShowing());
    EXPECT_TRUE(panels->IsScreenEnabled(PanelID::EOR));
    EXPECT_EQ(game->CurrentLevelSegment, level);

    BackKey();
    runtime.RunFrames(20);
    EXPECT_FALSE(panels->IsScreenEnabled(PanelID::EOR));
    EXPECT_TRUE(panels->IsScreenEnabled(PanelID::LevelSelect));
    EXPECT_EQ(game->CurrentLevelSegment, nullptr) << "the level was removed";
    EXPECT_FALSE(PNL_EOR::Active);
}

TEST_F(EorTest, NextAndRetryGoBackToTheHudThroughTheRoundFlow) {
    Complete(2, 100);
    RunUntil(PNL_EOR::EorPhase::Finished);
    runtime.RunFrames(2);
    TapOn("Retry");
    runtime.RunFrames(20);
    EXPECT_TRUE(panels->IsScreenEnabled(PanelID::HUD));
    Complete(2, 0);
    RunUntil(PNL_EOR::EorPhase::Finished);
    runtime.RunFrames(2);
    TapOn("Next");
    using Call = ScreenTest::RecordingHooks::Call;
    // The hooks record one call per button, Retry first and Next second. The two calls differ only
    // in their first flag, which is true for Next.
    EXPECT_EQ(hooks.transitions, (std::vector<Call>{{false, false, true}, {true, false, true}}));
}

TEST_F(EorTest, ButtonsForScreensNotInTheGameOnlySayComingSoon) {
    Complete(2, 100);
    RunUntil(PNL_EOR::EorPhase::Finished);
    runtime.RunFrames(2);
    for (const char* button : {"Home", "Pencils"}) {
        SCOPED_TRACE(button);
        TapOn(button);
        EXPECT_TRUE(eor->comingSoon->Showing());
        EXPECT_TRUE(panels->IsScreenEnabled(PanelID::EOR));
        EXPECT_EQ(game->CurrentLevelSegment, level);
        Seconds(2);
    }
}

// Pictures of every phase, in English and Japanese, checked for what they show once the count
// is over: the stars earned filled and the others empty, the title and the coins earned drawn
// in their boxes.
TEST_F(EorTest, Pictures) {
    lark::Color fill;
    ASSERT_TRUE(lark::Color::FromHex("#ffca3d", fill));  // a star's fill
    // Reads the stars off the drawn frame, not the screen's fields: a star is written as '*' when
    // more than a tenth of its box is close to the fill colour, so two stars out of three give
    // "**.".
    auto starsFilled = [&] {
        std::string shown;
        for (lark::GameObject* star : eor->starFills)
            shown +=
                ShareNear(ScreenRect(star->GetComponent<lark::RectTransform>()), fill) > 0.1f ? '*' : '.';
        return shown;
    };
    lark::UIText* title = eor->levelNumtext->Text();
    for (LocLanguages language : {LocLanguages::English, LocLanguages::Japanese}) {
        const std::string tag = language == LocLanguages::English ? "en" : "ja";
        SCOPED_TRACE(tag);
        SetLanguage(language);
        // 9 and the 2 earned make 11, short of the 15 required, so this round leaves the meter
        // unfilled. The later round starts from 12 and its 3 stars fill it.
        PNL_EOR::SetJackpotStars(9);
        game->SetTotalCoins(120);
        // The index counts from 0, so 6 appears in the title as level 7.
        game->CurrentLevelIndex = 6;
        Complete(2, 100);
        runtime.RunFrames(12);
        Screenshot("eor_animations_" + tag);
        RunUntil(PNL_EOR::EorPhase::Rating);
        runtime.RunFrames(50);
        Screenshot("eor_rating_" + tag);
        RunUntil(PNL_EOR::EorPhase::Finished);
        runtime.RunFrames(20);
        Screenshot("eor_finished_" + tag);
        EXPECT_EQ(starsFilled(), "**.");
        EXPECT_EQ(title->text, language == LocLanguages::English ? "Level 7 complete!" : "ステージ7クリア！");
        ExpectTextDrawnInItsBox(title);
        EXPECT_EQ(eor->coinsEarnedText->text, "+100");
        ExpectTextDrawnInItsBox(eor->coinsEarnedText);
        PNL_EOR::SetJackpotStars(12);
        Complete(3, 200);
        RunUntil(PNL_EOR::EorPhase::Finished);
        runtime.RunFrames(30);
        Screenshot("eor_jackpot_" + tag);
        EXPECT_EQ(starsFilled(), "***");
        ads.rewardedAvailable = false;
        eor->BtnJackpot();
        runtime.RunFrames(2);
        eor->Btn3Stars();
        runtime.RunFrames(20);
        Screenshot("eor_noad_" + tag);
        // Hides the notice, makes adverts available again and returns to the HUD, so the second
        // language starts from the same state as the first.
        AdUnavailableOverlay::HideAll();
        ads.rewardedAvailable = true;
        panels->SwitchToScreen(PanelID::EOR, PanelID::HUD);
        runtime.RunFrames(20);
    }
    SetLanguage(LocLanguages::English);
}

}  // namespace
