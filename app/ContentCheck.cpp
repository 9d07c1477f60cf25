/*
 * Goes through a content tree and gathers what is wrong with it as lines of text, instead of
 * stopping at the first problem. Checker sorts the JSON files into templates and data, loads the
 * templates through the content library, and runs the References visitor over their components to
 * find the files, text keys and table rows they name. Named files go back through the same
 * template check, while keys and rows wait for the last pass. The passes share the checker's sets
 * and problem list, so their order matters. Repeated and derived messages are dropped at the very
 * end.
 */
#include "app/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/content/ContentLoader.h"
#include "engine/json/JsonReader.h"
#include "engine/scene/GameObject.h"
#include "game/core/ContentModel.h"
#include "game/daily/DailyChallenges.h"
#include "game/loc/LocIDs.h"
#include "game/loc/LocTable.h"
#include "game/ui/menus/MenuBuilder.h"
#include "game/ui/menus/MenuKit.h"

namespace larkmoor_app {

namespace {

namespace fs = std::filesystem;
using lark::GameObject;

// The name must be longer than the ending: "a.json" has six characters and its last five are
// compared, while a bare ".json" is refused. Case counts, so "a.JSON" is no content file here.
bool IsContentFile(const std::string& _value) {
    return _value.size() > 5 && _value.compare(_value.size() - 5, 5, ".json") == 0;
}

// What a component's authored fields point at: content files, text table keys and rows.
class References : public lark::NullFieldVisitor {
public:
    // The field's path inside its component, and the text found there.
    struct Ref {
        std::string field, value;
    };
    std::vector<Ref> files, keys;
    std::vector<std::pair<std::string, int>> rows;
    using NullFieldVisitor::Field;
    // One string can land in both lists: its value decides for files, the field's name for keys.
    // An empty key is skipped, so a label without one is not reported as unknown.
    void Field(const char* _name, std::string& _value) override {
        if (IsContentFile(_value)) files.push_back({Here(_name), _value});
        if (std::string_view(_name) == "key" && !_value.empty()) keys.push_back({Here(_name), _value});
    }
    void Field(const char* _name, std::vector<std::string>& _values) override {
        // The index counts from 0 and follows the field's name, so the second file of a list
        // "parts" is reported as parts/1.
        for (size_t i = 0; i < _values.size(); ++i)
            if (IsContentFile(_values[i]))
                files.push_back({Here(_name) + "/" + std::to_string(i), _values[i]});
    }
    void Field(const char* _name, int& _value) override {
        if (std::string_view(_name) == "csvLineNo") rows.emplace_back(Here(_name), _value);
    }
    bool BeginRecord(const char* _name) override {
        // The name stays on path_ until EndRecord takes it off. The two calls must pair up, or the
        // fields that follow are reported under the wrong record.
        path_.push_back(_name);
        return true;
    }
    void EndRecord() override { path_.pop_back(); }

private:
    // Field "file" in record "b" inside record "a" gives a/b/file; outside any record it is the
    // bare name.
    std::string Here(const char* _name) const {
        std::string out;
        for (const std::string& p : path_) out += p + "/";
        return out + _name;
    }
    std::vector<std::string> path_;
};

class Checker {
public:
    explicit Checker(const std::string& _root) : root_(_root), library_(lark::ContentLibrary::Global()) {}

    // Files fills templates_ and data_, which Template consults for the files that Tree names.
    // Labels comes last because it needs the rows from Texts and the labels gathered while
    // templates are walked.
    std::vector<std::string> Run() {
        Texts();
        Files();
        Tree();
        Screens();
        Labels();
        return WithoutEchoes();
    }

private:
    void Problem(std::string _what) { problems_.push_back(std::move(_what)); }

    // A file that uses a broken template fails with it, and a data file that does not parse is
    // seen by its own reader too: each problem is said once.
    std::vector<std::string> WithoutEchoes() {
        // What follows this phrase is taken as the inner file's own message, so the wording must
        // match the loader's error exactly or no echo is recognised.
        static const std::string kUses = "cannot use template: ";
        std::vector<std::string> out;
        for (const std::string& p : problems_) {
            if (std::find(out.begin(), out.end(), p) != out.end()) continue;
            const size_t at = p.find(kUses);
            const std::string echoed = at == std::string::npos ? std::string() : p.substr(at + kUses.size());
            // With "b.json: bad" on the list, "a.json: cannot use template: b.json: bad" is
            // dropped. The search runs over problems_, not out, so it also works when the inner
            // problem comes later or was itself dropped as an echo of a third file.
            if (!echoed.empty() && std::find(problems_.begin(), problems_.end(), echoed) != problems_.end())
                continue;
            out.push_back(p);
        }
        return out;
    }

    // Every JSON file parses; every one that holds an object tree loads as a template.
    void Files() {
        std::vector<std::string> files;
        std::error_code ec;
        // Construction and stepping both take an error code, so a folder that cannot be listed
        // ends the loop and becomes a problem below instead of an exception.
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json")
                files.push_back(fs::relative(it->path(), root_, ec).generic_string());
        if (ec) Problem(root_.string() + ": cannot list the content (" + ec.message() + ")");
        // Directory order is up to the file system; sorting keeps the report the same from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            nlohmann::json doc;
            std::string text, error;
            if (!lark::ReadWholeFile(root_ / file, text)) {
                Problem(file + ": cannot open the file");
            } else if (!lark::TryParseJson(text, file, doc, &error)) {
                Problem(error);
            } else if (doc.is_object() && doc.contains("object")) {
                templates_.insert(file);
            } else {
                data_.insert(file);  // read by its own reader (the content lists, the menus' values)
            }
        }
        // Loading waits until both sets are complete, because a template may name a file that
        // sorts after it. The empty name is fine: these files were just read from the root, so the
        // messages that quote it are not expected.
        for (const std::string& file : templates_) Template(file, {});
    }

    // A template and, through its fields, every content file it names; null when it is broken.
    // A field may name a data file too (read by its own reader); the content lists name only
    // templates.
    const GameObject* Template(const std::string& _file, const std::string& _namedBy,
                               bool _mustBeTemplate = false) {
        // A file is loaded and walked once; later calls get the stored result, null included.
        if (auto it = checked_.find(_file); it != checked_.end()) return it->second;
        // The entry is made before any loading. The reference stays good while the recursion below
        // adds more entries, because inserting into a std::map does not move its elements.
        const GameObject*& tree = checked_[_file];
        if (data_.count(_file)) {
            if (_mustBeTemplate)
                Problem(_namedBy + ": names '" + _file + "', which is not a template ({ \"object\": ... })");
            return nullptr;
        }
        std::error_code ec;
        if (!fs::is_regular_file(root_ / _file, ec)) {
            Problem(_namedBy + ": names '" + _file + "', which does not exist");
            return nullptr;
        }
        if (!templates_.count(_file)) return nullptr;  // outside the content root, or malformed (said above)
        try {
            tree = &library_.Template(_file);
        } catch (const lark::ContentError& e) {
            Problem(e.what());
            return nullptr;
        }
        // The pointer is already stored, so templates that name each other in a ring find it in
        // checked_ and the recursion ends.
        Walk(*tree, _file);
        return tree;
    }

    void Walk(const GameObject& _object, const std::string& _file) {
        for (const auto& c : _object.components()) {
            // A new visitor for each component keeps its findings and record path apart from the
            // previous one's.
            References refs;
            // Only reads: the visitor hands every field back as it found it.
            const_cast<lark::Component&>(*c).Fields(refs);
            // Gives the prefix "file: object component." to which the field's path is added.
            const std::string where = _file + ": " + _object.FullName() + " " + c->TypeName() + ".";
            for (const auto& f : refs.files) Template(f.value, where + f.field);
            // Only a ScreenLabel's "key" is a text table key; a field of that name in another
            // component is ignored. Rows are taken from whichever component has them.
            if (std::string_view(c->TypeName()) == "ScreenLabel")
                for (const auto& k : refs.keys) labelKeys_.push_back({where + k.field, k.value});
            for (const auto& [field, row] : refs.rows) labelRows_.emplace_back(where + field, row);
        }
        for (const auto& child : _object.children()) Walk(*child, _file);
    }

    // The seasons, sketchbooks, levels and pencils, and what they name.
    void Tree() {
        const Larkmoor::ContentTree tree = Larkmoor::CheckContentTree(root_, problems_);
        for (const auto& season : tree.seasons) {
            for (const auto& book : season.sketchbookDefinitions)
                for (size_t l = 0; l < book.levelSegments.size(); ++l)
                    Level(book.levelSegments[l].path, book.sourceFile + ": /levels/" + std::to_string(l));
            // A season's menu art is optional: the card keeps its own art without it.
            std::error_code ec;
            if (!season.menuAnim.empty() && fs::exists(root_ / season.menuAnim, ec))
                Template(season.menuAnim, season.sourceFile + ": /menuAnim");
        }
        // The daily challenges' own list.
        try {
            const auto challenges =
                Larkmoor::LoadChallengeList(root_.string(), Larkmoor::DailyChallenges::DefaultLevelsFile);
            for (size_t l = 0; l < challenges.size(); ++l)
                Level(challenges[l].path, std::string(Larkmoor::DailyChallenges::DefaultLevelsFile) +
                                              ": /levels/" + std::to_string(l));
        } catch (const Larkmoor::ContentTreeError& e) {
            Problem(e.what());
        }
        for (size_t p = 0; p < tree.pencils.size(); ++p)
            if (!tree.pencils[p].templatePath.empty())
                Template(tree.pencils[p].templatePath,
                         tree.pencilsFile + ": /pencils/" + std::to_string(p) + "/template");
        for (int e = 0; e < Larkmoor::EnvironmentCount; ++e) {
            // Slots are indexed by the Environment's number, from 0 to EnvironmentCount - 1; an
            // empty slot names no art.
            const std::string& art = tree.characterArtAssignments[static_cast<size_t>(e)];
            if (!art.empty())
                Template(art,
                         tree.rootFile + ": /characterArtAssignments/" +
                             std::string(Larkmoor::EnvironmentName(static_cast<Larkmoor::Environment>(e))));
        }
    }

    void Level(const std::string& _file, const std::string& _namedBy) {
        const bool first = !checked_.count(_file);
        const GameObject* level = Template(_file, _namedBy, true);
        if (first && level && !HasComponent(*level, "LevelSegment"))
            Problem(_file + ": a level needs a LevelSegment component (named by " + _namedBy + ")");
    }

    // Looks at the object itself, then depth first through its children, and stops at the first
    // component whose type name matches exactly.
    static bool HasComponent(const GameObject& _object, std::string_view _type) {
        for (const auto& c : _object.components())
            if (_type == c->TypeName()) return true;
        for (const auto& child : _object.children())
            if (HasComponent(*child, _type)) return true;
        return false;
    }

    // The menus' designer values.
    void Screens() {
        // The results are not used here; what counts is whether loading throws. An error in the
        // style skips the layout, as both share one try.
        try {
            Larkmoor::MenuStyle::Load(root_.string());
            Larkmoor::MenuLayout::Load(root_.string());
        } catch (const lark::JsonError& e) {
            Problem(e.what());
        }
    }

    void Texts() {
        try {
            rows_ = Larkmoor::LoadLocTable(root_.string());
        } catch (const Larkmoor::LocTableError& e) {
            Problem(e.what());
            return;
        }
        // Stays false after a failed load, which makes Labels return at once instead of reporting
        // each label against an empty table.
        tableLoaded_ = true;
        for (Larkmoor::LocIDs id : Larkmoor::AllLocIDs())
            if (Larkmoor::ToRow(id) > static_cast<int>(rows_.size())) {
                Problem(Larkmoor::LocTableFile() + ": has " + std::to_string(rows_.size()) +
                        " rows, but the game shows row " + std::to_string(Larkmoor::ToRow(id)) + " (" +
                        std::string(Larkmoor::LocIDName(id)) + ")");
                // One message is enough: a table that is too short would otherwise be reported
                // again for each further id.
                break;
            }
    }

    // Labels name rows that the table has.
    void Labels() {
        if (!tableLoaded_) return;
        std::set<std::string> known;
        for (const auto& row : rows_) known.insert(row.key);
        for (const auto& k : labelKeys_)
            if (!known.count(k.value))
                Problem(k.field + ": no row of " + Larkmoor::LocTableFile() + " has the key '" + k.value +
                        "'");
        // The row count itself is a valid row: with 120 rows, 120 passes and 121 is reported. Row
        // 0 passes too, negative rows do not.
        for (const auto& [field, row] : labelRows_)
            if (row < 0 || row > static_cast<int>(rows_.size()))
                Problem(field + ": row " + std::to_string(row) + " is not in " + Larkmoor::LocTableFile() +
                        " (it has " + std::to_string(rows_.size()) + ")");
    }

    fs::path root_;
    lark::ContentLibrary& library_;
    std::set<std::string> templates_, data_;  // the JSON files below the root that parse
    // Null stands for a data file, a missing or broken one, or one whose loading has not finished.
    // The objects are not owned here.
    std::map<std::string, const GameObject*> checked_;
    std::vector<std::string> problems_;
    std::vector<References::Ref> labelKeys_;
    std::vector<std::pair<std::string, int>> labelRows_;
    std::vector<Larkmoor::LanguageStrings> rows_;
    bool tableLoaded_ = false;
};

}  // namespace

std::vector<std::string> CheckContent(const std::string& assetRoot) {
    // Each call starts with empty sets and lists, but the content library behind it is the global
    // one.
    return Checker(assetRoot).Run();
}

}  // namespace larkmoor_app
