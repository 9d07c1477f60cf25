#pragma once
// The game's one gateway to the advertising service: rewarded videos that pay out only once
// they were watched, interstitials between replays after a death (at most one per tunable
// interval), and the bottom banner. Game sound is muted while an advert plays.

#include <functional>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"
#include "engine/services/PlatformClock.h"

namespace lark {
class AdsService;
enum class AdFormat;
}  // namespace lark

namespace Larkmoor {

class AdManager : public lark::Component {
    LARK_COMPONENT(AdManager)
public:
    static AdManager* Inst;

    // Settings-store key: when the last advert closed (device date-time text). Spelled so.
    static constexpr const char* kLastInterstitialKey = "LastInterstitital";

    // Pause between an advert closing and the reward check, in seconds: the provider may
    // confirm the reward just after its close event.
    float rewardDelay = 0.2f;
    // Shows the banner even when the tunable setting disables it.
    bool debugForceBannerOn = false;

    static bool giveReward;
    static std::function<void()> onRewardedAdSuccess;
    static bool bannerShowing;
    static bool AdActive;
    // Interstitials shown in this run.
    static inline int interstitialsShown = 0;

    // Shows the popups screen's advert-unavailable overlay; the popups screen sets it.
    static std::function<void()> showAdUnavailableOverlay;

    // True when an advert was started; false when none is available (the advert-unavailable
    // overlay is shown instead and onSuccess never runs).
    bool ShowRewardedAd(std::string_view placement, std::function<void()> onSuccess);
    // Shows an interstitial when "InterstitialInterval" seconds have passed since the last
    // advert closed; asks for one to be loaded when none is ready.
    void CheckForInterstitial();
    void SetBannerShown(bool shown);
    // Re-applies the requested banner state ("BannerEnabled" may have changed).
    void UpdateBanner() { SetBannerShown(bannerShowing); }
    // Pixels the banner takes along the bottom of a screen of that size (0 without one).
    static float BannerRoom(lark::Vec2 _screen);

    // The provider's events.
    void RewardedAdSuccessful();
    void AdStart();
    void AdEnd();

    // The stored moment; stored as now first when absent or unreadable.
    static lark::SystemTime LastInterstitial();

    // Back to the state of a fresh start (tests).
    static void ResetClassState();

    void Fields(lark::FieldVisitor& _v) override;
    // Throws std::logic_error when another AdManager exists.
    void Awake() override;
    void OnDestroy() override;
    ~AdManager() override;

private:
    static void ShowAdUnavailable();
    void CheckReward(unsigned _serial);
    void Disconnect();

    // Not carried over to copies: a copy connects when it wakes.
    struct Connection {
        lark::AdsService* service = nullptr;
        int listener = 0;
        int focusListener = 0;
    };
    lark::RunState<Connection> connection_;
    // Counts rewarded adverts started, so a late reward check cannot touch a newer advert's
    // callback.
    static unsigned rewardSerial_;
};

}  // namespace Larkmoor
