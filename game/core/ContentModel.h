#pragma once
// The authored content tree: seasons in play order, each an ordered list of sketchbooks, each
// an ordered list of levels; plus the pencils and the character art per environment. Saved
// progress is keyed by these positions, so the order in the files is the order of play.
//
// The tree lives in JSON files under the asset root. The root file names the rest:
//
//   content/content.json
//     { "seasons": ["content/seasons/season_0.json", ...],
//       "pencils": "content/pencils.json",
//       "characterArtAssignments": { "Metro": "characters/metro.json", ... } }
//   a season
//     { "menuAnim": "menu/season_0.json", "menuTitleColor": "#ffffff",
//       "backgroundColorAssignments": { "Metro": "#88aacc", ... one per environment },
//       "sketchbooks": ["content/sketchbooks/s0_b0.json", ...] }
//   a sketchbook
//     { "starsRequired": 0, "sprite": "covers/s0_b0.png", "bgColor": "#ffffff",
//       "shadowColor": "#ffffff", "frameColor": "#ffffff", "levels": ["levels/s0_b0_l0.json", ...] }
//   the pencils
//     { "pencils": [ { "nameId": "Grey_Pencil", "rarity": "Rare", "initiallyUnlocked": true,
//                      "free": false, "coinCost": 0, "adCost": 0, "template": "pencils/grey.json" } ] }
//
// Every path is relative to the asset root. Colours are "#rrggbb", "#rrggbbaa" or [r, g, b, a].

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/loc/LocIDs.h"

namespace lark {
class SettingsStore;
}

namespace Larkmoor {

enum class Environment : int32_t {
    Metro = 0,
    Outdoor = 1,
    Construction = 2,
    Medieval = 3,
    Space = 4,
    Winter = 5,
    FourthJuly = 6,
};
inline constexpr int EnvironmentCount = 7;

enum class Rarity : int32_t {
    Common = 0,
    Rare = 1,
    Epic = 2,
};

std::string_view EnvironmentName(Environment _environment);
std::optional<Environment> ParseEnvironment(std::string_view _name);
std::optional<Rarity> ParseRarity(std::string_view _name);

// One level of a sketchbook: the level template it is built from.
struct LevelTemplate {
    std::string path;       // the level template file, relative to the asset root
    bool Unlocked = false;  // run-time only, recomputed by Game::UpdateStarSystem
};

struct SketchbookDefinition {
    int starsRequired = 0;
    std::vector<LevelTemplate> levelSegments;
    std::string sprite;
    lark::Color bgColor{1, 1, 1, 1};
    lark::Color shadowColor{1, 1, 1, 1};
    lark::Color frameColor{1, 1, 1, 1};
    // Run-time only, recomputed by Game::UpdateStarSystem.
    bool Unlocked = false;
    int StarsEarned = 0;
    // Where it was authored, for error messages.
    std::string sourceFile;
};

struct SeasonDefinition {
    std::string menuAnim;
    lark::Color menuTitleColor{1, 1, 1, 1};
    std::vector<SketchbookDefinition> sketchbookDefinitions;
    std::array<lark::Color, EnvironmentCount> backgroundColorAssignments{};
    bool Unlocked = false;  // run-time only
    std::string sourceFile;
};

// The authored data of a collectible pencil that the game manager needs: identity, the keys
// of the display order, and the template the drawing side spawns.
struct PencilDefinition {
    LocIDs nameId = LocIDs::Grey_Pencil;
    Rarity rarity = Rarity::Common;
    bool initiallyUnlocked = false;
    bool free = false;
    int coinCost = 0;
    int adCost = 0;
    std::string templatePath;
};

// Owned from the start, or the stored "Unlocked<member name>" flag is 1.
bool IsPencilUnlocked(const PencilDefinition& _pencil, const lark::SettingsStore& _store);
// The settings key of a pencil's acquired flag.
std::string PencilUnlockedKey(LocIDs _nameId);

struct ContentTree {
    std::vector<SeasonDefinition> seasons;
    std::vector<PencilDefinition> pencils;
    std::array<std::string, EnvironmentCount> characterArtAssignments{};
    std::string rootFile, pencilsFile;
};

// A content tree that cannot be played: the message names the file (and line and column for
// JSON syntax errors).
class ContentTreeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the tree from the asset root, in authored order. Throws ContentTreeError for a
// missing or malformed file and for a tree that breaks an invariant (no seasons, a season
// without sketchbooks, a sketchbook without levels, no grey pencil). Duplicate pencil ids are
// logged as errors naming the file; the first pencil of an id is kept.
ContentTree LoadContentTree(const std::filesystem::path& _assetRoot,
                            std::string_view _rootFile = "content/content.json");
// The same, reading on past each problem: every one is added to _problems, and the tree holds
// whatever did load (a broken sketchbook is left out of its season, broken pencils leave none).
ContentTree CheckContentTree(const std::filesystem::path& _assetRoot, std::vector<std::string>& _problems,
                             std::string_view _rootFile = "content/content.json");

// The structural invariants of seasons, sketchbooks and levels; _source names where the
// content came from. Throws ContentTreeError.
void ValidateSeasons(const std::vector<SeasonDefinition>& _seasons, std::string_view _source);

// Drops every pencil whose id an earlier one already has, logging an error naming _source for
// each; then throws ContentTreeError when no pencil is the grey pencil.
void ValidatePencils(std::vector<PencilDefinition>& _pencils, std::string_view _source);

}  // namespace Larkmoor
