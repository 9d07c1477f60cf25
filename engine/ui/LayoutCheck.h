#pragma once
// Checks a laid-out UI for what a player would see as broken: a control off the screen, two
// controls that take taps over one another, a label whose text spills out of its box or over
// an icon of its control. Works from the layout alone (nothing is drawn).

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace lark {

class FontLibrary;
class Scene;
class UISystem;

struct LayoutProblem {
    std::string control;  // the object's path, and a label's text
    std::string problem;
};

// Lays the scene out for the UI system's screen size and checks everything visible; the
// bottom `reserved` pixels (a banner's strip) count as off the screen.
std::vector<LayoutProblem> CheckLayout(UISystem& ui, Scene& scene, FontLibrary& fonts, float reserved = 0);

}  // namespace lark
