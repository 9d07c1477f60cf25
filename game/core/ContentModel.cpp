/*
 * Reads the JSON content tree into seasons, sketchbooks and pencils and checks that it can be
 * played. ReadContentTree opens the root file, works down through the loaders and runs the two
 * validators on what they return. The Problems object handed down decides what an error does:
 * LoadContentTree gives it no list, so the first error ends the load, while CheckContentTree gives
 * it one, so reading goes on with the next part. An unknown member only logs a warning, but an
 * unknown environment, rarity or pencil id is an error.
 */
#include "game/core/ContentModel.h"

#include <initializer_list>
#include <set>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/store/SettingsStore.h"

namespace Larkmoor {

namespace {

// Indexed by the enum's value, so the order must match Environment: ParseEnvironment casts the
// position it finds, and "Space" at index 4 becomes Environment::Space.
constexpr std::array<std::string_view, EnvironmentCount> kEnvironmentNames = {
    "Metro", "Outdoor", "Construction", "Medieval", "Space", "Winter", "FourthJuly"};
// Must keep Rarity's order for the same reason.
constexpr std::array<std::string_view, 3> kRarityNames = {"Common", "Rare", "Epic"};

[[noreturn]] void Fail(std::string_view _file, const std::string& _why) {
    throw ContentTreeError(std::string(_file) + ": " + _why);
}

using lark::JsonValue;

// Members a file may have; anything else is most likely a typo worth a warning.
void WarnUnknown(const JsonValue& _object, std::initializer_list<std::string_view> _known) {
    for (const std::string& key : _object.UnknownKeys(_known))
        lark::Log::Warning(_object.file() + ": " + _object.path() + "/" + key + ": unknown member");
}

lark::Color Colour(const JsonValue& _object, std::string_view _key, lark::Color _default) {
    auto v = _object.Find(_key);
    return v ? lark::JsonColor(*v) : _default;
}

// A required list of file paths.
std::vector<std::string> Paths(const JsonValue& _object, std::string_view _key) {
    std::vector<std::string> out;
    for (const JsonValue& e : _object.Member(_key).ExpectArray().Elements()) {
        if (!e.IsString() || e.String().empty()) e.Fail("must be a file path");
        out.push_back(e.String());
    }
    return out;
}

// Where a tree's problems go: thrown at once, or (when checking the whole tree) listed while
// the rest is read on.
class Problems {
public:
    explicit Problems(std::vector<std::string>* _list) : list_(_list) {}
    // Runs _read at once. When a content error is caught and listed, whatever _read had stored
    // before it threw stays in place. Exceptions of other types pass through in both modes.
    template <class F>
    void Try(F&& _read) const {
        if (!list_) return _read();
        try {
            _read();
        } catch (const lark::JsonError& e) {
            list_->push_back(e.what());
        } catch (const ContentTreeError& e) {
            list_->push_back(e.what());
        }
    }

private:
    std::vector<std::string>* list_;
};

lark::JsonDocument ReadObjectFile(const std::filesystem::path& _root, const std::string& _file) {
    lark::JsonDocument doc = lark::JsonDocument::Read(_root / _file, _file);
    if (!doc.Root().IsObject()) Fail(_file, "expected an object at the top level");
    return doc;
}

SketchbookDefinition LoadSketchbook(const std::filesystem::path& _root, const std::string& _file) {
    const lark::JsonDocument doc = ReadObjectFile(_root, _file);
    const JsonValue f = doc.Root();
    WarnUnknown(f, {"starsRequired", "sprite", "bgColor", "shadowColor", "frameColor", "levels"});
    SketchbookDefinition b;
    b.sourceFile = _file;
    b.starsRequired = f.Int("starsRequired", 0);
    b.sprite = f.String("sprite", {});
    b.bgColor = Colour(f, "bgColor", b.bgColor);
    b.shadowColor = Colour(f, "shadowColor", b.shadowColor);
    b.frameColor = Colour(f, "frameColor", b.frameColor);
    // Only the paths are stored; the level files are not opened here. Every level starts locked.
    for (auto& path : Paths(f, "levels")) b.levelSegments.push_back({path, false});
    return b;
}

SeasonDefinition LoadSeason(const std::filesystem::path& _root, const std::string& _file,
                            const Problems& _problems) {
    const lark::JsonDocument doc = ReadObjectFile(_root, _file);
    const JsonValue f = doc.Root();
    WarnUnknown(f, {"menuAnim", "menuTitleColor", "backgroundColorAssignments", "sketchbooks"});
    SeasonDefinition s;
    s.sourceFile = _file;
    s.menuAnim = f.String("menuAnim", {});
    s.menuTitleColor = Colour(f, "menuTitleColor", s.menuTitleColor);
    auto bg = f.Find("backgroundColorAssignments");
    if (!bg || !bg->IsObject())
        Fail(_file, "\"backgroundColorAssignments\" must be an object with a colour per environment");
    // Each environment needs a colour, and the loop after this one rejects any other key. Since
    // this loop runs first, a misspelt "Metr" is reported as a missing Metro.
    for (int e = 0; e < EnvironmentCount; ++e) {
        const std::string envName(kEnvironmentNames[static_cast<size_t>(e)]);
        auto it = bg->Find(envName);
        if (!it) Fail(_file, "\"backgroundColorAssignments\" has no colour for " + envName);
        s.backgroundColorAssignments[static_cast<size_t>(e)] = lark::JsonColor(*it);
    }
    for (const auto& [key, value] : bg->Members())
        if (!ParseEnvironment(key)) value.Fail("unknown environment \"" + key + "\"");
    // Each sketchbook has its own Try, so while problems are being listed a broken one is left out
    // and the later ones move up: if the second of three fails, the third lands at index 1.
    for (auto& path : Paths(f, "sketchbooks"))
        _problems.Try([&] { s.sketchbookDefinitions.push_back(LoadSketchbook(_root, path)); });
    return s;
}

std::vector<PencilDefinition> LoadPencils(const std::filesystem::path& _root, const std::string& _file) {
    const lark::JsonDocument doc = ReadObjectFile(_root, _file);
    const JsonValue f = doc.Root();
    WarnUnknown(f, {"pencils"});
    std::vector<PencilDefinition> out;
    for (const JsonValue& p : f.Member("pencils").ExpectArray().Elements()) {
        p.ExpectObject();
        WarnUnknown(p, {"nameId", "rarity", "initiallyUnlocked", "free", "coinCost", "adCost", "template"});
        PencilDefinition d;
        const std::string id = p.Member("nameId").String();
        auto parsed = ParseLocID(id);
        // Fail has to throw here, because the next line dereferences parsed without another check.
        if (!parsed) p.Member("nameId").Fail("\"" + id + "\" is not a text id");
        d.nameId = *parsed;
        const std::string rarity = p.String("rarity", "Common");
        auto r = ParseRarity(rarity);
        // Reached only when the file gives a rarity, since the fallback "Common" parses, so
        // looking the member up again finds it.
        if (!r) p.Member("rarity").Fail("unknown rarity \"" + rarity + "\"");
        d.rarity = *r;
        d.initiallyUnlocked = p.Bool("initiallyUnlocked", false);
        d.free = p.Bool("free", false);
        d.coinCost = p.Int("coinCost", 0);
        d.adCost = p.Int("adCost", 0);
        d.templatePath = p.String("template", {});
        out.push_back(d);
    }
    return out;
}

ContentTree ReadContentTree(const std::filesystem::path& _assetRoot, std::string_view _rootFile,
                            const Problems& _problems) {
    ContentTree tree;
    tree.rootFile = std::string(_rootFile);
    // Read outside any Try of this function, so a failure here leaves it in both modes: without
    // the root there is nothing to go on with.
    const lark::JsonDocument doc = ReadObjectFile(_assetRoot, tree.rootFile);
    const JsonValue f = doc.Root();
    WarnUnknown(f, {"seasons", "pencils", "characterArtAssignments"});
    // The inner Try guards one season, the outer one the list itself and the validation.
    // Validation sees only the seasons that loaded, so if all of them fail, "no seasons" is listed
    // after their own errors.
    _problems.Try([&] {
        for (auto& path : Paths(f, "seasons"))
            _problems.Try([&] { tree.seasons.push_back(LoadSeason(_assetRoot, path, _problems)); });
        ValidateSeasons(tree.seasons, tree.rootFile);
    });
    // LoadPencils returns a full list or throws, so one bad entry leaves tree.pencils empty. When
    // only the grey pencil is missing, the list is already assigned and stays in a checked tree.
    _problems.Try([&] {
        tree.pencilsFile = f.Member("pencils").String();
        tree.pencils = LoadPencils(_assetRoot, tree.pencilsFile);
        ValidatePencils(tree.pencils, tree.pencilsFile);
    });
    _problems.Try([&] {
        // The member is optional, and an environment without an entry keeps an empty path. An
        // unknown key ends the loop, but entries assigned before it remain.
        if (auto art = f.Find("characterArtAssignments")) {
            for (const auto& [key, value] : art->Members()) {
                auto env = ParseEnvironment(key);
                if (!env) value.Fail("unknown environment \"" + key + "\"");
                tree.characterArtAssignments[static_cast<size_t>(*env)] = value.String();
            }
        }
    });
    return tree;
}

}  // namespace

std::string_view EnvironmentName(Environment _environment) {
    // An enum variable can hold a number outside its named values, so the range is checked before
    // indexing; 7, for example, gives an empty name.
    const int i = static_cast<int>(_environment);
    return i >= 0 && i < EnvironmentCount ? kEnvironmentNames[static_cast<size_t>(i)] : std::string_view{};
}

// The match is exact, including case: "metro" gives nullopt.
std::optional<Environment> ParseEnvironment(std::string_view _name) {
    for (size_t i = 0; i < kEnvironmentNames.size(); ++i)
        if (kEnvironmentNames[i] == _name) return static_cast<Environment>(i);
    return std::nullopt;
}

std::optional<Rarity> ParseRarity(std::string_view _name) {
    for (size_t i = 0; i < kRarityNames.size(); ++i)
        if (kRarityNames[i] == _name) return static_cast<Rarity>(i);
    return std::nullopt;
}

std::string PencilUnlockedKey(LocIDs _nameId) {
    // Built from the id's name, not its number, so saved flags survive renumbering the ids but not
    // renaming them.
    return "Unlocked" + std::string(LocIDName(_nameId));
}

bool IsPencilUnlocked(const PencilDefinition& _pencil, const lark::SettingsStore& _store) {
    // A missing flag reads as 0, and a stored value other than 1 also counts as locked.
    return _pencil.initiallyUnlocked || _store.GetInt(PencilUnlockedKey(_pencil.nameId), 0) == 1;
}

void ValidateSeasons(const std::vector<SeasonDefinition>& _seasons, std::string_view _source) {
    if (_seasons.empty()) Fail(_source, "the content has no seasons");
    for (size_t s = 0; s < _seasons.size(); ++s) {
        const SeasonDefinition& season = _seasons[s];
        // Errors name the season's own file if it has one, otherwise _source; a sketchbook without
        // a file falls back to its season's. Positions in the messages count from 0.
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
        // insert reports false in second when the id is already in the set, so ids A, B, A keep
        // the first two pencils in their order.
        if (!seen.insert(p.nameId).second) {
            lark::Log::Error(std::string(_source) + ": duplicate pencil id " +
                             std::string(LocIDName(p.nameId)) + "; keeping the first pencil of that id");
            continue;
        }
        unique.push_back(p);
    }
    // Assigned before the grey pencil check, so the caller's list has lost its duplicates even
    // when that check throws.
    _pencils = std::move(unique);
    if (!seen.count(LocIDs::Grey_Pencil))
        Fail(_source, "no pencil has the id Grey_Pencil, the pencil every new player starts with");
}

ContentTree LoadContentTree(const std::filesystem::path& _assetRoot, std::string_view _rootFile) {
    try {
        return ReadContentTree(_assetRoot, _rootFile, Problems(nullptr));
    } catch (const lark::JsonError& e) {
        // Turned into ContentTreeError so that callers can catch JSON and structural errors as one
        // type.
        throw ContentTreeError(e.what());
    }
}

ContentTree CheckContentTree(const std::filesystem::path& _assetRoot, std::vector<std::string>& _problems,
                             std::string_view _rootFile) {
    ContentTree tree;
    // The outer Try catches what the inner ones do not cover, such as a malformed root file. The
    // assignment is then skipped and the tree returned is empty.
    Problems(&_problems).Try([&] { tree = ReadContentTree(_assetRoot, _rootFile, Problems(&_problems)); });
    return tree;
}

}  // namespace Larkmoor
