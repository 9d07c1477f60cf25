/*
 * Reads the platform clock and converts between time points, local calendar fields and the text
 * kept in the settings store.
 */
#include "game/foundation/WallClock.h"

#include "engine/store/SettingsStore.h"

namespace Larkmoor::WallClock {

lark::SystemTime Now() {
    return lark::PlatformClock::Current().Now();
}

std::chrono::system_clock::duration Hours(double _hours) {
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<3600>>(_hours));
}

lark::SystemTime AddLocalDays(lark::SystemTime _t, int _days) {
    lark::LocalDateTime local = lark::ToLocal(_t);
    // May leave the day outside its month, as 31 + 1 = 32, and relies on FromLocal to carry it
    // over.
    local.day += _days;
    return lark::FromLocal(local);
}

std::chrono::seconds Until(lark::SystemTime _t) {
    // The cast cuts toward zero, so half a second before or after _t both give 0.
    return std::chrono::duration_cast<std::chrono::seconds>(_t - Now());
}

lark::SystemTime Read(const lark::SettingsStore& _store, const std::string& _key) {
    return lark::ParseDateTime(_store.GetString(_key, "")).value_or(lark::SystemTime{});
}

void Write(lark::SettingsStore& _store, const std::string& _key, lark::SystemTime _t) {
    _store.SetString(_key, lark::FormatDateTime(_t));
}

}  // namespace Larkmoor::WallClock
