#pragma once
// --screen and --check-layout: the screen tour run inside the real game.

#include <string>

#include "app/ScreenTour.h"

namespace lark {
class FontLibrary;
class Scene;
class UISystem;
}  // namespace lark

namespace Larkmoor {
class LocManager;
}

namespace larkmoor_app {

// The window sizes every screen must fit: portrait phones, tablets both ways, desktop windows.
struct TourSize {
    int width, height;
};
inline constexpr TourSize kTourSizes[] = {{480, 800},   {1080, 1920}, {1080, 2400}, {1536, 2048},
                                          {2048, 1536}, {800, 480},   {1280, 720},  {1920, 1080}};

// Shows the named screen; false (with *error) when there is no such screen or it cannot be
// reached.
bool ShowTourScreen(const std::string& name, TourDriver& driver, std::string* error);

// Every screen x size x language; writes the JSON report and returns the exit code (1 when a
// problem was found or a screen could not be reached).
int RunLayoutCheck(const std::string& file, TourDriver& driver, lark::UISystem& ui, lark::Scene& scene,
                   lark::FontLibrary& fonts, Larkmoor::LocManager& loc);

}  // namespace larkmoor_app
