// The ads manager: when rewards are paid, the advert-unavailable path, interstitial pacing,
// banner rules and muting during an advert.

#include <nlohmann/json.hpp>

#include "engine/runtime/Report.h"
#include "tests/services/ServicesTestSupport.h"

namespace Larkmoor::testing {
namespace {

using lark::AdFormat;

// Drives the ads manager against a fake advertising service. A test sets tunables or saved values,
// adds the manager, calls it or fires provider events on the fake, moves time on and then reads
// the fake's counters, the key store and the audio volumes. Several pieces of state, among them
// giveReward, AdActive, bannerShowing and the overlay hook, are static on AdManager, so they are
// not tied to the manager a test holds. The reward, interval, banner and muting rules are tables
// of cases, each run as its own test.
class AdManagerTest : public ServicesFixture {};

TEST_F(AdManagerTest, StartUpInitialisesTheServiceWithThePlatformKey) {
    AddAdManager();
    EXPECT_EQ(ads.initKey, "1a2b3c4d");
    EXPECT_EQ(ads.validateCalls, 1);
    // Losing focus must pause the service and regaining it must resume it, so the recorded flags
    // are the inverse of the two notifications: false gives true, true gives false.
    lark::PlatformFocus::Instance().Notify(false);
    lark::PlatformFocus::Instance().Notify(true);
    EXPECT_EQ(ads.pauses, (std::vector<bool>{true, false}));
}

// When the provider confirms the reward, relative to the close event.
struct RewardCase {
    const char* name;
    bool confirmBeforeClose;
    double confirmAfterClose;  // < 0: never (after the close)
    int expectedRewards;
};

class RewardTimingTest : public AdManagerTest, public ::testing::WithParamInterface<RewardCase> {};

// A reward needs both a confirmation and a close, and is paid by a check that runs some time after
// the close. The cases pin that moment: nothing is paid at 0.15 s, and a confirmation at 0.35 s
// comes too late, so the check falls between the two.
TEST_P(RewardTimingTest, RewardRunsOnlyAfterTheCloseAndTheCheckDelay) {
    const RewardCase& c = GetParam();
    AdManager* manager = AddAdManager();
    int rewards = 0;
    ASSERT_TRUE(manager->ShowRewardedAd("DoubleCoins", [&] { ++rewards; }));
    EXPECT_EQ(ads.rewardedShown, (std::vector<std::string>{"DoubleCoins"}));

    ads.FireOpened();
    RunFor(1.0);
    if (c.confirmBeforeClose) ads.FireRewardConfirmed("DoubleCoins");
    EXPECT_EQ(rewards, 0);
    ads.FireClosed();
    EXPECT_EQ(rewards, 0) << "paid inside the close event";

    if (c.confirmAfterClose >= 0) {
        RunFor(c.confirmAfterClose);
        ads.FireRewardConfirmed("DoubleCoins");
    }
    // Tops the wait up to 0.15 s after the close. With a confirmation at 0.1 s another 0.05 s
    // runs; with none, the max turns -1 into 0 and the whole 0.15 s runs.
    RunFor(0.15 - std::max(0.0, c.confirmAfterClose));
    EXPECT_EQ(rewards, 0) << "paid before the check delay";
    RunFor(1.0);
    EXPECT_EQ(rewards, c.expectedRewards);

    // Another advert closing later never pays this one again.
    ads.FireOpened(AdFormat::Interstitial);
    // In the ConfirmedTooLate case a confirmation has come in that paid nothing, so a close that
    // looked only at that leftover would pay here.
    ads.FireClosed(AdFormat::Interstitial);
    RunFor(1.0);
    EXPECT_EQ(rewards, c.expectedRewards);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardTimingTest,
                         ::testing::Values(RewardCase{"ConfirmedBeforeClose", true, -1, 1},
                                           RewardCase{"ConfirmedWithinTheDelay", false, 0.1, 1},
                                           RewardCase{"ConfirmedTooLate", false, 0.35, 0},
                                           RewardCase{"NeverConfirmed", false, -1, 0}),
                         [](const auto& _info) { return std::string(_info.param.name); });

// Two requests overlap: the first advert's check is still pending when the second is requested.
// That check must neither pay the second callback nor throw it away.
TEST_F(AdManagerTest, AnOlderAdvertsCheckLeavesTheNextAdvertsRewardAlone) {
    AdManager* manager = AddAdManager();
    int first = 0, second = 0;
    manager->ShowRewardedAd("FreeCoins", [&] { ++first; });
    ads.FireOpened();
    ads.FireClosed();  // closed early: nothing confirmed
    // The player asks for another straight away, before the first check has run.
    manager->ShowRewardedAd("FreeCoins", [&] { ++second; });
    ads.FireOpened();
    // Longer than the check delay, so the first advert's check runs while the second advert is
    // open and unconfirmed.
    RunFor(0.5);
    ads.FireRewardConfirmed();
    ads.FireClosed();
    RunFor(0.5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// A refused request returns false, calls the overlay hook once and never reaches the service. Its
// callback must not stay behind either, or the next confirmed close would pay for an advert that
// was not shown.
TEST_F(AdManagerTest, UnavailableAdvertShowsTheOverlayAndNeverPays) {
    AdManager* manager = AddAdManager();
    int overlays = 0, rewards = 0;
    AdManager::showAdUnavailableOverlay = [&] { ++overlays; };
    ads.rewardedAvailable = false;

    EXPECT_FALSE(manager->ShowRewardedAd("Jackpot", [&] { ++rewards; }));
    EXPECT_EQ(overlays, 1);
    EXPECT_TRUE(ads.rewardedShown.empty());

    // Stray provider events do not pay the refused request either.
    ads.FireOpened();
    ads.FireRewardConfirmed();
    ads.FireClosed();
    RunFor(0.5);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdManagerTest, WithoutAnyAdvertisingServiceAdvertsAreUnavailable) {
    lark::PlatformServices none;
    lark::ScopedPlatformServices scope(none);
    AdManager* manager = AddAdManager();
    int overlays = 0;
    AdManager::showAdUnavailableOverlay = [&] { ++overlays; };
    EXPECT_FALSE(manager->ShowRewardedAd("FreePen", [] {}));
    EXPECT_EQ(overlays, 1);
    // With no service to call, these two have only to return; there is nothing to count
    // afterwards.
    manager->CheckForInterstitial();
    manager->SetBannerShown(true);
}

// The interstitial interval against the stored moment of the last advert.
struct IntervalCase {
    const char* name;
    double secondsSinceLast;  // < 0: no stored key
    bool ready;
    bool expectShown;
    bool expectLoad;
};

class InterstitialIntervalTest : public AdManagerTest, public ::testing::WithParamInterface<IntervalCase> {};

// The comparison is strict: with an interval of 60, an advert 60 s ago still waits and one 61 s
// ago lets the next through.
TEST_P(InterstitialIntervalTest, ShownOnlyOnceTheIntervalHasPassed) {
    const IntervalCase& c = GetParam();
    Tune({{"InterstitialInterval", Num(60)}});
    AdManager* manager = AddAdManager();
    if (c.secondsSinceLast >= 0)
        store.SetString(
            AdManager::kLastInterstitialKey,
            lark::FormatDateTime(clock.Now() - std::chrono::seconds(static_cast<int>(c.secondsSinceLast))));
    ads.interstitialReady = c.ready;
    // Set beforehand so that the check is seen to clear it, whether or not an advert is shown.
    AdManager::giveReward = true;

    manager->CheckForInterstitial();
    EXPECT_FALSE(AdManager::giveReward);
    EXPECT_EQ(ads.interstitialShows, c.expectShown ? 1 : 0);
    EXPECT_EQ(ads.interstitialLoads, c.expectLoad ? 1 : 0);
    // Whatever happened, the key now exists.
    EXPECT_TRUE(store.HasKey("LastInterstitital"));
    if (c.secondsSinceLast < 0) {
        // A player with no stored time starts from now, so the first interval runs in full before
        // an advert can appear.
        EXPECT_EQ(store.GetString("LastInterstitital"), lark::FormatDateTime(clock.Now()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InterstitialIntervalTest,
                         ::testing::Values(IntervalCase{"KeyAbsentIsCreatedAndCountsFromNow", -1, true, false,
                                                        false},
                                           IntervalCase{"IntervalNotYetPassed", 30, true, false, false},
                                           IntervalCase{"ExactlyAtTheIntervalWaits", 60, true, false, false},
                                           IntervalCase{"IntervalPassed", 61, true, true, false},
                                           IntervalCase{"NothingReadyAsksForOne", 120, false, false, true}),
                         [](const auto& _info) { return std::string(_info.param.name); });

TEST_F(AdManagerTest, EveryAdvertClosingRestartsTheInterval) {
    Tune({{"InterstitialInterval", Num(60)}});
    AdManager* manager = AddAdManager();
    store.SetString(AdManager::kLastInterstitialKey,
                    lark::FormatDateTime(clock.Now() - std::chrono::hours(1)));
    ads.interstitialReady = true;

    // A rewarded advert watched now...
    manager->ShowRewardedAd("BonusStar", [] {});
    ads.FireOpened();
    ads.FireClosed();
    EXPECT_EQ(store.GetString("LastInterstitital"), lark::FormatDateTime(clock.Now()));
    // ...means the replay after a death shows nothing until the interval has passed again.
    clock.Advance(std::chrono::seconds(59));
    manager->CheckForInterstitial();
    EXPECT_EQ(ads.interstitialShows, 0);
    // 59 + 2 = 61 s since the close, past the interval of 60. It also shows that the refused check
    // left the stored time alone; had it written the current time, only 2 s would have passed.
    clock.Advance(std::chrono::seconds(2));
    manager->CheckForInterstitial();
    EXPECT_EQ(ads.interstitialShows, 1);
}

TEST_F(AdManagerTest, UnreadableLastAdvertTimeCountsFromNow) {
    Tune({{"InterstitialInterval", Num(10)}});
    AdManager* manager = AddAdManager();
    store.SetString(AdManager::kLastInterstitialKey, "yesterday-ish");
    ads.interstitialReady = true;
    manager->CheckForInterstitial();
    EXPECT_EQ(ads.interstitialShows, 0);
    EXPECT_EQ(store.GetString("LastInterstitital"), lark::FormatDateTime(clock.Now()));
}

struct BannerCase {
    const char* name;
    bool bannerEnabled;
    bool forceOn;
    bool alreadyShowing;
    bool shown;
    int expectLoads;
    int expectHides;
};

class BannerRulesTest : public AdManagerTest, public ::testing::WithParamInterface<BannerCase> {};

// A banner is loaded when it is asked for, allowed by the tunable or the debug switch, and not yet
// showing. It is hidden when it is showing but either not asked for or not allowed. The remaining
// cases expect no call.
TEST_P(BannerRulesTest, BannerFollowsTheRequestAndThePermission) {
    const BannerCase& c = GetParam();
    Tune({{"BannerEnabled", Flag(c.bannerEnabled)}});
    AdManager* manager = AddAdManager();
    manager->debugForceBannerOn = c.forceOn;
    ads.bannerShowing = c.alreadyShowing;

    manager->SetBannerShown(c.shown);
    EXPECT_EQ(ads.bannerLoads, c.expectLoads);
    EXPECT_EQ(ads.bannerHides, c.expectHides);
    // The request is remembered even when banners are not allowed.
    EXPECT_EQ(AdManager::bannerShowing, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BannerRulesTest,
    ::testing::Values(BannerCase{"AllowedAndAskedForLoads", true, false, false, true, 1, 0},
                      BannerCase{"AlreadyShowingIsLeftAlone", true, false, true, true, 0, 0},
                      BannerCase{"NotAllowedLoadsNothing", false, false, false, true, 0, 0},
                      BannerCase{"NotAllowedHidesAShowingBanner", false, false, true, true, 0, 1},
                      BannerCase{"ForcedOnLoadsWhileDisabled", false, true, false, true, 1, 0},
                      BannerCase{"NotWantedHidesIt", true, false, true, false, 0, 1},
                      BannerCase{"NotWantedAndHiddenDoesNothing", true, false, false, false, 0, 0}),
    [](const auto& _info) { return std::string(_info.param.name); });

// The request made while banners were disabled is kept, and each change of the tunables weighs it
// again. No frame runs and SetBannerShown is not called again, so the load and the hide come from
// the update itself.
TEST_F(AdManagerTest, TunableUpdateReappliesTheRequestedBanner) {
    Tune({{"BannerEnabled", Flag(false)}});
    AdManager* manager = AddAdManager();
    manager->SetBannerShown(true);
    EXPECT_EQ(ads.bannerLoads, 0);

    remote.Set({{"BannerEnabled", Flag(true)}});
    EXPECT_EQ(ads.bannerLoads, 1);
    remote.Set({{"BannerEnabled", Flag(false)}});
    EXPECT_EQ(ads.bannerHides, 1);
    EXPECT_TRUE(AdManager::bannerShowing);
}

// In both fields true means muted, which is stored as 1.
struct MuteCase {
    bool soundSaved;
    bool musicSaved;
};

class AdMuteTest : public AdManagerTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(AdMuteTest, SoundIsSilentDuringTheAdvertAndBackToTheSavedChoiceAfter) {
    const MuteCase& c = GetParam();
    store.SetInt("SoundMuted", c.soundSaved ? 1 : 0);
    store.SetInt("MusicMuted", c.musicSaved ? 1 : 0);
    AddSettings();
    AddAdManager();

    ads.FireOpened();
    EXPECT_TRUE(AdManager::AdActive);
    EXPECT_EQ(audio.CategoryVolume("SFX"), 0.0f);
    EXPECT_EQ(audio.CategoryVolume("Music"), 0.0f);

    ads.FireClosed();
    EXPECT_FALSE(AdManager::AdActive);
    // With sound muted and music not, SFX stays at 0 and Music returns to 1: the close goes back
    // to the saved choice and not simply to full volume.
    EXPECT_EQ(audio.CategoryVolume("SFX"), c.soundSaved ? 0.0f : 1.0f);
    EXPECT_EQ(audio.CategoryVolume("Music"), c.musicSaved ? 0.0f : 1.0f);
    // The player's saved choices were never touched.
    EXPECT_EQ(store.GetInt("SoundMuted", -1), c.soundSaved ? 1 : 0);
    EXPECT_EQ(store.GetInt("MusicMuted", -1), c.musicSaved ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(SavedChoices, AdMuteTest,
                         ::testing::Values(MuteCase{false, false}, MuteCase{true, false},
                                           MuteCase{false, true}, MuteCase{true, true}),
                         [](const auto& _info) {
                             return std::string(_info.param.soundSaved ? "SoundOff" : "SoundOn") +
                                    (_info.param.musicSaved ? "MusicOff" : "MusicOn");
                         });

// The manager's state is partly static, so two live managers would write the same AdActive and
// bannerShowing. Adding another while the first exists throws instead.
TEST_F(AdManagerTest, SecondManagerIsRefused) {
    AddAdManager();
    EXPECT_THROW(AddAdManager(), std::logic_error);
}

TEST_F(AdManagerTest, ReportShowsModeActivityAndBanner) {
    Tune({{"BannerEnabled", Flag(true)}});
    AdManager* manager = AddAdManager();
    manager->SetBannerShown(true);
    ads.FireOpened();
    nlohmann::json report;
    lark::Report::Fill(report);
    ASSERT_TRUE(report.contains("ads"));
    EXPECT_EQ(report["ads"]["mode"], "fake");
    EXPECT_EQ(report["ads"]["AdActive"], true);
    EXPECT_EQ(report["ads"]["banner"], true);
    // Ends the advert again, which sets the static AdActive back to false.
    ads.FireClosed();
}

}  // namespace
}  // namespace Larkmoor::testing
