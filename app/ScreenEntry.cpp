#include "app/ScreenEntry.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/runtime/Report.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"

namespace larkmoor_app {

using namespace Larkmoor;

namespace {
std::string Name(std::optional<PanelID> _id) {
    return _id ? std::string(PanelIDName(*_id)) : std::string();
}
}  // namespace

ScreenEntry::ScreenEntry(std::optional<PanelID> _screen, std::optional<PopupIDs> _popup)
    : screen_(_screen), popup_(_popup) {
    lark::Report::SetSection("screenEntry", [this] {
        nlohmann::json j;
        j["screen"] = screen_ ? nlohmann::json(Name(screen_)) : nlohmann::json(nullptr);
        j["popup"] = popup_ ? nlohmann::json(std::string(PopupIDName(*popup_))) : nlohmann::json(nullptr);
        j["opened"] = opened_;
        j["problem"] = problem_;
        return j;
    });
}

ScreenEntry::~ScreenEntry() {
    lark::Report::RemoveSection("screenEntry");
}

void ScreenEntry::EndFrame(lark::Runtime&) {
    if (done_) return;
    done_ = true;
    PanelManager* panels = PanelManager::Instance;
    if (!panels) {
        problem_ = "no panel manager in the scene";
    } else if (screen_ && !panels->GetPanel(*screen_)) {
        problem_ = "the game has no screen " + Name(screen_);
    } else if (popup_ && !panels->popupController) {
        problem_ = "the game has no popups";
    }
    if (!problem_.empty()) {
        lark::Log::Error("--screen/--popup: " + problem_);
        return;
    }
    if (screen_ && *screen_ != PanelID::Popups) panels->EnableOnlyScreen(*screen_);
    if (screen_ && *screen_ == PanelID::Popups && !popup_) panels->EnableScreen(PanelID::Popups);
    if (popup_) panels->popupController->PopupOrQueue(*popup_);
    opened_ = true;
}

lark::SystemTime StartedClock::Now() const {
    // The wall clock goes on while the game is away (held).
    const auto elapsed =
        std::chrono::duration<double>(runtime_.time().realtimeAsDouble() + runtime_.heldRealTime());
    return start_ + std::chrono::duration_cast<lark::SystemTime::duration>(elapsed);
}

}  // namespace larkmoor_app
