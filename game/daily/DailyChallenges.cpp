/*
 * Works out which challenge levels are on offer today from the wall clock and a list of level
 * files. Awake fixes the first expiry and fills the list, so it has to run before the queries mean
 * anything. Day indices keep counting up, and ListIndex wraps them into the list; stars are kept
 * per list index, so a level that comes round again shows the stars earned before. Without levels
 * OfferedDays is empty and ListIndex gives -1.
 */
#include "game/daily/DailyChallenges.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/json/JsonReader.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/SaveData.h"
#include "game/foundation/WallClock.h"

namespace Larkmoor {

// JSON errors leave as ContentTreeError, the type LoadLevels catches, so a bad list does not stop
// Awake.
std::vector<LevelTemplate> LoadChallengeList(const std::string& _assetRoot, const std::string& _file) {
    try {
        const lark::JsonDocument doc =
            lark::JsonDocument::Read(std::filesystem::path(_assetRoot) / _file, _file);
        const lark::JsonValue root = doc.Root().ExpectObject();
        root.RejectUnknownKeys({"levels"});
        std::vector<LevelTemplate> levels;
        for (const lark::JsonValue& level : root.Member("levels").ExpectArray().Elements()) {
            const std::string path = level.String();
            if (!std::filesystem::exists(std::filesystem::path(_assetRoot) / path))
                level.Fail("no level file '" + path + "'");
            levels.push_back({path, true});
        }
        if (levels.empty()) root.Member("levels").Fail("the list has no levels");
        return levels;
    } catch (const lark::JsonError& e) {
        throw ContentTreeError(e.what());
    }
}

lark::SystemTime DailyChallenges::ExpiryOf(int _dayIndex) const {
    // Whole local days, so the rollover stays at local midnight across daylight saving.
    return WallClock::AddLocalDays(FirstExpiry, _dayIndex);
}

int DailyChallenges::GetOverallLevelIndex(int _i) const {
    const lark::SystemTime now = WallClock::Now();
    if (now <= FirstExpiry) return _i;
    // The elapsed time rounded up is a first guess: half a day past FirstExpiry is 0.5, so day 1.
    // Daylight saving can make a calendar day 23 or 25 hours long, so the loops below move the
    // guess to the right day.
    const double days = std::chrono::duration<double>(now - FirstExpiry).count() / 86400.0;
    int d = std::max(0, static_cast<int>(std::ceil(days)));
    // The first day that has not expired yet, in calendar days.
    while (d > 0 && ExpiryOf(d - 1) >= now) --d;
    while (ExpiryOf(d) < now) ++d;
    return _i + d;
}

std::chrono::seconds DailyChallenges::GetExpiryTime(int _dayIndex) const {
    return WallClock::Until(ExpiryOf(_dayIndex));
}

std::vector<int> DailyChallenges::OfferedDays() const {
    std::vector<int> days;
    if (LevelCount() == 0) return days;
    for (int index = 0; index < daysToShow; ++index) {
        const int d = GetOverallLevelIndex(index);
        // With three days shown and 12 hours left today, the expiries are 12, 36 and 60 hours
        // away, all under 72. Long before FirstExpiry even day 0 is too far ahead, and nothing is
        // offered.
        if (GetExpiryTime(d) >= std::chrono::hours(24) * daysToShow) break;
        days.push_back(d);
    }
    return days;
}

int DailyChallenges::NextOffered(int _listIndex) const {
    const std::vector<int> days = OfferedDays();
    // The search stops one short because nothing follows the last offered day, which therefore
    // gives -1.
    for (size_t i = 0; i + 1 < days.size(); ++i)
        if (ListIndex(days[i]) == _listIndex) return ListIndex(days[i + 1]);
    return -1;
}

int DailyChallenges::ListIndex(int _dayIndex) const {
    const int n = LevelCount();
    if (n == 0) return -1;
    // The remainder keeps the sign of the day, so n is added before taking it again: day -1 with 5
    // levels gives -1, then 4.
    return ((_dayIndex % n) + n) % n;
}

const LevelTemplate* DailyChallenges::LevelAt(int _listIndex) const {
    if (_listIndex < 0 || _listIndex >= LevelCount()) return nullptr;
    return &levelDefinitions[static_cast<size_t>(_listIndex)];
}

int DailyChallenges::GetStarRating(int _index) {
    return CoreContext::Store().GetInt(SaveKeys::DailyChallengeStarRating(_index), 0);
}

void DailyChallenges::SetStarRating(int _index, int _stars) {
    if (_stars > GetStarRating(_index))
        CoreContext::Store().SetInt(SaveKeys::DailyChallengeStarRating(_index), _stars);
}

void DailyChallenges::LoadLevels() {
    if (!levelDefinitions.empty() || levelsFile.empty()) return;
    try {
        levelDefinitions = LoadChallengeList(CoreContext::Current().assetRoot, levelsFile);
    } catch (const ContentTreeError& e) {
        // The rest of the game plays on; the screen offers nothing.
        lark::Log::Error(std::string("Daily challenges: ") + e.what());
    }
}

void DailyChallenges::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    if (auto parsed = lark::ParseDateTime(firstExpiryText)) {
        FirstExpiry = *parsed;
    } else {
        lark::Log::Error("Daily challenges: FirstExpiry '" + firstExpiryText + "' is not a date-time (" +
                         DefaultFirstExpiry + " is used)");
        FirstExpiry = *lark::ParseDateTime(DefaultFirstExpiry);
    }
    // Raised to at least 1, as OfferedDays uses it both as the loop count and as the time window.
    daysToShow = std::max(1, daysToShow);
    LoadLevels();
    Game::dailyChallengeLevelAt = [](int _listIndex) -> const LevelTemplate* {
        return Inst ? Inst->LevelAt(_listIndex) : nullptr;
    };
}

void DailyChallenges::OnDestroy() {
    if (Inst == this) Game::dailyChallengeLevelAt = nullptr;
    lark::ReleaseSingleInstance(Inst, this);
}

void DailyChallenges::Fields(lark::FieldVisitor& _v) {
    _v.Field("FirstExpiry", firstExpiryText);
    _v.Field("levelsFile", levelsFile);
    _v.Field("daysToShow", daysToShow);
}

}  // namespace Larkmoor
