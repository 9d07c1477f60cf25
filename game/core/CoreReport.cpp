/*
 * Takes a snapshot of the game manager's state and turns it into JSON. MakeCoreReport copies the
 * values into a plain CoreReport tree of seasons, sketchbooks and levels, mixing members of the
 * given Game with its class-wide statics; ToJson then works on that copy alone and needs no Game.
 * Nothing is recomputed on the way, so totals and unlock flags are as the last star update left
 * them.
 */
#include "game/core/CoreReport.h"

#include "game/core/Game.h"

namespace Larkmoor {

CoreReport MakeCoreReport(const Game& _game) {
    CoreReport r;
    r.coins = _game.TotalCoins();
    r.hints = _game.HintsAvailable();
    r.totalStars = Game::TotalStars;
    r.allStarsCollected = Game::AllStarsCollected;
    r.currentSeason = _game.CurrentSeasonIndex();
    r.currentSketchbook = _game.CurrentSketchbookIndex();
    r.currentLevel = _game.CurrentLevelIndex;
    r.overallLevelIndex = _game.OverallLevelIndex();
    r.inDailyChallenge = Game::InDailyChallenge;
    r.levelStarted = Game::LevelStarted;
    r.levelDeaths = Game::levelDeaths;
    r.leadLeft = Game::leadLeft;
    r.maxLead = Game::maxLead;
    for (size_t s = 0; s < _game.seasonDefinitions.size(); ++s) {
        const SeasonDefinition& season = _game.seasonDefinitions[s];
        CoreReport::Season out;
        out.unlocked = season.Unlocked;
        // The static totals get one entry per season only when UpdateStarSystem runs. Before that,
        // or after ResetClassState, they can be shorter than the season list, and the missing
        // entries are reported as 0.
        out.stars = s < Game::TotalStarsPerSeason.size() ? Game::TotalStarsPerSeason[s] : 0;
        out.possibleStars = s < Game::TotalPossibleStars.size() ? Game::TotalPossibleStars[s] : 0;
        for (size_t b = 0; b < season.sketchbookDefinitions.size(); ++b) {
            const SketchbookDefinition& book = season.sketchbookDefinitions[b];
            CoreReport::Sketchbook outBook;
            outBook.unlocked = book.Unlocked;
            outBook.starsEarned = book.StarsEarned;
            outBook.starsRequired = book.starsRequired;
            // A level's stars are read from the settings store, while its unlock flag is the one
            // kept in the content tree.
            for (size_t l = 0; l < book.levelSegments.size(); ++l)
                outBook.levels.push_back(
                    {_game.GetStarRating(static_cast<int>(s), static_cast<int>(b), static_cast<int>(l)),
                     book.levelSegments[l].Unlocked});
            out.sketchbooks.push_back(std::move(outBook));
        }
        r.seasons.push_back(std::move(out));
    }
    return r;
}

nlohmann::json CoreReport::ToJson() const {
    // Starts as an array rather than a default null value, so a report without seasons still
    // yields [] here.
    nlohmann::json seasonList = nlohmann::json::array();
    for (const auto& s : seasons) {
        nlohmann::json books = nlohmann::json::array();
        for (const auto& b : s.sketchbooks) {
            nlohmann::json levelList = nlohmann::json::array();
            for (const auto& l : b.levels)
                levelList.push_back({{"stars", l.stars}, {"unlocked", l.unlocked}});
            // Each pair that begins with a string becomes a key of a JSON object; levelList is
            // moved because it is not used again.
            books.push_back({{"unlocked", b.unlocked},
                             {"starsEarned", b.starsEarned},
                             {"starsRequired", b.starsRequired},
                             {"levels", std::move(levelList)}});
        }
        seasonList.push_back({{"unlocked", s.unlocked},
                              {"stars", s.stars},
                              {"possibleStars", s.possibleStars},
                              {"sketchbooks", std::move(books)}});
    }
    return {{"coins", coins},
            {"hints", hints},
            {"totalStars", totalStars},
            {"allStarsCollected", allStarsCollected},
            {"currentSeason", currentSeason},
            {"currentSketchbook", currentSketchbook},
            {"currentLevel", currentLevel},
            {"overallLevelIndex", overallLevelIndex},
            {"inDailyChallenge", inDailyChallenge},
            {"levelStarted", levelStarted},
            {"levelDeaths", levelDeaths},
            {"leadLeft", leadLeft},
            {"maxLead", maxLead},
            {"seasons", std::move(seasonList)}};
}

}  // namespace Larkmoor
