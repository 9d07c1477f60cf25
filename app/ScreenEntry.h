#pragma once
// The testers' way in: --screen opens one screen of the game once it is up, --popup shows a
// popup over it, and --now sets the game's local clock, which then runs with the frames.

#include <optional>
#include <string>

#include "engine/runtime/Runtime.h"
#include "engine/services/PlatformClock.h"
#include "game/ui/panels/PanelID.h"

namespace larkmoor_app {

// Opens the requested screen (or popup) at the end of the first frame, as a button of the
// menus would. What happened goes into the report's "screenEntry" section.
class ScreenEntry : public lark::RuntimeSystem {
public:
    ScreenEntry(std::optional<Larkmoor::PanelID> _screen, std::optional<Larkmoor::PopupIDs> _popup);
    ~ScreenEntry() override;
    ScreenEntry(const ScreenEntry&) = delete;
    ScreenEntry& operator=(const ScreenEntry&) = delete;

    void EndFrame(lark::Runtime& _runtime) override;

private:
    std::optional<Larkmoor::PanelID> screen_;
    std::optional<Larkmoor::PopupIDs> popup_;
    bool done_ = false;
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
