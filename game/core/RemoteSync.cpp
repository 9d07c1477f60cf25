/*
 * Fills one class-wide set of tuning values from the remote settings service, using the instance's
 * own fields as fallbacks. Awake claims the single instance, fills the set once and then
 * subscribes, so each update from the service runs the same refresh. Readers use the static set
 * and need no instance, but they see zeros until the first refresh.
 */
#include "game/core/RemoteSync.h"

#include <stdexcept>

#include "engine/core/SingleInstance.h"
#include "engine/services/RemoteSettings.h"
#include "game/core/CoreContext.h"

namespace Larkmoor {

RemoteSync* RemoteSync::Inst = nullptr;
RemoteSync::Values RemoteSync::current_;
std::function<void()> RemoteSync::updateBanner;

// Only the fallbacks are visited. These lower-case names are separate from the capitalised keys
// asked of the service, so renaming one does not rename the other.
void RemoteSync::Fields(lark::FieldVisitor& _v) {
    _v.Field("bannerEnabled", bannerEnabled);
    _v.Field("interstitialInterval", interstitialInterval);
    _v.Field("coinBoostDurationHrs", coinBoostDurationHrs);
    _v.Field("coinBoostDurationMultiplier", coinBoostDurationMultiplier);
    _v.Field("jackpotStarsRequired", jackpotStarsRequired);
    _v.Field("freeAdHints", freeAdHints);
    _v.Field("rateMeLevel", rateMeLevel);
    _v.Field("adCoinsMin", adCoinsMin);
    _v.Field("adCoinsMax", adCoinsMax);
    _v.Field("scratchieLevelFrequency", scratchieLevelFrequency);
    _v.Field("localNotificationHrs1", localNotificationHrs1);
    _v.Field("localNotificationHrs2", localNotificationHrs2);
    _v.Field("drawInRewardLevels", drawInRewardLevels);
}

void RemoteSync::Awake() {
    // Claimed before anything else, because a second instance throws here and so cannot overwrite
    // the shared values with its own fallbacks.
    lark::ClaimSingleInstance(Inst, this);
    // Called directly as well as by the listener, so the values are filled even when there is no
    // service.
    OnRemoteSettingsUpdated();
    if (auto* service = CoreContext::Current().remoteSettings) {
        // The service is remembered so that the listener is later removed from the one it was
        // added to, whatever the context holds by then.
        subscription_.service = service;
        subscription_.handle = service->AddUpdatedListener([this] { OnRemoteSettingsUpdated(); });
    }
}

void RemoteSync::OnRemoteSettingsUpdated() {
    const lark::RemoteSettings* s = CoreContext::Current().remoteSettings;
    // Built aside and assigned in one step below. Each value starts again from its fallback, not
    // from the previous current value: if the service stops supplying FreeAdHints, an authored 2
    // comes back.
    Values v;
    v.bannerEnabled = s ? s->GetBool("BannerEnabled", bannerEnabled) : bannerEnabled;
    v.interstitialInterval =
        s ? s->GetFloat("InterstitialInterval", interstitialInterval) : interstitialInterval;
    v.coinBoostDurationHrs =
        s ? s->GetFloat("CoinBoostDurationHrs", coinBoostDurationHrs) : coinBoostDurationHrs;
    v.coinBoostDurationMultiplier =
        s ? s->GetFloat("CoinBoostDurationMultiplier", coinBoostDurationMultiplier)
          : coinBoostDurationMultiplier;
    v.jackpotStarsRequired =
        s ? s->GetInt("JackpotStarsRequired", jackpotStarsRequired) : jackpotStarsRequired;
    v.freeAdHints = s ? s->GetInt("FreeAdHints", freeAdHints) : freeAdHints;
    v.rateMeLevel = s ? s->GetInt("RateMeLevel", rateMeLevel) : rateMeLevel;
    v.adCoinsMin = s ? s->GetInt("AdCoinsMin", adCoinsMin) : adCoinsMin;
    v.adCoinsMax = s ? s->GetInt("AdCoinsMax", adCoinsMax) : adCoinsMax;
    v.scratchieLevelFrequency =
        s ? s->GetInt("ScratchieLevelFrequency", scratchieLevelFrequency) : scratchieLevelFrequency;
    v.localNotificationHrs1 =
        s ? s->GetFloat("LocalNotificationHrs1", localNotificationHrs1) : localNotificationHrs1;
    v.localNotificationHrs2 =
        s ? s->GetFloat("LocalNotificationHrs2", localNotificationHrs2) : localNotificationHrs2;
    v.drawInRewardLevels = s ? s->GetInt("DrawInRewardLevels", drawInRewardLevels) : drawInRewardLevels;
    current_ = v;
    // Runs after the assignment so the callback reads the new values. The test is needed because
    // calling an empty std::function throws.
    if (updateBanner) updateBanner();
}

void RemoteSync::Unsubscribe() {
    // The listener captures this, so it must be gone before the object is. Clearing the service
    // makes a second call do nothing.
    if (subscription_.service) subscription_.service->RemoveUpdatedListener(subscription_.handle);
    subscription_.service = nullptr;
    subscription_.handle = 0;
}

void RemoteSync::OnDestroy() {
    Unsubscribe();
    lark::ReleaseSingleInstance(Inst, this);
}

// Repeats the clean-up for an instance that is destroyed without OnDestroy having run.
RemoteSync::~RemoteSync() {
    Unsubscribe();
    lark::ReleaseSingleInstance(Inst, this);
}

}  // namespace Larkmoor
