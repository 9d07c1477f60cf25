#pragma once
// Economy and pacing values that can change after release. Each value has an authored
// fallback (instance field, lower-case first letter) and a class-wide current value (static
// read-only property named like its key). Current values are refreshed from the remote
// settings service when the component is created and whenever the service delivers a new set;
// readers pick up a change the next time they read.

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace lark {
class RemoteSettings;
}

namespace Larkmoor {

class RemoteSync : public lark::Component {
    LARK_COMPONENT(RemoteSync)
public:
    static RemoteSync* Inst;

    // Fallbacks.
    bool bannerEnabled = false;
    float interstitialInterval = 0;
    float coinBoostDurationHrs = 0;
    float coinBoostDurationMultiplier = 0;
    int jackpotStarsRequired = 15;
    int freeAdHints = 2;
    int rateMeLevel = 8;
    int adCoinsMin = 100;
    int adCoinsMax = 200;
    int scratchieLevelFrequency = 3;
    float localNotificationHrs1 = 48;
    float localNotificationHrs2 = 168;
    int drawInRewardLevels = 3;

    // Current values.
    static bool BannerEnabled() { return current_.bannerEnabled; }
    static float InterstitialInterval() { return current_.interstitialInterval; }
    static float CoinBoostDurationHrs() { return current_.coinBoostDurationHrs; }
    static float CoinBoostDurationMultiplier() { return current_.coinBoostDurationMultiplier; }
    static int JackpotStarsRequired() { return current_.jackpotStarsRequired; }
    static int FreeAdHints() { return current_.freeAdHints; }
    static int RateMeLevel() { return current_.rateMeLevel; }
    static int AdCoinsMin() { return current_.adCoinsMin; }
    static int AdCoinsMax() { return current_.adCoinsMax; }
    static int ScratchieLevelFrequency() { return current_.scratchieLevelFrequency; }
    static float LocalNotificationHrs1() { return current_.localNotificationHrs1; }
    static float LocalNotificationHrs2() { return current_.localNotificationHrs2; }
    static int DrawInRewardLevels() { return current_.drawInRewardLevels; }

    // Re-reads every current value from the service (fallbacks where a key is absent), then
    // lets the ads manager re-apply the banner state.
    void OnRemoteSettingsUpdated();

    // The ads manager's banner refresh; unset until the ads manager exists.
    static std::function<void()> updateBanner;

    // Back to the type's zeros (tests).
    static void ResetCurrentValues() { current_ = {}; }

    void Fields(lark::FieldVisitor& _v) override;
    // Throws std::logic_error when another RemoteSync exists.
    void Awake() override;
    void OnDestroy() override;
    ~RemoteSync() override;

private:
    struct Values {
        bool bannerEnabled = false;
        float interstitialInterval = 0;
        float coinBoostDurationHrs = 0;
        float coinBoostDurationMultiplier = 0;
        int jackpotStarsRequired = 0;
        int freeAdHints = 0;
        int rateMeLevel = 0;
        int adCoinsMin = 0;
        int adCoinsMax = 0;
        int scratchieLevelFrequency = 0;
        float localNotificationHrs1 = 0;
        float localNotificationHrs2 = 0;
        int drawInRewardLevels = 0;
    };
    static Values current_;

    // Not carried over to copies: a copy subscribes when it wakes.
    struct Subscription {
        lark::RemoteSettings* service = nullptr;
        int handle = 0;
    };
    void Unsubscribe();
    lark::RunState<Subscription> subscription_;
};

}  // namespace Larkmoor
