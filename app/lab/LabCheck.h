#pragma once
// --lab check: each level's hint wins with three stars, a short stroke far from the action does
// not win, without protection the character dies or is stopped, and the level fits the phone
// and tablet views.

#include <string>
#include <vector>

#include "app/lab/LabLevels.h"
#include "app/lab/LabRunner.h"
#include "app/lab/LabScene.h"

namespace larkmoor_app {

struct ScreenShape {
    const char* name;
    int width, height;
};
// The screen the lab plays on, and the shapes a level must fit: a tall phone, the default
// phone, a tablet.
inline constexpr ScreenShape kPlayScreen{"phone", 480, 800};
inline constexpr ScreenShape kFitScreens[] = {
    {"tall phone", 360, 780}, {"phone", 480, 800}, {"tablet", 768, 1024}};

// Frames of a look at a level before anything is drawn, and of a played level.
inline constexpr int kLookFrames = 60;
inline constexpr int kPlayFrames = 900;
// When a lab stroke starts: the level has shown and waits for the first line.
inline constexpr int kStrokeFrame = kLookFrames + 10;

struct LevelVerdict {
    LabLevel level;
    bool ok = true;
    std::string line;  // the one line printed for it
    // The lab figures (for the contact sheets' index).
    bool hintWon = false;
    int hintStars = 0;
    float hintLead = 0, leadFor3Stars = 0;
};

// A 0.6-long stroke on the open paper farthest from the action, in world units; empty when
// the level has no room.
std::vector<lark::Vec2> TrivialStroke(const LabScene& _scene);
// That stroke drawn to start the level and rubbed out at once: the character unprotected.
std::string UnprotectedScript(const LabScene& _scene, const std::vector<lark::Vec2>& _stroke);

std::vector<LevelVerdict> CheckLevels(LabRunner& _runner, const std::vector<LabLevel>& _levels);

}  // namespace larkmoor_app
