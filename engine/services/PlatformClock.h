#pragma once
// The device's wall clock (local date and time) and the application's focus. Game code asks
// PlatformClock::Current() for "now" so tests can put a hand-driven clock in its place, and
// hears focus changes through PlatformFocus (the window reports them; tests call Notify).

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lark {

using SystemTime = std::chrono::system_clock::time_point;

// A moment broken down in the device's local time zone.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1-12, day 1-31
    int hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

LocalDateTime ToLocal(SystemTime t);
// The moment of a local date and time (seconds resolution); out-of-range fields roll over
// as the C library does.
SystemTime FromLocal(const LocalDateTime& local);

// The device's date-time text, "YYYY-MM-DD HH:MM:SS" in local time. Parsing accepts exactly
// that shape and gives none for anything else.
std::string FormatDateTime(SystemTime t);
std::optional<SystemTime> ParseDateTime(std::string_view text);

class PlatformClock {
public:
    virtual ~PlatformClock() = default;
    virtual SystemTime Now() const = 0;
    LocalDateTime LocalNow() const { return ToLocal(Now()); }

    // The clock of the running game: the system clock unless one was installed.
    static PlatformClock& Current();
    // Installs a clock (not owned); null restores the system clock.
    static void SetCurrent(PlatformClock* clock);
};

class SystemClock final : public PlatformClock {
public:
    SystemTime Now() const override { return std::chrono::system_clock::now(); }
};

// A clock that only moves when told to.
class ManualClock final : public PlatformClock {
public:
    explicit ManualClock(SystemTime start = FromLocal({2024, 3, 1, 12, 0, 0})) : now_(start) {}
    SystemTime Now() const override { return now_; }
    void Set(SystemTime t) { now_ = t; }
    template <class Rep, class Period>
    void Advance(std::chrono::duration<Rep, Period> d) {
        now_ += std::chrono::duration_cast<SystemTime::duration>(d);
    }

private:
    SystemTime now_;
};

// Installs a clock for the lifetime of the object and restores the previous one after.
class ScopedPlatformClock {
public:
    explicit ScopedPlatformClock(PlatformClock& clock);
    ~ScopedPlatformClock();
    ScopedPlatformClock(const ScopedPlatformClock&) = delete;
    ScopedPlatformClock& operator=(const ScopedPlatformClock&) = delete;

private:
    PlatformClock* previous_;
};

// Whether the application has focus, and who wants to hear when that changes. The
// application starts focused. Repeated reports of the same state are not passed on, so a
// listener always sees gain and loss alternate.
class PlatformFocus {
public:
    static PlatformFocus& Instance();

    bool HasFocus() const { return hasFocus_; }
    using Listener = std::function<void(bool hasFocus)>;
    int AddListener(Listener listener);
    void RemoveListener(int handle);
    // Reported by the window (focus events, minimise, quit) or by tests.
    void Notify(bool hasFocus);
    // Back to a focused application with no listeners (tests).
    void Reset();

private:
    bool hasFocus_ = true;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextHandle_ = 1;
};

}  // namespace lark
