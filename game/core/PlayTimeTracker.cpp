/*
 * Counts play time in sessions that run from a gain of focus to its loss, using the wall clock and
 * the settings store. Awake opens the first session and listens for focus changes, and
 * OnApplicationFocus opens and banks sessions from then on. The start time and running flag are
 * static, so the total can be read without a tracker at hand.
 */
#include "game/core/PlayTimeTracker.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/SaveData.h"

namespace Larkmoor {

lark::SystemTime PlayTimeTracker::sessionStart{};
bool PlayTimeTracker::sessionRunning_ = false;

namespace {

// The session so far; a clock set back by the player never takes time away.
PlayTimeTracker::Seconds SessionLength() {
    const auto span = lark::PlatformClock::Current().Now() - PlayTimeTracker::sessionStart;
    return span.count() > 0 ? std::chrono::duration_cast<PlayTimeTracker::Seconds>(span)
                            : PlayTimeTracker::Seconds(0);
}

}  // namespace

PlayTimeTracker::Seconds PlayTimeTracker::StoredGlobalPlayTime() {
    const std::string text = CoreContext::Store().GetString(SaveKeys::StoredGlobalPlayTime, "0");
    double seconds = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must parse, so "12.5x" is refused even though 12.5 was read. The finite check
    // is needed because from_chars accepts "inf" and "nan".
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0) {
        lark::Log::Warning("Stored play time \"" + text + "\" is not a number of seconds; counting from 0");
        return Seconds(0);
    }
    return Seconds(seconds);
}

void PlayTimeTracker::SetStoredGlobalPlayTime(Seconds _span) {
    char buffer[64];
    // Shortest text that reads back as the same double.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, _span.count());
    CoreContext::Store().SetString(SaveKeys::StoredGlobalPlayTime, std::string_view(buffer, r.ptr - buffer));
}

PlayTimeTracker::Seconds PlayTimeTracker::GlobalPlayTime() {
    return StoredGlobalPlayTime() + (sessionRunning_ ? SessionLength() : Seconds(0));
}

void PlayTimeTracker::OnApplicationFocus(bool _hasFocus) {
    if (_hasFocus) {
        // A repeated gain keeps the first start time; resetting it would lose the time counted so
        // far.
        if (sessionRunning_) return;
        sessionStart = lark::PlatformClock::Current().Now();
        sessionRunning_ = true;
    } else {
        // Only a running session is banked, so a repeated loss never counts time twice.
        if (!sessionRunning_) return;
        // Must come before the flag is cleared, because GlobalPlayTime adds the session only while
        // it runs. With 100 s stored and a 20 s session, 120 s is written.
        SetStoredGlobalPlayTime(GlobalPlayTime());
        sessionRunning_ = false;
    }
}

void PlayTimeTracker::Awake() {
    // The flag is static and may still be set from an earlier tracker; clearing it makes a focused
    // start take a fresh start time.
    sessionRunning_ = false;
    OnApplicationFocus(lark::PlatformFocus::Instance().HasFocus());
    subscription_.handle =
        lark::PlatformFocus::Instance().AddListener([this](bool f) { OnApplicationFocus(f); });
}

void PlayTimeTracker::Unsubscribe() {
    // Handle 0 stands for no subscription, which lets OnDestroy and the destructor both call this.
    if (subscription_.handle) lark::PlatformFocus::Instance().RemoveListener(subscription_.handle);
    subscription_.handle = 0;
}

void PlayTimeTracker::OnDestroy() {
    // Listening stops first, so no later focus gain can reopen the session banked on the next
    // line.
    Unsubscribe();
    OnApplicationFocus(false);
}

PlayTimeTracker::~PlayTimeTracker() {
    Unsubscribe();
}

}  // namespace Larkmoor
