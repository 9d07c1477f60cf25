/*
 * Opens the screen and popup asked for at startup and keeps the outcome for the report, and
 * supplies a clock that runs on from a chosen moment. The constructor hooks the object into the
 * report, Open then drives the tour and records success or a problem, and the destructor unhooks
 * it.
 */
#include "app/ScreenEntry.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"
#include "engine/runtime/Report.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"

namespace larkmoor_app {

using namespace Larkmoor;

ScreenEntry::ScreenEntry(std::string _screen, std::optional<PopupIDs> _popup)
    : screen_(std::move(_screen)), popup_(_popup) {
    // The callback holds this and reads the fields when it runs, so it reports what Open left
    // there; the destructor has to remove it before the object is gone.
    lark::Report::SetSection("screenEntry", [this] {
        nlohmann::json j;
        // A panel by its member name, whether it was asked for by name or number.
        const std::optional<PanelID> panel = ParsePanelID(screen_);
        j["screen"] = screen_.empty() ? nlohmann::json(nullptr)
                                      : nlohmann::json(panel ? std::string(PanelIDName(*panel)) : screen_);
        j["popup"] = popup_ ? nlohmann::json(std::string(PopupIDName(*popup_))) : nlohmann::json(nullptr);
        j["opened"] = opened_;
        j["problem"] = problem_;
        return j;
    });
}

ScreenEntry::~ScreenEntry() {
    lark::Report::RemoveSection("screenEntry");
}

bool ScreenEntry::Open(TourDriver& _driver) {
    PanelManager* panels = PanelManager::Instance;
    const std::optional<TourScreen> stop = screen_.empty() ? std::nullopt : FindTourScreen(screen_);
    // The conditions do the work: show runs before ShowPopup, and the first failure ends the
    // chain, so no popup is tried over a screen that failed. With no screen name, the popup goes
    // over whatever shows.
    if (!panels) {
        problem_ = "no panel manager in the scene";
    } else if (!screen_.empty() && !stop) {
        problem_ = "no screen called '" + screen_ + "' (the screens: " + TourScreenNames() + ")";
    } else if (stop && !stop->show(_driver)) {
        problem_ = "the screen '" + screen_ + "' could not be reached";
        // A bad level address is a likely cause for an in-level stop, so its complaint is
        // appended; an empty answer means the address is fine.
        if (stop->inLevel && _driver.level)
            if (std::string why = CheckLevelAddress(*_driver.level); !why.empty()) problem_ += ": " + why;
    } else if (popup_ && !ShowPopup(*popup_, _driver)) {
        problem_ = "the popup " + std::string(PopupIDName(*popup_)) + " did not show";
    }
    // Text in problem_ is what marks failure, so a new failing branch must set it.
    if (!problem_.empty()) {
        lark::Log::Error("--screen/--popup: " + problem_);
        return false;
    }
    opened_ = true;
    return true;
}

lark::SystemTime StartedClock::Now() const {
    // The wall clock goes on while the game is away (held).
    const auto elapsed =
        std::chrono::duration<double>(runtime_.time().realtimeAsDouble() + runtime_.heldRealTime());
    // Worked out afresh from start_ on each call: a 09:00 start with 90 s run and 30 s held gives
    // 09:02.
    return start_ + std::chrono::duration_cast<lark::SystemTime::duration>(elapsed);
}

}  // namespace larkmoor_app
