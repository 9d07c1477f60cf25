#pragma once
// Every screen of the game by name, each reachable from wherever the game is: `--screen NAME`
// shows one, `--check-layout` lays every one out at every window size in every language.
// A new screen is one more line in the table of ScreenTour.cpp.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/round/LevelEntry.h"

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
};

const std::vector<TourScreen>& TourScreens();
const TourScreen* FindTourScreen(std::string_view name);
// "title, hub, ..." for --help and error messages.
std::string TourScreenNames();

}  // namespace larkmoor_app
