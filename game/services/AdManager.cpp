/*
 * Turns the advertising service's events into muted sound, reward payouts and stored timestamps,
 * and decides when interstitials and the banner may appear. A rewarded advert runs through four
 * steps: ShowRewardedAd stores the callback and raises the serial, the confirmation event sets
 * giveReward, the close event starts a delay, and CheckReward then pays or drops the callback. The
 * state is static, so the event handlers and the report section reach it without holding an
 * instance. Awake wires the listeners and hooks; OnDestroy and the destructor both undo the
 * listeners.
 */
#include "game/services/AdManager.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/platformsvc/PlatformServices.h"
#include "engine/runtime/Report.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/RemoteSync.h"
#include "game/core/Settings.h"
#include "game/foundation/EdUtils.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelID.h"

namespace Larkmoor {

AdManager* AdManager::Inst = nullptr;
bool AdManager::giveReward = false;
std::function<void()> AdManager::onRewardedAdSuccess;
bool AdManager::bannerShowing = false;
bool AdManager::AdActive = false;
std::function<void()> AdManager::showAdUnavailableOverlay;
unsigned AdManager::rewardSerial_ = 0;

namespace {
// Looked up on every call, so a null result is possible each time and callers have to test it.
lark::AdsService* Service() {
    return lark::PlatformServices::Current().ads;
}
}  // namespace

void AdManager::ResetClassState() {
    giveReward = false;
    onRewardedAdSuccess = nullptr;
    bannerShowing = false;
    AdActive = false;
    rewardSerial_ = 0;
    interstitialsShown = 0;
}

void AdManager::Fields(lark::FieldVisitor& _v) {
    _v.Field("rewardDelay", rewardDelay);
    _v.Field("debugForceBannerOn", debugForceBannerOn);
}

void AdManager::Awake() {
    // Stays first: it throws when another instance exists, and at that point no listener or hook
    // has been set that would need undoing.
    lark::ClaimSingleInstance(Inst, this);

    const auto& platform = lark::PlatformServices::Current();
    if (lark::AdsService* ads = platform.ads) {
        connection_.service = ads;
        ads->Init(platform.config.AdsKey());
        ads->ValidateIntegration();
        lark::AdsService::Listener listener;
        // The handlers go through Inst instead of capturing this, so an event that arrives after
        // OnDestroy has cleared Inst does nothing.
        listener.rewardConfirmed = [](const std::string&) {
            if (Inst) Inst->RewardedAdSuccessful();
        };
        listener.opened = [](lark::AdFormat) {
            if (Inst) Inst->AdStart();
        };
        listener.closed = [](lark::AdFormat) {
            if (Inst) Inst->AdEnd();
        };
        connection_.listener = ads->AddListener(std::move(listener));
        connection_.focusListener = lark::PlatformFocus::Instance().AddListener(
            [ads](bool _hasFocus) { ads->OnApplicationPause(!_hasFocus); });
    } else {
        lark::Log::Warning("No advertising service: adverts are unavailable");
    }

    RemoteSync::updateBanner = [] {
        if (Inst) Inst->UpdateBanner();
    };
    lark::Report::SetSection("ads", [] {
        lark::AdsService* ads = Service();
        return nlohmann::json{{"mode", ads ? std::string(ads->Describe()) : std::string("unavailable")},
                              {"AdActive", AdActive},
                              {"banner", bannerShowing},
                              {"bannerVisible", ads && ads->IsBannerShowing()},
                              {"interstitialInterval", RemoteSync::InterstitialInterval()},
                              {"interstitials", interstitialsShown}};
    });
}

void AdManager::Disconnect() {
    // The service pointer doubles as the connected flag. OnDestroy and the destructor both come
    // here, and the second call finds null and returns. The listener is removed from the service
    // it was added to, even if another is installed by now.
    if (connection_.service) {
        connection_.service->RemoveListener(connection_.listener);
        lark::PlatformFocus::Instance().RemoveListener(connection_.focusListener);
        connection_.service = nullptr;
    }
}

void AdManager::OnDestroy() {
    Disconnect();
    // Only the instance that holds Inst may clear the shared hooks; one whose claim failed in
    // Awake would otherwise cut off the living manager.
    if (Inst == this) {
        Inst = nullptr;
        RemoteSync::updateBanner = nullptr;
        lark::Report::RemoveSection("ads");
    }
}

AdManager::~AdManager() {
    Disconnect();
    lark::ReleaseSingleInstance(Inst, this);
}

void AdManager::ShowAdUnavailable() {
    // The overlay hook is set by the popups screen, so that screen is enabled before the hook is
    // tested.
    if (PanelManager* panels = PanelManager::Instance) {
        if (!panels->IsScreenEnabled(PanelID::Popups)) panels->EnableScreen(PanelID::Popups);
    }
    if (showAdUnavailableOverlay)
        showAdUnavailableOverlay();
    else
        lark::Log::Warning("No rewarded advert available and no overlay to say so");
}

bool AdManager::ShowRewardedAd(std::string_view placement, std::function<void()> onSuccess) {
    lark::AdsService* ads = Service();
    const bool available = ads && ads->IsRewardedVideoAvailable();
    if (!available) {
        ShowAdUnavailable();
        return false;
    }
    // All three are set before the advert is shown, so an event raised during that call already
    // meets the new callback and serial, and no confirmation left from an earlier advert.
    giveReward = false;
    onRewardedAdSuccess = std::move(onSuccess);
    ++rewardSerial_;
    lark::Log::Info("Rewarded Ad: true");
    ads->ShowRewardedVideo(placement);
    return true;
}

void AdManager::RewardedAdSuccessful() {
    lark::Log::Info("Rewarded Ad Success");
    // Only marks the confirmation; CheckReward pays. With a delay of 0.2 s, a confirmation 0.1 s
    // after the close still counts, while one after 0.3 s finds the callback gone.
    giveReward = true;
}

void AdManager::AdStart() {
    if (Settings* settings = Settings::Inst) {
        settings->SetSoundMute(true);
        settings->SetMusicMute(true);
    }
    AdActive = true;
}

void AdManager::AdEnd() {
    // Back to the player's own choice, which the advert never changed.
    if (Settings* settings = Settings::Inst) {
        settings->SetSoundMute(settings->SoundMuted());
        settings->SetMusicMute(settings->MusicMuted());
    }
    // The serial is copied at the close. If it is 3 here and another rewarded advert starts during
    // the delay, the counter is 4 when the check runs and the check leaves the new callback alone.
    // Interstitials do not raise it.
    const unsigned serial = rewardSerial_;
    StartRoutine(EdUtils::Delay(rewardDelay, [this, serial] { CheckReward(serial); }));
    // Runs for every advert format, so a rewarded video also restarts the wait for the next
    // interstitial.
    CoreContext::Store().SetString(kLastInterstitialKey,
                                   lark::FormatDateTime(lark::PlatformClock::Current().Now()));
    AdActive = false;
}

void AdManager::CheckReward(unsigned _serial) {
    // A newer rewarded advert owns the callback now.
    if (_serial != rewardSerial_) return;
    // Callback and flag are taken out before the payout runs, because the payout may itself start
    // a rewarded advert, whose new callback must not be cleared afterwards.
    std::function<void()> reward = std::move(onRewardedAdSuccess);
    onRewardedAdSuccess = nullptr;
    const bool confirmed = giveReward;
    giveReward = false;
    // One payout per advert: a confirmation that comes after this check is lost.
    if (confirmed && reward) reward();
}

lark::SystemTime AdManager::LastInterstitial() {
    lark::SettingsStore& store = CoreContext::Store();
    const auto now = lark::PlatformClock::Current().Now();
    if (store.HasKey(kLastInterstitialKey)) {
        if (auto stored = lark::ParseDateTime(store.GetString(kLastInterstitialKey))) return *stored;
        lark::Log::Warning(std::string("Unreadable \"") + kLastInterstitialKey + "\"; counting from now");
    }
    // With no usable time stored, the wait starts now, so a new install sits through a whole
    // interval before its first interstitial.
    store.SetString(kLastInterstitialKey, lark::FormatDateTime(now));
    return now;
}

void AdManager::CheckForInterstitial() {
    // An interstitial's close also leads to CheckReward, so an earlier confirmation is cleared
    // first.
    giveReward = false;
    lark::AdsService* ads = Service();
    if (!ads) return;
    if (!ads->IsInterstitialReady()) ads->LoadInterstitial();
    const auto interval = std::chrono::duration_cast<lark::SystemTime::duration>(
        std::chrono::duration<double>(RemoteSync::InterstitialInterval()));
    // The comparison is strict: with an interval of 60 s and a close at 12:00:00, nothing is shown
    // at 12:01:00 exactly. Readiness is asked again because the load above may not have finished;
    // a later call then tries again.
    if (LastInterstitial() + interval < lark::PlatformClock::Current().Now() && ads->IsInterstitialReady()) {
        ads->ShowInterstitial();
        ++interstitialsShown;
    }
}

float AdManager::BannerRoom(lark::Vec2 _screen) {
    lark::AdsService* ads = Service();
    return bannerShowing && ads ? ads->BannerHeight(_screen) : 0;
}

void AdManager::SetBannerShown(bool shown) {
    lark::AdsService* ads = Service();
    const bool allowed = RemoteSync::BannerEnabled() || debugForceBannerOn;
    if (ads) {
        if ((!shown || !allowed) && ads->IsBannerShowing()) ads->HideBanner();
        if (shown && allowed && !ads->IsBannerShowing()) ads->LoadBanner();
    }
    // Keeps the request, not the outcome. If true is asked for while the setting forbids banners,
    // none is loaded, but UpdateBanner can load it once the setting allows it.
    bannerShowing = shown;
}

}  // namespace Larkmoor
