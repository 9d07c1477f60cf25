/*
 * Builds the store's key names, moves old-layout keys to their current names, and backs the store
 * up to JSON and restores it. Migration works in place, key by key, and can be repeated because
 * each old key is deleted once moved. Export turns the store's entries into text and swaps a
 * finished file into place. Import goes the other way: it parses and checks the entries into a
 * separate list, and only a complete list reaches the store.
 */
#include "game/core/SaveData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/json/JsonReader.h"
#include "engine/store/MemorySettingsStore.h"
#include "engine/store/SettingsStore.h"
#include "game/core/ContentModel.h"

namespace Larkmoor {

namespace SaveKeys {

// StarRating(0, 2, 5) gives "StarRating_0_2_5". These strings are the saved format, so changing
// one orphans the progress stored under it.
std::string StarRating(int _season, int _sketchbook, int _level) {
    return "StarRating_" + std::to_string(_season) + "_" + std::to_string(_sketchbook) + "_" +
           std::to_string(_level);
}
std::string SketchbookUnlocked(int _season, int _sketchbook) {
    return "SketchbookUnlocked_" + std::to_string(_season) + "_" + std::to_string(_sketchbook);
}
std::string SketchbookUnlockShown(int _season, int _sketchbook) {
    return "SketchbookUnlockShown_" + std::to_string(_season) + "_" + std::to_string(_sketchbook);
}
std::string DailyChallengeStarRating(int _index) {
    return "DailyChallenge_StarRating_" + std::to_string(_index);
}
// Shares its prefix with the current key but has one index fewer: sketchbook 2, level 5 gives
// "StarRating_2_5". The number of indices is all that tells the two layouts apart.
std::string OldStarRating(int _sketchbook, int _level) {
    return "StarRating_" + std::to_string(_sketchbook) + "_" + std::to_string(_level);
}
std::string OldSketchbookUnlocked(int _sketchbook) {
    return "SketchbookUnlocked_" + std::to_string(_sketchbook);
}
std::string OldSketchbookUnlockShown(int _sketchbook) {
    return "SketchbookUnlockShown_" + std::to_string(_sketchbook);
}

}  // namespace SaveKeys

bool ReadFlag(const lark::SettingsStore& _store, std::string_view _key) {
    return _store.GetInt(_key, 0) == 1;
}

void WriteFlag(lark::SettingsStore& _store, std::string_view _key, bool _value) {
    _store.SetInt(_key, _value ? 1 : 0);
}

namespace {

// Progress is only ever gained: when both layouts hold a value, the better one stays (the
// higher rating; a flag that is set).
void MoveRating(lark::SettingsStore& _store, const std::string& _old, const std::string& _new) {
    if (!_store.HasKey(_old)) return;
    const int old = _store.GetInt(_old, 0);
    // An old 2 against a current 3 keeps 3; an old 2 with no current key is written as 2.
    _store.SetInt(_new, _store.HasKey(_new) ? std::max(old, _store.GetInt(_new, 0)) : old);
    // Deleted only after the new value is written. A run that stops between the two steps can be
    // repeated with the same result, since taking the maximum again changes nothing.
    _store.DeleteKey(_old);
}

void MoveFlag(lark::SettingsStore& _store, const std::string& _old, const std::string& _new) {
    if (!_store.HasKey(_old)) return;
    // A current flag that is already set stays set. Otherwise the old value is copied as it is,
    // even when it is 0.
    if (!ReadFlag(_store, _new)) _store.SetInt(_new, _store.GetInt(_old, 0));
    _store.DeleteKey(_old);
}

}  // namespace

// Walks the books and levels that season 0 has now, since old keys carry no season index. A second
// run finds no old keys at these positions and changes nothing.
void MigrateOldLayoutKeys(lark::SettingsStore& _store, const std::vector<SeasonDefinition>& _seasons) {
    if (_seasons.empty()) return;
    const auto& books = _seasons[0].sketchbookDefinitions;
    for (int b = 0; b < static_cast<int>(books.size()); ++b) {
        MoveFlag(_store, SaveKeys::OldSketchbookUnlocked(b), SaveKeys::SketchbookUnlocked(0, b));
        MoveFlag(_store, SaveKeys::OldSketchbookUnlockShown(b), SaveKeys::SketchbookUnlockShown(0, b));
        const int levels = static_cast<int>(books[static_cast<size_t>(b)].levelSegments.size());
        for (int l = 0; l < levels; ++l)
            MoveRating(_store, SaveKeys::OldStarRating(b, l), SaveKeys::StarRating(0, b, l));
    }
}

// --- backup -------------------------------------------------------------------------------------

namespace {

constexpr std::string_view kFormat = "larkmoor-save";
// Import accepts exactly this number, so raising it makes backups written before the change
// unreadable unless ReadBackup learns to take both.
constexpr int kVersion = 1;

// These names go into the backup and must match the ones ReadBackup compares against; a new store
// type needs a case here, in ExportSave and in ReadBackup.
const char* TypeName(lark::StoreValueType _type) {
    switch (_type) {
        case lark::StoreValueType::Int:
            return "int";
        case lark::StoreValueType::Float:
            return "float";
        case lark::StoreValueType::String:
            return "string";
    }
    return "?";
}

// Returns false so that a caller can report and fail in one statement. A null _error is allowed
// and drops the message.
bool SetError(std::string* _error, std::string _why) {
    if (_error) *_error = std::move(_why);
    return false;
}

// Reads a backup into entries; nothing else is touched.
bool ReadBackup(const lark::JsonDocument& _doc, std::vector<lark::StoreEntry>& _entries,
                std::string* _error) {
    // The checks below report through Fail, whose JsonError ends up in the catch at the bottom and
    // becomes a false result with its text.
    try {
        const lark::JsonValue root = _doc.Root();
        if (!root.IsObject()) root.Fail("expected an object at the top level");
        auto format = root.Find("format");
        if (!format || !format->IsString() || format->String() != kFormat)
            root.Fail("not a save backup (\"format\" must be \"" + std::string(kFormat) + "\")");
        auto version = root.Find("version");
        // The integer test is not redundant: the JSON library compares numbers across types, so
        // 1.0 would equal 1 and pass without it.
        if (!version || !version->json().is_number_integer() || version->json() != kVersion)
            root.Fail("unsupported backup version (expected " + std::to_string(kVersion) + ")");
        const lark::JsonValue list = root.Member("entries").ExpectArray();

        std::set<std::string> seen;
        std::vector<lark::StoreEntry> entries;
        entries.reserve(list.size());
        for (const lark::JsonValue& e : list.Elements()) {
            e.ExpectObject().RejectUnknownKeys({"key", "type", "value"});
            lark::StoreEntry out;
            out.key = e.Member("key").String();
            // insert reports false for a key already seen. A repeated key is refused, as it would
            // leave open which of the two values counts.
            if (!seen.insert(out.key).second) e.Fail(out.key + " repeats a key");
            const std::string t = e.Member("type").String();
            const lark::JsonValue value = e.Member("value");
            if (t == "int") {
                // A value written as 5.0 is a floating-point number to the JSON library and is
                // refused here, though it has no fraction.
                if (!value.json().is_number_integer())
                    value.Fail(out.key + ": an int value must be a whole number");
                out.type = lark::StoreValueType::Int;
                out.intValue = value.Int();
            } else if (t == "float") {
                out.type = lark::StoreValueType::Float;
                out.floatValue = value.Float();
            } else if (t == "string") {
                if (!value.IsString()) value.Fail(out.key + ": a string value must be text");
                out.type = lark::StoreValueType::String;
                out.stringValue = value.String();
            } else {
                e.Member("type").Fail(out.key + ": unknown type \"" + t + "\" (int, float or string)");
            }
            std::string why;
            // Applies the settings store's own entry rules at this point, so that the error can be
            // tied to the entry that broke them.
            if (!lark::MemorySettingsStore::ValidateEntry(out, &why)) e.Fail(out.key + ": " + why);
            entries.push_back(std::move(out));
        }
        // The caller's list is assigned only after the last entry has passed, so a failure part
        // way leaves it as it was.
        _entries = std::move(entries);
        return true;
    } catch (const lark::JsonError& e) {
        return SetError(_error, e.what());
    }
}

}  // namespace

// Builds the complete text in memory first, then writes it to a neighbouring temporary file and
// renames that over the target. An existing backup at _path therefore stays intact until the new
// one is complete.
bool ExportSave(const lark::SettingsStore& _store, const std::string& _path, std::string* _error) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : _store.Entries()) {
        nlohmann::json item = {{"key", e.key}, {"type", TypeName(e.type)}};
        switch (e.type) {
            case lark::StoreValueType::Int:
                item["value"] = e.intValue;
                break;
            case lark::StoreValueType::Float:
                // Widening a float to double is exact, so the import can narrow it back to the
                // same float: 0.1f is written as 0.10000000149011612.
                item["value"] = static_cast<double>(e.floatValue);
                break;
            case lark::StoreValueType::String:
                item["value"] = e.stringValue;
                break;
        }
        list.push_back(std::move(item));
    }
    const nlohmann::json doc = {{"format", kFormat}, {"version", kVersion}, {"entries", std::move(list)}};
    std::string text;
    try {
        text = doc.dump(2) + "\n";
    } catch (const nlohmann::json::type_error& e) {
        // A stored string that is not valid UTF-8 cannot go into JSON as it is.
        return SetError(_error, _path + ": cannot write the backup (" + e.what() + ")");
    }

    // Kept beside the target because a rename cannot be relied on across file systems.
    const std::string temp = _path + ".tmp";
    {
        // The enclosing block closes the stream before the rename, which Windows may refuse for an
        // open file. Binary mode keeps line ends the same on every platform.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return SetError(_error, _path + ": cannot write the file");
        out << text;
        // Pushes the buffered text out now, so that a write error such as a full disk shows in the
        // stream state while the old backup is still in place.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return SetError(_error, _path + ": cannot write the file");
        }
    }
    std::error_code ec;
    // Replaces an existing file of that name. The error_code form reports failure without
    // throwing, so the temporary file can be removed below.
    std::filesystem::rename(temp, _path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return SetError(_error, _path + ": cannot write the file (" + ec.message() + ")");
    }
    return true;
}

bool ImportSaveText(lark::SettingsStore& _store, std::string_view _text, std::string_view _fileName,
                    std::string* _error) {
    std::vector<lark::StoreEntry> entries;
    try {
        // Parse runs before ReadBackup is entered, so a syntax error is not caught by the try
        // inside it and needs the one here. A false result has already set _error.
        if (!ReadBackup(lark::JsonDocument::Parse(_text, _fileName), entries, _error)) return false;
    } catch (const lark::JsonError& e) {
        return SetError(_error, e.what());
    }
    std::string why;
    // This is the only step that changes the store. Keys that are absent from the backup do not
    // survive it, because the content is replaced and not merged.
    if (!_store.ReplaceAll(entries, &why))
        return SetError(_error, std::string(_fileName) + ": the store refused the backup (" + why + ")");
    return true;
}

// Adds only the file reading; the path is passed on so that errors from the text name the file.
bool ImportSave(lark::SettingsStore& _store, const std::string& _path, std::string* _error) {
    std::string text;
    if (!lark::ReadWholeFile(_path, text)) return SetError(_error, _path + ": cannot open the file");
    return ImportSaveText(_store, text, _path, _error);
}

}  // namespace Larkmoor
