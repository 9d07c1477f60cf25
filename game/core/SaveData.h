#pragma once
// The game core's settings-store keys and their encoding, the renaming of the keys of the old
// single-season layout, and a backup of the whole store as a JSON file.
//
// Encoding: key templates take decimal 0-based indices without leading zeros; a flag is an
// int that reads as true only when it is exactly 1 and is written as 1 or 0; a missing key
// reads as its default and reading never creates a key.

#include <string>
#include <string_view>
#include <vector>

namespace lark {
class SettingsStore;
}

namespace Larkmoor {

struct SeasonDefinition;

namespace SaveKeys {
inline constexpr std::string_view TotalCoins = "TotalCoins";
inline constexpr std::string_view HintsAvailable = "HintsAvailable";
inline constexpr std::string_view ScratchieProgress = "ScratchieProgress";
inline constexpr std::string_view CurrentPencilId = "CurrentPencilId";
inline constexpr std::string_view PreviousOverallLevelIndex = "PreviousOverallLevelIndex";
inline constexpr std::string_view PreviousChallengeLevelIndex = "PreviousChallengeLevelIndex";
inline constexpr std::string_view SoundMuted = "SoundMuted";
inline constexpr std::string_view MusicMuted = "MusicMuted";
inline constexpr std::string_view SoundVolume = "SoundVolume";  // float 0..1, default 1
inline constexpr std::string_view MusicVolume = "MusicVolume";  // float 0..1, default 1
inline constexpr std::string_view StoredGlobalPlayTime = "StoredGlobalPlayTime";
inline constexpr std::string_view AtLeastOneBought = "AtLeastOneBought";

std::string StarRating(int _season, int _sketchbook, int _level);  // "StarRating_{0}_{1}_{2}"
std::string SketchbookUnlocked(int _season, int _sketchbook);      // "SketchbookUnlocked_{0}_{1}"
std::string SketchbookUnlockShown(int _season, int _sketchbook);   // "SketchbookUnlockShown_{0}_{1}"
std::string DailyChallengeStarRating(int _index);                  // "DailyChallenge_StarRating_{0}"

// Keys of the old single-season layout.
std::string OldStarRating(int _sketchbook, int _level);  // "StarRating_{0}_{1}"
std::string OldSketchbookUnlocked(int _sketchbook);      // "SketchbookUnlocked_{0}"
std::string OldSketchbookUnlockShown(int _sketchbook);   // "SketchbookUnlockShown_{0}"
}  // namespace SaveKeys

bool ReadFlag(const lark::SettingsStore& _store, std::string_view _key);
void WriteFlag(lark::SettingsStore& _store, std::string_view _key, bool _value);

// Moves the old layout's keys of season 0 to their current names (the old value wins over a
// current key of the same position) and deletes the old keys. Positions beyond the content of
// season 0 are left alone. Does nothing when there is no season.
void MigrateOldLayoutKeys(lark::SettingsStore& _store, const std::vector<SeasonDefinition>& _seasons);

// Writes every stored key with its type and value:
//   { "format": "larkmoor-save", "version": 1,
//     "entries": [ { "key": "TotalCoins", "type": "int", "value": 120 }, ... ] }
// The file is written aside and moved into place, so a failed export leaves no partial file.
bool ExportSave(const lark::SettingsStore& _store, const std::string& _path, std::string* _error);

// Reads and checks a whole backup before touching the store, then replaces the store's content
// with it in one transaction. A bad file changes nothing; *_error names the problem.
bool ImportSave(lark::SettingsStore& _store, const std::string& _path, std::string* _error);
// The same for a backup's text; _fileName names it in errors.
bool ImportSaveText(lark::SettingsStore& _store, std::string_view _text, std::string_view _fileName,
                    std::string* _error);

}  // namespace Larkmoor
