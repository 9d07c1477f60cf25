#pragma once
// The levels the lab works on: the seasons' levels in order, and the daily challenge levels
// when the content has them (played through a staged copy of the content that lists them as
// one more season, since the command line enters levels by season, sketchbook and number).

#include <filesystem>
#include <string>
#include <vector>

namespace larkmoor_app {

struct LabLevel {
    std::string address;  // S:B:L as --level takes it
    std::string name;     // the level file's name without .json
    std::string file;     // relative to the content root
    int season = 0, sketchbook = 0, level = 0;
    bool challenge = false;
};

struct LabContent {
    std::vector<LabLevel> levels;
    // The content root the games run on: the given one, or the staged copy with challenges.
    std::string assets;
};

// Reads the content lists below `_assets`; throws std::runtime_error naming the file at fault.
// The staged copy, when one is needed, is made in `_work`.
LabContent ListLabLevels(const std::string& _assets, const std::filesystem::path& _work);

// The levels `_target` names: "all", a season "S", a sketchbook "S:B", one level "S:B:L" or a
// level's file name; throws when it names none.
std::vector<LabLevel> SelectLabLevels(const std::vector<LabLevel>& _levels, const std::string& _target);

}  // namespace larkmoor_app
