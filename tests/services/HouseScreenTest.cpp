// The desktop advertising provider's house screen behind the ads manager: its close button from
// pointer input and the reward paid only when watched to the end.

#include "engine/input/Input.h"
#include "engine/platformsvc/AdsSimulated.h"
#include "tests/services/ServicesTestSupport.h"

namespace Larkmoor::testing {
namespace {

using lark::AdsMode;
using lark::SimulatedAds;

// The provider running in a frame loop with the pointer, behind the ads manager.
class HouseScreenTest : public ServicesFixture {
protected:
    // ads_ is declared before scope_, so it already exists when Services() takes its address. The
    // base class has installed its plain fakes by now; this second scope puts the simulated
    // provider in place of the fake one.
    HouseScreenTest() : scope_(Services()) {
        ads_.screenSize = {480, 800};
        ads_.SetScreen(nullptr, nullptr, &input_);
        runtime().AddSystem(&input_);
        runtime().AddSystem(&ads_);
    }
    ~HouseScreenTest() override {
        // The runtime belongs to the base class and outlives ads_ and input_, so both are
        // unregistered here while they still exist. TearDownScene comes last because runtime()
        // dereferences the pointer it clears.
        runtime().RemoveSystem(&ads_);
        runtime().RemoveSystem(&input_);
        TearDownScene();
    }
    lark::PlatformServices Services() {
        lark::PlatformServices s = MakeServices();
        s.ads = &ads_;
        return s;
    }
    // Gives the press and the release a frame each: RunFor(1.0 / 60.0) rounds to exactly one
    // frame.
    void Tap(lark::Vec2 _p) {
        input_.Inject({lark::InputEvent::Type::Pointer, lark::PointerAction::Down, 0, _p});
        RunFor(1.0 / 60.0);
        input_.Inject({lark::InputEvent::Type::Pointer, lark::PointerAction::Up, 0, _p});
        RunFor(1.0 / 60.0);
    }
    lark::Vec2 CloseButton() const { return lark::HouseAdLayout::For(ads_.screenSize).closeButton.center(); }

    SimulatedAds ads_{AdsMode::Normal};
    lark::Input input_;

private:
    lark::ScopedPlatformServices scope_;
};

TEST_F(HouseScreenTest, ClosedBeforeItsEndGivesNothing) {
    AdManager* manager = AddAdManager();
    int rewards = 0;
    ASSERT_TRUE(manager->ShowRewardedAd("PencilUnlock", [&] { ++rewards; }));
    RunFor(2);
    Tap(CloseButton());
    EXPECT_FALSE(ads_.IsAdShowing());
    // Leaves time for a late payout to show up before the count is checked.
    RunFor(1);
    EXPECT_EQ(rewards, 0);
}

TEST_F(HouseScreenTest, WatchedToTheEndPaysOnceAfterTheClose) {
    AdManager* manager = AddAdManager();
    int rewards = 0;
    ASSERT_TRUE(manager->ShowRewardedAd("PencilUnlock", [&] { ++rewards; }));
    EXPECT_TRUE(AdManager::AdActive);
    RunFor(6);
    EXPECT_EQ(rewards, 0) << "paid while the advert is still up";
    Tap({240, 400});  // away from the close button: nothing happens
    EXPECT_TRUE(ads_.IsAdShowing());
    Tap(CloseButton());
    EXPECT_FALSE(AdManager::AdActive);
    // This wait is 6 frames and the next one 18, so the reward has to arrive in that second
    // stretch; the last 120 frames would expose a second payout.
    RunFor(0.1);
    EXPECT_EQ(rewards, 0);
    RunFor(0.3);
    EXPECT_EQ(rewards, 1);
    RunFor(2);
    EXPECT_EQ(rewards, 1);
}

TEST_F(HouseScreenTest, PressesWhileShownAreTakenFromTheGame) {
    ads_.ShowRewardedVideo("Jackpot");
    input_.Inject({lark::InputEvent::Type::Pointer, lark::PointerAction::Down, 0, {100, 500}});
    RunFor(1.0 / 60.0);
    EXPECT_TRUE(input_.IsPointerOverUI());
    // Ticking the provider directly moves the advert on by ten seconds without running frames. The
    // pointer is still down at the close, so it is released first to make the last press a new
    // one.
    ads_.Tick(10);
    ads_.PressClose();
    input_.Inject({lark::InputEvent::Type::Pointer, lark::PointerAction::Up, 0, {100, 500}});
    RunFor(1.0 / 60.0);
    input_.Inject({lark::InputEvent::Type::Pointer, lark::PointerAction::Down, 0, {100, 500}});
    RunFor(1.0 / 60.0);
    EXPECT_FALSE(input_.IsPointerOverUI()) << "the game's own presses must come back after the close";
}

}  // namespace
}  // namespace Larkmoor::testing
