#pragma once
// --lab sheet DIR: a contact sheet PNG per sketchbook (every level's picture with its number)
// and index.html, every level with its lab figures (the check's and a short solve's).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/lab/LabLevels.h"
#include "app/lab/LabRunner.h"

namespace larkmoor_app {

inline constexpr int kSheetSolveBudget = 48;

// Writes the sheets and the index; 0, or 1 when a picture could not be made or written.
int WriteSheets(LabRunner& _runner, const std::vector<LabLevel>& _levels, const std::filesystem::path& _dir,
                int _budget, uint64_t _seed);

}  // namespace larkmoor_app
