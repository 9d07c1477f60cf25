#pragma once
// The daily challenges: extra levels outside the seasons that rotate by calendar day. Day d
// (counted from FirstExpiry) offers the level at d modulo the list and expires at
// FirstExpiry + d days, local time; daysToShow challenges are offered at once.
//
// One instance (Inst), in the main scene. The list lives in its own content file:
//   { "levels": ["levels/challenges/c00.json", ...] }

#include <chrono>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/services/PlatformClock.h"
#include "game/core/ContentModel.h"

namespace Larkmoor {

class DailyChallenges : public lark::Component {
    LARK_COMPONENT(DailyChallenges)
public:
    static inline DailyChallenges* Inst = nullptr;
    static constexpr const char* DefaultFirstExpiry = "2019-09-04 00:00:00";
    static constexpr const char* DefaultLevelsFile = "content/challenges.json";

    // Authored as the device's date-time text; a text of another shape keeps the default.
    std::string firstExpiryText = DefaultFirstExpiry;
    lark::SystemTime FirstExpiry{};
    std::string levelsFile = DefaultLevelsFile;
    std::vector<LevelTemplate> levelDefinitions;
    int daysToShow = 3;

    // The day index of the i-th offered challenge: i + the days begun since FirstExpiry (none
    // before it).
    int GetOverallLevelIndex(int _i) const;
    // Time until day _dayIndex expires (negative once it has).
    std::chrono::seconds GetExpiryTime(int _dayIndex) const;
    // The day indices offered now, in strip order: from today's, while a day expires less than
    // daysToShow days ahead (none without levels).
    std::vector<int> OfferedDays() const;
    // The list index offered after _listIndex now, or -1 when it is the last offered or not
    // offered at all.
    int NextOffered(int _listIndex) const;
    // The list entry a day plays; -1 without levels.
    int ListIndex(int _dayIndex) const;
    const LevelTemplate* LevelAt(int _listIndex) const;
    int LevelCount() const { return static_cast<int>(levelDefinitions.size()); }

    // "DailyChallenge_StarRating_{0}" (0 when absent); the setter only ever raises it.
    static int GetStarRating(int _index);
    static void SetStarRating(int _index, int _stars);

    // The moment day _dayIndex expires.
    lark::SystemTime ExpiryOf(int _dayIndex) const;

    void Awake() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    void LoadLevels();
};

// Reads a challenge list file (relative to the asset root). Throws ContentTreeError naming
// the file for a missing or malformed one.
std::vector<LevelTemplate> LoadChallengeList(const std::string& _assetRoot, const std::string& _file);

}  // namespace Larkmoor
