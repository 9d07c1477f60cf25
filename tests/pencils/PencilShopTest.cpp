/*
 * Checks how pencils are unlocked by watched adverts, by coins, or by claiming the free pen that
 * rotates weekly. Each test adds a game and runs a frame before asking the shop anything. The shop
 * calls are static and take a pencil definition, so results are read back through the unlock
 * state, the advert count and the game's coin total. The free pen test also drives a manual clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/pencils/FreePens.h"
#include "game/pencils/PencilShop.h"
#include "tests/core/CoreTestSupport.h"

namespace Larkmoor::testing {
namespace {

using namespace std::chrono_literals;

class PencilShopTest : public CoreFixture {
protected:
    PencilDefinition Pencil(LocIDs _id, Rarity _rarity, int _coins, int _ads, bool _free = false) {
        PencilDefinition p = MakePencil(_id, _rarity, false, _free, _coins);
        p.adCost = _ads;
        return p;
    }
};

// An advert pencil unlocks with its last advert, not before; an owned pencil is never paid
// for or counted again.
TEST_F(PencilShopTest, AdvertPencilUnlocksAfterItsNumberOfAdverts) {
    AddGame(MakeSeasons({{3}}));
    runtime().RunFrames(1);
    const PencilDefinition pink = Pencil(LocIDs::Pink_Pen, Rarity::Rare, 0, 3);
    EXPECT_EQ(PencilShop::OfferFor(pink), PencilShop::Offer::Adverts);
    // True is returned only by the call that unlocks the pencil: with a cost of 3, the calls give
    // false, false, true, then false again once it is owned.
    EXPECT_FALSE(PencilShop::AdWatched(pink));
    EXPECT_FALSE(PencilShop::AdWatched(pink));
    EXPECT_EQ(PencilShop::AdsWatched(pink), 2);
    EXPECT_FALSE(PencilShop::Unlocked(pink));
    EXPECT_FALSE(PencilShop::AtLeastOneBought());
    EXPECT_TRUE(PencilShop::AdWatched(pink));
    EXPECT_TRUE(PencilShop::Unlocked(pink));
    EXPECT_TRUE(PencilShop::AtLeastOneBought());
    EXPECT_FALSE(PencilShop::AdWatched(pink));
    EXPECT_EQ(PencilShop::AdsWatched(pink), 3);
}

TEST_F(PencilShopTest, CoinPurchasePaysOnceAndFreePencilsCostNothing) {
    Game* game = AddGame(MakeSeasons({{3}}));
    runtime().RunFrames(1);
    struct Case {
        const char* what;
        PencilDefinition pencil;
        int coins;
        bool bought;
        int left;
    };
    // The cases share one game, so each uses a different pencil; an unlock left by one case would
    // otherwise change the next.
    const Case cases[] = {
        {"enough", Pencil(LocIDs::Blue_Pen, Rarity::Common, 300, 0), 300, true, 0},
        {"short by one", Pencil(LocIDs::Aqua_Pencil, Rarity::Common, 400, 0), 399, false, 399},
        {"free with no coins", Pencil(LocIDs::Orange_Pencil, Rarity::Common, 1, 0, true), 0, true, 0},
    };
    for (const Case& c : cases) {
        game->SetTotalCoins(c.coins);
        EXPECT_EQ(PencilShop::CoinPurchase(c.pencil), c.bought) << c.what;
        EXPECT_EQ(PencilShop::Unlocked(c.pencil), c.bought) << c.what;
        EXPECT_EQ(game->TotalCoins(), c.left) << c.what;
        // A second tap on the same offer pays nothing more.
        game->SetTotalCoins(1000);
        // The purchase must stand left of the && so that it runs in every case. For "short by one"
        // it now succeeds, and 1000 - 400 leaves the 600 expected below; the pencils already
        // bought leave 1000 untouched.
        EXPECT_FALSE(PencilShop::CoinPurchase(c.pencil) && c.bought) << c.what;
        EXPECT_EQ(game->TotalCoins(), c.bought ? 1000 : 600) << c.what;
    }
}

// The free pen: offered at T, claimable until T + 24 h, replaced at the first check after
// T + 7 days; rare and epic pencils go first.
TEST_F(PencilShopTest, FreePenRotatesWeeklyAndCanBeClaimedForADay) {
    // Installed before the game and the free pen component exist, so the first offer is stamped
    // with this time and the time left can be compared exactly.
    lark::ManualClock clock(lark::FromLocal({2027, 3, 1, 9, 0, 0}));
    lark::ScopedPlatformClock installed(clock);
    std::vector<PencilDefinition> pencils = GreyOnly();
    pencils.push_back(Pencil(LocIDs::Blue_Pen, Rarity::Common, 300, 0));
    pencils.push_back(Pencil(LocIDs::Pink_Pen, Rarity::Rare, 0, 3));
    pencils.push_back(Pencil(LocIDs::Rainbow, Rarity::Epic, 5000, 0));
    Game* game = AddGame(MakeSeasons({{3}}), pencils);
    auto* free = game->gameObject()->AddComponent<FreePens>();
    runtime().RunFrames(1);
    const PencilDefinition* first = FreePens::CurrentFreePen();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->rarity, Rarity::Common);
    EXPECT_TRUE(free->TimerRunning());
    EXPECT_EQ(free->TimeLeft(), 24h);

    clock.Advance(23h + 59min);
    runtime().RunFrames(1);
    EXPECT_TRUE(free->TimerRunning());
    EXPECT_EQ(FreePens::CurrentFreePen(), first);
    // 23 h 59 min plus 2 min puts the clock one minute past the 24 h window.
    clock.Advance(2min);
    runtime().RunFrames(1);
    EXPECT_FALSE(free->TimerRunning()) << "the claim window closes after a day";

    // Seven days and one second after the first offer, just past the weekly limit.
    clock.Set(lark::FromLocal({2027, 3, 8, 9, 0, 1}));
    runtime().RunFrames(1);
    const PencilDefinition* second = FreePens::CurrentFreePen();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "a new week, a new pen";
    EXPECT_NE(second->rarity, Rarity::Common);
    EXPECT_TRUE(free->TimerRunning());

    free->ClaimFreePen();
    EXPECT_TRUE(PencilShop::Unlocked(*second));
    EXPECT_TRUE(free->PenClaimed());
    EXPECT_FALSE(free->TimerRunning());
    EXPECT_EQ(game->CurrentPencilId(), second->nameId) << "a claimed pen is equipped at once";
}

}  // namespace
}  // namespace Larkmoor::testing
