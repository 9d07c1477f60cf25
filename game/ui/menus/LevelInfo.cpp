/*
 * Reads a few facts about a level straight from its JSON description and keeps them by path. A
 * lookup goes to the cache first; on a miss the file is parsed, searched for its segment
 * component, and the result is stored whether or not that worked. Clearing the cache is what makes
 * a file be read again.
 */
#include "game/ui/menus/LevelInfo.h"

#include <map>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"

namespace Larkmoor {

namespace {

std::map<std::string, LevelInfo>& Cache() {
    static std::map<std::string, LevelInfo> cache;
    return cache;
}

// Depth-first search of an object description for its LevelSegment component.
const nlohmann::json* FindSegment(const nlohmann::json& _object) {
    if (!_object.is_object()) return nullptr;
    // An object's own components are looked at before its children, so the outermost segment on a
    // branch is the one used.
    if (auto it = _object.find("components"); it != _object.end() && it->is_array())
        for (const auto& c : *it)
            if (c.is_object() && c.value("type", "") == "LevelSegment") return &c;
    if (auto it = _object.find("children"); it != _object.end() && it->is_array())
        for (const auto& child : *it)
            if (const nlohmann::json* found = FindSegment(child)) return found;
    return nullptr;
}

}  // namespace

const LevelInfo& ReadLevelInfo(const std::string& _levelPath) {
    auto& cache = Cache();
    if (auto it = cache.find(_levelPath); it != cache.end()) return it->second;
    LevelInfo info;
    // A read, parse or field type error lands in the catch below; fields filled before the throw
    // keep their values, the others their defaults.
    try {
        std::string text = lark::ContentLibrary::Global().ReadText(_levelPath);
        const nlohmann::json j = lark::ParseJson(text, _levelPath);
        const nlohmann::json* root = j.is_object() && j.contains("object") ? &j["object"] : &j;
        if (const nlohmann::json* seg = FindSegment(*root)) {
            info.found = true;
            if (auto e = seg->find("environment"); e != seg->end()) {
                if (e->is_number_integer()) {
                    int v = e->get<int>();
                    // The environment may be a number or a name; a number out of range or an
                    // unknown name leaves the default.
                    if (v >= 0 && v < EnvironmentCount) info.environment = static_cast<Environment>(v);
                } else if (e->is_string()) {
                    if (auto parsed = ParseEnvironment(e->get<std::string>())) info.environment = *parsed;
                }
            }
            info.screenshotSprite = seg->value("screenshotSprite", "");
            info.pctPlayersBeaten = seg->value("pctPlayersBeaten", 0);
        }
    } catch (const std::exception& ex) {
        lark::Log::Warning("Level info of '" + _levelPath + "' is not available: " + ex.what());
    }
    // Map nodes do not move on insertion, so the returned reference holds until ForgetLevelInfo
    // clears the map.
    return cache.emplace(_levelPath, std::move(info)).first->second;
}

void ForgetLevelInfo() {
    Cache().clear();
}

}  // namespace Larkmoor
