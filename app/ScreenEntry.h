#pragma once
// The testers' way in: --screen opens one screen of the game once it is up, --popup shows a
// popup over it, and --now sets the game's local clock, which then runs with the frames.

#include <optional>
#include <string>

#include "app/ScreenTour.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/PlatformClock.h"
#include "game/ui/panels/PanelID.h"

namespace larkmoor_app {

// Brings the game to the requested screen (a stop of the screen tour) and shows the popup over
// it, before the counted frames begin. What happened goes into the report's "screenEntry"
// section.
class ScreenEntry {
public:
    // _screen: a name FindTourScreen knows, or empty for the screen the game starts on.
    ScreenEntry(std::string _screen, std::optional<Larkmoor::PopupIDs> _popup);
    ~ScreenEntry();
    ScreenEntry(const ScreenEntry&) = delete;
    ScreenEntry& operator=(const ScreenEntry&) = delete;

    // False (with the problem logged and reported) when the screen could not be reached.
    bool Open(TourDriver& _driver);
    const std::string& Problem() const { return problem_; }

private:
    std::string screen_;
    std::optional<Larkmoor::PopupIDs> popup_;
    bool opened_ = false;
    std::string problem_;
};

// The wall clock of a run started with --now: the given local moment plus the run's real time
// (1/60 s a frame headless), also while the game is away, so calendar rules move on as the
// frames do.
class StartedClock final : public lark::PlatformClock {
public:
    StartedClock(lark::SystemTime _start, lark::Runtime& _runtime) : start_(_start), runtime_(_runtime) {}
    lark::SystemTime Now() const override;

private:
    lark::SystemTime start_;
    lark::Runtime& runtime_;
};

}  // namespace larkmoor_app
