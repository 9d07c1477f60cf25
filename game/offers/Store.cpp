/*
 * Keeps the coin boost's start time and works out from it whether the boost runs and how much is
 * left. The start is saved as text and mirrored in a cached value, which Awake loads and
 * SetCoinBoostStartTime updates together with the saved one. Update publishes the state to the
 * interface each frame.
 */
#include "game/offers/Store.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/RemoteSync.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/binding/DisplayFields.h"

namespace Larkmoor {

namespace {

lark::SystemTime Now() {
    return lark::PlatformClock::Current().Now();
}

// Goes through fractional seconds so that part hours survive: 0.5 hours becomes 1800 seconds.
lark::SystemTime::duration Duration() {
    const double hours = RemoteSync::CoinBoostDurationHrs();
    return std::chrono::duration_cast<lark::SystemTime::duration>(
        std::chrono::duration<double>(hours * 3600.0));
}

}  // namespace

// Reads the saved text, not the cache. Missing and unreadable text both give the default time,
// which CoinBoostActive takes as no boost; only the unreadable case is logged.
lark::SystemTime Store::CoinBoostStartTime() const {
    const std::string text = CoreContext::Store().GetString(CoinBoostStartTimeKey, "");
    if (text.empty()) return lark::SystemTime{};
    const std::optional<lark::SystemTime> t = lark::ParseDateTime(text);
    if (!t)
        lark::Log::Warning(std::string("Saved ") + CoinBoostStartTimeKey + " '" + text +
                           "' is not a date and time: no coin boost is running");
    return t.value_or(lark::SystemTime{});
}

void Store::SetCoinBoostStartTime(lark::SystemTime _t) {
    CoreContext::Store().SetString(CoinBoostStartTimeKey, lark::FormatDateTime(_t));
    // The cache takes the time back from its own text form, so it equals what a restart would
    // load, including any precision the format drops.
    cachedCoinBoostStartTime_ = *lark::ParseDateTime(lark::FormatDateTime(_t));
}

// The end is worked out on each call, so a changed duration also affects a running boost. With a
// 10:00 start and 2 hours it is active until just before 12:00, and no longer at 12:00 itself.
bool Store::CoinBoostActive() const {
    return cachedCoinBoostStartTime_ != lark::SystemTime{} && cachedCoinBoostStartTime_ + Duration() > Now();
}

std::chrono::seconds Store::CoinBoostTimeLeft() const {
    if (!CoinBoostActive()) return std::chrono::seconds(0);
    // Part seconds are cut off, so 59.9 seconds left gives 59, and the last moment of an active
    // boost can show 0.
    return std::chrono::duration_cast<std::chrono::seconds>(cachedCoinBoostStartTime_ + Duration() - Now());
}

// Starting during a running boost replaces the start time, so the remaining time is not added to
// the new one.
void Store::StartCoinBoost() {
    SetCoinBoostStartTime(Now());
    AnalyticsManager::SendGameAnalyticEvent("CoinBoost");
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play("UI_Buy_CoinBoost");
    Publish();
}

void Store::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    cachedCoinBoostStartTime_ = CoinBoostStartTime();
    EnableSwitch::publishInitialValues = [] {
        if (Inst) Inst->Publish();
    };
}

// The switch is sent the first time and then only when the state changes, but the timer is sent on
// every call while a boost runs. Once it ends, the timer gets no further value.
void Store::Publish() {
    const bool active = CoinBoostActive();
    if (!published_ || active != publishedActive_)
        EnableSwitch::UpdateUiElement(EnableSwitchDataField::CoinBoostActive, active);
    published_ = true;
    publishedActive_ = active;
    if (active)
        TimeField::UpdateUiElement(TimeFieldDataField::CoinBoostTimer,
                                   std::chrono::duration_cast<TimeSpan>(CoinBoostTimeLeft()));
}

void Store::Update() {
    Publish();
}

void Store::OnDestroy() {
    EnableSwitch::publishInitialValues = nullptr;
    lark::ReleaseSingleInstance(Inst, this);
}

}  // namespace Larkmoor
