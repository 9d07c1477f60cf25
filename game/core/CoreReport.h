#pragma once
// The game core's observable state for the run report (--report): balances, the stored star
// rating and unlock flag of every level, the position and the lead.

#include <vector>

#include <nlohmann/json.hpp>

namespace Larkmoor {

class Game;

struct CoreReport {
    struct Level {
        int stars = 0;
        bool unlocked = false;
    };
    struct Sketchbook {
        bool unlocked = false;
        int starsEarned = 0;
        int starsRequired = 0;
        std::vector<Level> levels;
    };
    struct Season {
        bool unlocked = false;
        int stars = 0;
        int possibleStars = 0;
        std::vector<Sketchbook> sketchbooks;
    };

    int coins = 0;
    int hints = 0;
    int totalStars = 0;
    bool allStarsCollected = false;
    int currentSeason = 0;
    int currentSketchbook = 0;
    int currentLevel = 0;
    int overallLevelIndex = 0;
    bool inDailyChallenge = false;
    bool levelStarted = false;
    int levelDeaths = 0;
    float leadLeft = 0;
    float maxLead = 0;
    std::vector<Season> seasons;

    nlohmann::json ToJson() const;
};

CoreReport MakeCoreReport(const Game& _game);

}  // namespace Larkmoor
