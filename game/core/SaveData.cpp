#include "game/core/SaveData.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/store/MemorySettingsStore.h"
#include "engine/store/SettingsStore.h"
#include "game/core/ContentModel.h"

namespace Larkmoor {

namespace SaveKeys {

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

void MoveKey(lark::SettingsStore& _store, const std::string& _old, const std::string& _new) {
    if (!_store.HasKey(_old)) return;
    _store.SetInt(_new, _store.GetInt(_old, 0));
    _store.DeleteKey(_old);
}

}  // namespace

void MigrateOldLayoutKeys(lark::SettingsStore& _store, const std::vector<SeasonDefinition>& _seasons) {
    if (_seasons.empty()) return;
    const auto& books = _seasons[0].sketchbookDefinitions;
    for (int b = 0; b < static_cast<int>(books.size()); ++b) {
        MoveKey(_store, SaveKeys::OldSketchbookUnlocked(b), SaveKeys::SketchbookUnlocked(0, b));
        MoveKey(_store, SaveKeys::OldSketchbookUnlockShown(b), SaveKeys::SketchbookUnlockShown(0, b));
        const int levels = static_cast<int>(books[static_cast<size_t>(b)].levelSegments.size());
        for (int l = 0; l < levels; ++l)
            MoveKey(_store, SaveKeys::OldStarRating(b, l), SaveKeys::StarRating(0, b, l));
    }
}

// --- backup -------------------------------------------------------------------------------------

namespace {

constexpr std::string_view kFormat = "larkmoor-save";
constexpr int kVersion = 1;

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

bool SetError(std::string* _error, std::string _why) {
    if (_error) *_error = std::move(_why);
    return false;
}

// Reads the backup at _path into entries; nothing else is touched.
bool ReadBackup(const std::string& _path, std::vector<lark::StoreEntry>& _entries, std::string* _error) {
    std::ifstream in(_path, std::ios::binary);
    if (!in) return SetError(_error, _path + ": cannot open the file");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();

    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        int line = 1, column = 1;
        const size_t end = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return SetError(_error, _path + ":" + std::to_string(line) + ":" + std::to_string(column) +
                                    ": malformed JSON (" + e.what() + ")");
    }
    auto fail = [&](const std::string& why) { return SetError(_error, _path + ": " + why); };

    if (!doc.is_object()) return fail("expected an object at the top level");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormat)
        return fail("not a save backup (\"format\" must be \"" + std::string(kFormat) + "\")");
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<int>() != kVersion)
        return fail("unsupported backup version (expected " + std::to_string(kVersion) + ")");
    auto list = doc.find("entries");
    if (list == doc.end() || !list->is_array()) return fail("\"entries\" must be a list");

    std::set<std::string> seen;
    std::vector<lark::StoreEntry> entries;
    entries.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        const std::string where = "entry " + std::to_string(i);
        if (!e.is_object()) return fail(where + " must be an object");
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "key" && it.key() != "type" && it.key() != "value")
                return fail(where + " has an unknown member \"" + it.key() + "\"");
        auto key = e.find("key");
        auto type = e.find("type");
        auto value = e.find("value");
        if (key == e.end() || !key->is_string()) return fail(where + " needs a \"key\" text");
        if (type == e.end() || !type->is_string()) return fail(where + " needs a \"type\"");
        if (value == e.end()) return fail(where + " needs a \"value\"");
        lark::StoreEntry out;
        out.key = key->get<std::string>();
        const std::string at = where + " (" + out.key + ")";
        if (!seen.insert(out.key).second) return fail(at + " repeats a key");
        const std::string t = type->get<std::string>();
        if (t == "int") {
            if (!value->is_number_integer()) return fail(at + ": an int value must be a whole number");
            const auto wide = value->is_number_unsigned() ? static_cast<long double>(value->get<uint64_t>())
                                                          : static_cast<long double>(value->get<int64_t>());
            if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
                return fail(at + ": the int value is out of range");
            out.type = lark::StoreValueType::Int;
            out.intValue = static_cast<int>(value->get<int64_t>());
        } else if (t == "float") {
            if (!value->is_number()) return fail(at + ": a float value must be a number");
            const double d = value->get<double>();
            if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
                return fail(at + ": the float value is out of range");
            out.type = lark::StoreValueType::Float;
            out.floatValue = static_cast<float>(d);
        } else if (t == "string") {
            if (!value->is_string()) return fail(at + ": a string value must be text");
            out.type = lark::StoreValueType::String;
            out.stringValue = value->get<std::string>();
        } else {
            return fail(at + ": unknown type \"" + t + "\" (int, float or string)");
        }
        std::string why;
        if (!lark::MemorySettingsStore::ValidateEntry(out, &why)) return fail(at + ": " + why);
        entries.push_back(std::move(out));
    }
    _entries = std::move(entries);
    return true;
}

}  // namespace

bool ExportSave(const lark::SettingsStore& _store, const std::string& _path, std::string* _error) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : _store.Entries()) {
        nlohmann::json item = {{"key", e.key}, {"type", TypeName(e.type)}};
        switch (e.type) {
            case lark::StoreValueType::Int:
                item["value"] = e.intValue;
                break;
            case lark::StoreValueType::Float:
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

    const std::string temp = _path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return SetError(_error, _path + ": cannot write the file");
        out << text;
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return SetError(_error, _path + ": cannot write the file");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, _path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return SetError(_error, _path + ": cannot write the file (" + ec.message() + ")");
    }
    return true;
}

bool ImportSave(lark::SettingsStore& _store, const std::string& _path, std::string* _error) {
    std::vector<lark::StoreEntry> entries;
    if (!ReadBackup(_path, entries, _error)) return false;
    std::string why;
    if (!_store.ReplaceAll(entries, &why))
        return SetError(_error, _path + ": the store refused the backup (" + why + ")");
    return true;
}

}  // namespace Larkmoor
