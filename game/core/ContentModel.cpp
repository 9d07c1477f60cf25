#include "game/core/ContentModel.h"

#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace Larkmoor {

namespace {

using nlohmann::json;

constexpr std::array<std::string_view, EnvironmentCount> kEnvironmentNames = {
    "Metro", "Outdoor", "Construction", "Medieval", "Space", "Winter", "FourthJuly"};
constexpr std::array<std::string_view, 3> kRarityNames = {"Common", "Rare", "Epic"};

[[noreturn]] void Fail(std::string_view _file, const std::string& _why) {
    throw ContentTreeError(std::string(_file) + ": " + _why);
}

// One parsed content file; the readers throw with the file and member named.
class JsonFile {
public:
    JsonFile(const std::filesystem::path& _root, std::string _relative) : name(std::move(_relative)) {
        std::ifstream in(_root / name, std::ios::binary);
        if (!in) Fail(name, "cannot open the file");
        std::ostringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        try {
            doc = json::parse(text);
        } catch (const json::parse_error& e) {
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
            throw ContentTreeError(name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                                   ": malformed JSON (" + e.what() + ")");
        }
        if (!doc.is_object()) Fail(name, "expected an object at the top level");
    }

    // Members this file may have; anything else is most likely a typo worth a warning.
    void Expect(const json& _object, std::string_view _where,
                std::initializer_list<std::string_view> _known) const {
        for (auto it = _object.begin(); it != _object.end(); ++it) {
            bool known = false;
            for (auto k : _known) known = known || it.key() == k;
            if (!known)
                lark::Log::Warning(name + ": unknown member \"" + it.key() + "\"" +
                                   (_where.empty() ? std::string() : " in " + std::string(_where)));
        }
    }

    std::string String(const json& _o, const char* _key, bool _required, std::string _default = {}) const {
        auto it = _o.find(_key);
        if (it == _o.end()) {
            if (_required) Fail(name, std::string("missing \"") + _key + "\"");
            return _default;
        }
        if (!it->is_string()) Fail(name, std::string("\"") + _key + "\" must be a string");
        return it->get<std::string>();
    }
    int Int(const json& _o, const char* _key, int _default) const {
        auto it = _o.find(_key);
        if (it == _o.end()) return _default;
        if (!it->is_number_integer()) Fail(name, std::string("\"") + _key + "\" must be an integer");
        return it->get<int>();
    }
    bool Bool(const json& _o, const char* _key, bool _default) const {
        auto it = _o.find(_key);
        if (it == _o.end()) return _default;
        if (!it->is_boolean()) Fail(name, std::string("\"") + _key + "\" must be true or false");
        return it->get<bool>();
    }
    lark::Color Colour(const json& _value, const std::string& _what) const {
        lark::Color c;
        if (_value.is_string()) {
            if (lark::Color::FromHex(_value.get<std::string>().c_str(), c)) return c;
        } else if (_value.is_array() && (_value.size() == 3 || _value.size() == 4)) {
            float ch[4] = {1, 1, 1, 1};
            bool ok = true;
            for (size_t i = 0; i < _value.size(); ++i) {
                ok = ok && _value[i].is_number();
                if (ok) ch[i] = _value[i].get<float>();
            }
            if (ok) return {ch[0], ch[1], ch[2], ch[3]};
        }
        Fail(name, _what + " must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
    }
    lark::Color Colour(const json& _o, const char* _key, lark::Color _default) const {
        auto it = _o.find(_key);
        if (it == _o.end()) return _default;
        return Colour(*it, std::string("\"") + _key + "\"");
    }
    // A list of strings (file paths).
    std::vector<std::string> Strings(const json& _o, const char* _key) const {
        auto it = _o.find(_key);
        if (it == _o.end()) Fail(name, std::string("missing \"") + _key + "\"");
        if (!it->is_array()) Fail(name, std::string("\"") + _key + "\" must be a list of file paths");
        std::vector<std::string> out;
        for (auto& e : *it) {
            if (!e.is_string() || e.get<std::string>().empty())
                Fail(name, std::string("every entry of \"") + _key + "\" must be a file path");
            out.push_back(e.get<std::string>());
        }
        return out;
    }

    std::string name;
    json doc;
};

SketchbookDefinition LoadSketchbook(const std::filesystem::path& _root, const std::string& _file) {
    JsonFile f(_root, _file);
    f.Expect(f.doc, "", {"starsRequired", "sprite", "bgColor", "shadowColor", "frameColor", "levels"});
    SketchbookDefinition b;
    b.sourceFile = _file;
    b.starsRequired = f.Int(f.doc, "starsRequired", 0);
    b.sprite = f.String(f.doc, "sprite", false);
    b.bgColor = f.Colour(f.doc, "bgColor", b.bgColor);
    b.shadowColor = f.Colour(f.doc, "shadowColor", b.shadowColor);
    b.frameColor = f.Colour(f.doc, "frameColor", b.frameColor);
    for (auto& path : f.Strings(f.doc, "levels")) b.levelSegments.push_back({path, false});
    return b;
}

SeasonDefinition LoadSeason(const std::filesystem::path& _root, const std::string& _file) {
    JsonFile f(_root, _file);
    f.Expect(f.doc, "", {"menuAnim", "menuTitleColor", "backgroundColorAssignments", "sketchbooks"});
    SeasonDefinition s;
    s.sourceFile = _file;
    s.menuAnim = f.String(f.doc, "menuAnim", false);
    s.menuTitleColor = f.Colour(f.doc, "menuTitleColor", s.menuTitleColor);
    auto bg = f.doc.find("backgroundColorAssignments");
    if (bg == f.doc.end() || !bg->is_object())
        Fail(_file, "\"backgroundColorAssignments\" must be an object with a colour per environment");
    for (int e = 0; e < EnvironmentCount; ++e) {
        const std::string envName(kEnvironmentNames[static_cast<size_t>(e)]);
        auto it = bg->find(envName);
        if (it == bg->end()) Fail(_file, "\"backgroundColorAssignments\" has no colour for " + envName);
        s.backgroundColorAssignments[static_cast<size_t>(e)] =
            f.Colour(*it, "backgroundColorAssignments." + envName);
    }
    for (auto it = bg->begin(); it != bg->end(); ++it)
        if (!ParseEnvironment(it.key())) Fail(_file, "unknown environment \"" + it.key() + "\"");
    for (auto& path : f.Strings(f.doc, "sketchbooks"))
        s.sketchbookDefinitions.push_back(LoadSketchbook(_root, path));
    return s;
}

std::vector<PencilDefinition> LoadPencils(const std::filesystem::path& _root, const std::string& _file) {
    JsonFile f(_root, _file);
    f.Expect(f.doc, "", {"pencils"});
    auto list = f.doc.find("pencils");
    if (list == f.doc.end() || !list->is_array()) Fail(_file, "\"pencils\" must be a list");
    std::vector<PencilDefinition> out;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& p = (*list)[i];
        const std::string where = "pencil " + std::to_string(i);
        if (!p.is_object()) Fail(_file, where + " must be an object");
        f.Expect(p, where,
                 {"nameId", "rarity", "initiallyUnlocked", "free", "coinCost", "adCost", "template"});
        PencilDefinition d;
        const std::string id = f.String(p, "nameId", true);
        auto parsed = ParseLocID(id);
        if (!parsed) Fail(_file, where + ": \"" + id + "\" is not a text id");
        d.nameId = *parsed;
        const std::string rarity = f.String(p, "rarity", false, "Common");
        auto r = ParseRarity(rarity);
        if (!r) Fail(_file, where + ": unknown rarity \"" + rarity + "\"");
        d.rarity = *r;
        d.initiallyUnlocked = f.Bool(p, "initiallyUnlocked", false);
        d.free = f.Bool(p, "free", false);
        d.coinCost = f.Int(p, "coinCost", 0);
        d.adCost = f.Int(p, "adCost", 0);
        d.templatePath = f.String(p, "template", false);
        out.push_back(d);
    }
    return out;
}

}  // namespace

std::string_view EnvironmentName(Environment _environment) {
    const int i = static_cast<int>(_environment);
    return i >= 0 && i < EnvironmentCount ? kEnvironmentNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<Environment> ParseEnvironment(std::string_view _name) {
    for (size_t i = 0; i < kEnvironmentNames.size(); ++i)
        if (kEnvironmentNames[i] == _name) return static_cast<Environment>(i);
    return std::nullopt;
}

std::string_view RarityName(Rarity _rarity) {
    const int i = static_cast<int>(_rarity);
    return i >= 0 && i < 3 ? kRarityNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<Rarity> ParseRarity(std::string_view _name) {
    for (size_t i = 0; i < kRarityNames.size(); ++i)
        if (kRarityNames[i] == _name) return static_cast<Rarity>(i);
    return std::nullopt;
}

std::string PencilUnlockedKey(LocIDs _nameId) {
    return "Unlocked" + std::string(LocIDName(_nameId));
}

bool IsPencilUnlocked(const PencilDefinition& _pencil, const lark::SettingsStore& _store) {
    return _pencil.initiallyUnlocked || _store.GetInt(PencilUnlockedKey(_pencil.nameId), 0) == 1;
}

void ValidateSeasons(const std::vector<SeasonDefinition>& _seasons, std::string_view _source) {
    if (_seasons.empty()) Fail(_source, "the content has no seasons");
    for (size_t s = 0; s < _seasons.size(); ++s) {
        const SeasonDefinition& season = _seasons[s];
        const std::string_view where =
            season.sourceFile.empty() ? _source : std::string_view(season.sourceFile);
        if (season.sketchbookDefinitions.empty())
            Fail(where, "season " + std::to_string(s) + " has no sketchbooks");
        for (size_t b = 0; b < season.sketchbookDefinitions.size(); ++b) {
            const SketchbookDefinition& book = season.sketchbookDefinitions[b];
            const std::string_view bookWhere =
                book.sourceFile.empty() ? where : std::string_view(book.sourceFile);
            if (book.levelSegments.empty())
                Fail(bookWhere, "sketchbook " + std::to_string(b) + " of season " + std::to_string(s) +
                                    " has no levels");
        }
    }
}

void ValidatePencils(std::vector<PencilDefinition>& _pencils, std::string_view _source) {
    std::set<LocIDs> seen;
    std::vector<PencilDefinition> unique;
    for (auto& p : _pencils) {
        if (!seen.insert(p.nameId).second) {
            lark::Log::Error(std::string(_source) + ": duplicate pencil id " +
                             std::string(LocIDName(p.nameId)) + "; keeping the first pencil of that id");
            continue;
        }
        unique.push_back(p);
    }
    _pencils = std::move(unique);
    if (!seen.count(LocIDs::Grey_Pencil))
        Fail(_source, "no pencil has the id Grey_Pencil, the pencil every new player starts with");
}

ContentTree LoadContentTree(const std::filesystem::path& _assetRoot, std::string_view _rootFile) {
    ContentTree tree;
    tree.rootFile = std::string(_rootFile);
    JsonFile f(_assetRoot, tree.rootFile);
    f.Expect(f.doc, "", {"seasons", "pencils", "characterArtAssignments"});
    for (auto& path : f.Strings(f.doc, "seasons")) tree.seasons.push_back(LoadSeason(_assetRoot, path));
    ValidateSeasons(tree.seasons, tree.rootFile);

    tree.pencilsFile = f.String(f.doc, "pencils", true);
    tree.pencils = LoadPencils(_assetRoot, tree.pencilsFile);
    ValidatePencils(tree.pencils, tree.pencilsFile);

    if (auto art = f.doc.find("characterArtAssignments"); art != f.doc.end()) {
        if (!art->is_object()) Fail(tree.rootFile, "\"characterArtAssignments\" must be an object");
        for (auto it = art->begin(); it != art->end(); ++it) {
            auto env = ParseEnvironment(it.key());
            if (!env)
                Fail(tree.rootFile, "unknown environment \"" + it.key() + "\" in characterArtAssignments");
            if (!it->is_string())
                Fail(tree.rootFile, "characterArtAssignments." + it.key() + " must be a path");
            tree.characterArtAssignments[static_cast<size_t>(*env)] = it->get<std::string>();
        }
    }
    return tree;
}

}  // namespace Larkmoor
