#pragma once
// --lab solve: looks for a win without the hint. Candidates are one or two strokes, straight or
// bent once, sampled over where strokes may begin; the cheapest winners are then refined
// (shortened, nudged). What random candidates win is the level's measured difficulty.

#include <cstdint>
#include <string>
#include <vector>

#include "app/lab/LabLevels.h"
#include "app/lab/LabRunner.h"

namespace larkmoor_app {

using Strokes = std::vector<std::vector<lark::Vec2>>;

struct SolveResult {
    LabLevel level;
    std::string problem;  // why the level could not be searched (empty when it was)
    bool found = false;
    float leastLead = 0;  // of the cheapest win found
    Strokes cheapest;
    float leadFor3Stars = 0;
    float hintLead = 0;
    bool hintWon = false;
    int randomTried = 0, randomWon = 0;
    int tried = 0;
    float SuccessRate() const { return randomTried > 0 ? static_cast<float>(randomWon) / randomTried : 0.0f; }
};

inline constexpr int kDefaultBudget = 160;

std::vector<SolveResult> SolveLevels(LabRunner& _runner, const std::vector<LabLevel>& _levels, int _budget,
                                     uint64_t _seed);

// The table line of one result.
std::string SolveLine(const SolveResult& _result);

}  // namespace larkmoor_app
