/*
 * Converts between system time, local calendar fields and a fixed text form, and holds the
 * process-wide clock and focus state. Code asks PlatformClock::Current for the time source, which
 * a ScopedPlatformClock can replace for a while. PlatformFocus passes focus changes on to its
 * listeners.
 */
#include "engine/services/PlatformClock.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace lark {

namespace {

SystemClock g_systemClock;
PlatformClock* g_clock = nullptr;

// The digits are checked first because from_chars alone would accept a minus sign or stop early at
// a stray character.
bool ParseDigits(std::string_view text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    for (size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    auto r = std::from_chars(text.data() + at, text.data() + at + count, out);
    return r.ec == std::errc{};
}

}  // namespace

LocalDateTime ToLocal(SystemTime t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    // The C library counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

SystemTime FromLocal(const LocalDateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // let the C library decide whether summer time applies
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Fractions of a second are not written, so parsing the text back gives whole seconds.
std::string FormatDateTime(SystemTime t) {
    const LocalDateTime l = ToLocal(t);
    char buffer[80];  // room for any int the fields could hold
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", l.year, l.month, l.day, l.hour,
                  l.minute, l.second);
    return buffer;
}

std::optional<SystemTime> ParseDateTime(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    LocalDateTime l;
    if (!ParseDigits(text, 0, 4, l.year) || !ParseDigits(text, 5, 2, l.month) ||
        !ParseDigits(text, 8, 2, l.day) || !ParseDigits(text, 11, 2, l.hour) ||
        !ParseDigits(text, 14, 2, l.minute) || !ParseDigits(text, 17, 2, l.second))
        return std::nullopt;
    // Hour, minute and second need no lower bound, as ParseDigits lets no sign through.
    if (l.month < 1 || l.month > 12 || l.day < 1 || l.day > 31 || l.hour > 23 || l.minute > 59 ||
        l.second > 60)
        return std::nullopt;
    return FromLocal(l);
}

PlatformClock& PlatformClock::Current() {
    return g_clock ? *g_clock : g_systemClock;
}

// Only the pointer is kept, so the clock must outlive its use. Null brings back the system clock.
void PlatformClock::SetCurrent(PlatformClock* clock) {
    g_clock = clock;
}

// Scopes must end in reverse order of creation, since each restores the clock it found.
ScopedPlatformClock::ScopedPlatformClock(PlatformClock& clock) : previous_(g_clock) {
    g_clock = &clock;
}

ScopedPlatformClock::~ScopedPlatformClock() {
    g_clock = previous_;
}

PlatformFocus& PlatformFocus::Instance() {
    static PlatformFocus focus;
    return focus;
}

// Handles count up and Reset does not rewind them, so an old handle cannot remove a newer
// listener.
int PlatformFocus::AddListener(Listener listener) {
    const int handle = nextHandle_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void PlatformFocus::RemoveListener(int handle) {
    std::erase_if(listeners_, [handle](const auto& l) { return l.first == handle; });
}

// Repeated reports of the same state are dropped. A listener removed during the round is still
// called from the copy.
void PlatformFocus::Notify(bool hasFocus) {
    if (hasFocus == hasFocus_) return;
    hasFocus_ = hasFocus;
    auto listeners = listeners_;  // a listener may unsubscribe while being told
    for (auto& [handle, listener] : listeners)
        if (listener) listener(hasFocus);
}

// Goes back to the focused state without telling the listeners.
void PlatformFocus::Reset() {
    hasFocus_ = true;
    listeners_.clear();
}

}  // namespace lark
