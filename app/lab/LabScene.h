#pragma once
// What a short look at a level (a game run until the level shows) tells the lab: the camera's
// view, where strokes may begin, what the HUD covers, and where the action is.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace larkmoor_app {

struct LabScene {
    int width = 0, height = 0;  // the screen, pixels
    lark::Rect view;            // the world it shows
    lark::Vec2 character{};
    std::vector<lark::Vec2> goals;
    std::vector<lark::Vec2> hint;
    std::vector<lark::Vec2> objects;  // the level's reported objects (cannons, ropes, devices)
    std::vector<lark::Rect> covered;  // world rectangles under the HUD's controls
    float maxLead = 0, leadFor3Stars = 0;
    bool eraserTutorial = false;
    std::optional<lark::Vec2> eraseButton;  // its centre, screen pixels

    // '.', 'A' or '#' for the cell under a world point ('#' off the grid or under a control).
    char StartAt(lark::Vec2 _world) const;
    bool Covered(lark::Vec2 _world) const;
    // Points where what matters happens: the character, the goal, the hint, the objects.
    std::vector<lark::Vec2> ActionPoints() const;
    // Free cells' centres (and anchors' when `_anchors`), not under a control.
    std::vector<lark::Vec2> OpenCells(bool _anchors) const;
    float cell = 0.2f;
    // The frame of the lab's tap on the erase button in levels with the eraser tutorial: after
    // any stroke, and the tutorial waits for it however late it comes.
    static constexpr int kEraseTapFrame = 400;
    // That tap as a pointer script (empty when the level has no tutorial).
    std::string TutorialScript() const;

    // The report's `drawable` grid: rows of cells from this corner down.
    lark::Vec2 gridTopLeft{};
    std::vector<std::string> rows;
};

// From a report of a game of that screen size; nullopt (and why) when it shows no level.
std::optional<LabScene> ReadLabScene(const nlohmann::json& _report, int _width, int _height,
                                     std::string* _why);

}  // namespace larkmoor_app
