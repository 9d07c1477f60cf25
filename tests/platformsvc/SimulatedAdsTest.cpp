// The desktop advertising provider: its three modes and what its house screen covers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platformsvc/AdsSimulated.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"

namespace {

using lark::AdFormat;
using lark::AdsMode;
using lark::SimulatedAds;

// What a listener heard, in order.
struct Heard {
    std::vector<std::string> events;
    // The callbacks hold this object's address, so a Heard must stay where it was built and
    // outlive any event the provider raises.
    explicit Heard(SimulatedAds& _ads) {
        lark::AdsService::Listener l;
        l.rewardConfirmed = [this](const std::string& p) { events.push_back("reward:" + p); };
        l.opened = [this](AdFormat f) {
            events.push_back(f == AdFormat::RewardedVideo ? "open:video" : "open:inter");
        };
        l.closed = [this](AdFormat f) {
            events.push_back(f == AdFormat::RewardedVideo ? "close:video" : "close:inter");
        };
        _ads.AddListener(std::move(l));
    }
};

using Events = std::vector<std::string>;

TEST(SimulatedAdsModes, NoneOffersNothing) {
    SimulatedAds ads(AdsMode::None);
    Heard heard(ads);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("Jackpot");
    ads.LoadInterstitial();
    ads.LoadBanner();
    // Ten seconds would let a load or a video that had been wrongly accepted show itself.
    ads.Tick(10);
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsBannerShowing());
    EXPECT_TRUE(heard.events.empty());
}

TEST(SimulatedAdsModes, InstantOpensThenConfirmsAndClosesOnTheNextTick) {
    SimulatedAds ads(AdsMode::Instant);
    Heard heard(ads);
    ads.ShowRewardedVideo("FreeHInts");
    EXPECT_EQ(heard.events, (Events{"open:video"}));
    // No time needs to pass, but a tick does: the reward and the close are held back until then,
    // and the reward comes first.
    ads.Tick(0);
    EXPECT_EQ(heard.events, (Events{"open:video", "reward:FreeHInts", "close:video"}));

    ads.LoadInterstitial();
    // Ready without a tick in this mode. Showing it uses it up, so another needs a new load.
    EXPECT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    ads.Tick(0);
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_EQ(heard.events.back(), "close:inter");
}

TEST(SimulatedAdsModes, NormalRewardedPaysOnlyWhenWatchedToTheEnd) {
    SimulatedAds ads(AdsMode::Normal);
    ads.rewardedSeconds = 5;
    Heard heard(ads);

    ads.ShowRewardedVideo("CoinBoost");
    // Just short of the 5 seconds: the close is already offered, but taking it now forfeits the
    // reward.
    ads.Tick(4.9f);
    EXPECT_TRUE(ads.CloseOffered());
    ads.PressClose();
    EXPECT_EQ(heard.events, (Events{"open:video", "close:video"}));

    heard.events.clear();
    ads.ShowRewardedVideo("CoinBoost");
    // 400 ticks make about 6.7 seconds, well past the 5 needed. The ad stays open after paying
    // until the close is pressed, so no close event is expected yet.
    for (int i = 0; i < 400; ++i) ads.Tick(1.0f / 60.0f);  // lingering on the end card pays once
    EXPECT_EQ(heard.events, (Events{"open:video", "reward:CoinBoost"}));
    ads.PressClose();
    EXPECT_EQ(heard.events.back(), "close:video");
}

TEST(SimulatedAdsModes, NormalInterstitialLoadsThenOffersItsCloseAfterTheCountdown) {
    SimulatedAds ads(AdsMode::Normal);
    ads.interstitialLoadSeconds = 1;
    ads.interstitialSeconds = 3;
    ads.LoadInterstitial();
    ads.Tick(0.5f);
    EXPECT_FALSE(ads.IsInterstitialReady());
    // 0.5 + 0.6 = 1.1 seconds, just over the 1 second load.
    ads.Tick(0.6f);
    ASSERT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    ads.Tick(2);
    // Only 2 of the 3 seconds have run, so this press is ignored. The next tick brings the total
    // to 3.1 and the same press works.
    ads.PressClose();
    EXPECT_TRUE(ads.IsAdShowing()) << "closed before its countdown";
    ads.Tick(1.1f);
    ads.PressClose();
    EXPECT_FALSE(ads.IsAdShowing());
}

TEST(SimulatedAdsModes, PausedProviderStandsStill) {
    SimulatedAds ads(AdsMode::Normal);
    Heard heard(ads);
    ads.ShowRewardedVideo("FreeCoins");
    ads.OnApplicationPause(true);
    // Far longer than the video, so any time counted during the pause would have paid the reward.
    ads.Tick(60);
    EXPECT_EQ(heard.events, (Events{"open:video"}));
    ads.OnApplicationPause(false);
    // The whole 5 seconds are still needed after resuming, since none passed before the pause.
    ads.Tick(5);
    EXPECT_EQ(heard.events.back(), "reward:FreeCoins");
}

TEST(HouseScreenDrawing, CoversTheScreenWhileShownAndOnlyTheStripForABanner) {
    auto renderer = lark::CreateSoftwareRenderer(120, 200);
    ASSERT_TRUE(renderer);
    SimulatedAds ads(AdsMode::Instant);
    ads.SetScreen(renderer.get(), nullptr, nullptr);
    const lark::Color background{0, 1, 0, 1};
    // An exact match is enough: the clear colour's components are 0 or 1, which become 0 or 255.
    auto isBackground = [](lark::Color32 c) { return c.r == 0 && c.g == 255 && c.b == 0; };

    auto frame = [&](lark::Image& out) {
        renderer->BeginFrame(background);
        ads.Draw(*renderer, nullptr);
        renderer->EndFrame();
        // A failed assertion here leaves only the lambda, not the test that called it.
        ASSERT_TRUE(renderer->ReadPixels(out));
    };
    lark::Image image;
    frame(image);
    EXPECT_TRUE(isBackground(image.At(60, 100))) << "drew with nothing to show";

    ads.LoadBanner();
    frame(image);
    EXPECT_TRUE(isBackground(image.At(60, 100)));
    // Row 195 of 200 lies in the banner's strip, while the middle row stays clear of it.
    EXPECT_FALSE(isBackground(image.At(60, 195)));

    ads.ShowRewardedVideo("Jackpot");
    frame(image);
    // The corner is outside the banner's strip, so only the full screen can have covered it.
    EXPECT_FALSE(isBackground(image.At(5, 5)));
    EXPECT_FALSE(isBackground(image.At(60, 100)));
}

}  // namespace
