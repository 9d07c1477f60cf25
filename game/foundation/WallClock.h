#pragma once
// The game's wall clock: the device's local time (which --now sets for testers) and the
// date-times the save keeps as text. The daily challenges, the free pencil and the reminders
// all count their days and deadlines with it.

#include <chrono>
#include <string>

#include "engine/services/PlatformClock.h"

namespace lark {
class SettingsStore;
}

namespace Larkmoor::WallClock {

lark::SystemTime Now();
// A span of hours; tunable settings give fractions.
std::chrono::system_clock::duration Hours(double _hours);
// The same local time of day _days calendar days on, so a day stays a day across daylight
// saving.
lark::SystemTime AddLocalDays(lark::SystemTime _t, int _days);
// Whole seconds from now until _t, negative once it has passed.
std::chrono::seconds Until(lark::SystemTime _t);
// A date-time stored under _key; the clock's epoch when absent or unreadable.
lark::SystemTime Read(const lark::SettingsStore& _store, const std::string& _key);
void Write(lark::SettingsStore& _store, const std::string& _key, lark::SystemTime _t);

}  // namespace Larkmoor::WallClock
