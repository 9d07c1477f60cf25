#pragma once
// Every screen of the game by name, each reachable from wherever the game is: `--screen NAME`
// shows one (by its tour name or its panel's name), `--check-layout` lays every one out at
// every window size in every language. A new screen is one more line in the table of
// ScreenTour.cpp.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/round/LevelEntry.h"
#include "game/ui/panels/PanelID.h"

namespace larkmoor_app {

// How a tour stop moves the game on.
struct TourDriver {
    std::function<void(int)> frames;              // runs that many frames
    std::optional<Larkmoor::LevelAddress> level;  // the level the in-level screens use (0:0:0)
};

struct TourScreen {
    std::string name;
    // Brings the game from wherever it is to this screen; false when it cannot be reached.
    std::function<bool(TourDriver&)> show;
    // The panel whose name (or number) opens this stop too.
    std::optional<Larkmoor::PanelID> panel = std::nullopt;
    bool inLevel = false;  // reached through a level (--level picks which)
};

// The stops of the layout check.
const std::vector<TourScreen>& TourScreens();
// A stop by its name, or by a panel's name or number (a panel with no stop of its own is
// opened alone, as its button would); nullopt when nothing is called that.
std::optional<TourScreen> FindTourScreen(std::string_view name);
// The popup over whatever shows, once it has slid in; false when the game has no popups.
bool ShowPopup(Larkmoor::PopupIDs id, TourDriver& driver);

// Every name FindTourScreen knows, the panels' first: "Popups, HUD, ..., title, hub, ...".
std::string TourScreenNames();

}  // namespace larkmoor_app
