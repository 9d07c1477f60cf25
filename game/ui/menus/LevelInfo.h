#pragma once
// What the menus need to know of a level without building it: read from the level
// template's file (its LevelSegment component) once and kept.

#include <string>

#include "game/core/ContentModel.h"

namespace Larkmoor {

struct LevelInfo {
    bool found = false;  // the file exists and has a level segment
    Environment environment = Environment::Metro;
    std::string screenshotSprite;
    int pctPlayersBeaten = 0;
};

// A missing or unreadable file gives the defaults (logged once per file).
const LevelInfo& ReadLevelInfo(const std::string& _levelPath);
void ForgetLevelInfo();

}  // namespace Larkmoor
