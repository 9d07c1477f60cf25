/*
 * Walks the content lists from the root down, season to sketchbook to level, and gives each level
 * an address made of its positions. Challenge files found on disk get addresses too, by staging a
 * linked copy of the content with one more season at the end of its list. The listing comes first;
 * SelectLabLevels then filters its result by the target.
 */
#include "app/lab/LabLevels.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace larkmoor_app {

namespace fs = std::filesystem;

namespace {

nlohmann::json ReadList(const fs::path& _root, const std::string& _file) {
    std::ifstream f(_root / _file);
    if (!f) throw std::runtime_error(_file + ": cannot be read");
    // Parses without exceptions: broken JSON comes back as a discarded value, which the check
    // below turns into an error that names the file.
    nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error(_file + ": is not a JSON object");
    return j;
}

std::vector<std::string> Strings(const nlohmann::json& _j, const char* _key, const std::string& _file) {
    const auto it = _j.find(_key);
    if (it == _j.end() || !it->is_array()) throw std::runtime_error(_file + ": has no list '" + _key + "'");
    std::vector<std::string> out;
    for (const auto& v : *it) {
        if (!v.is_string())
            throw std::runtime_error(_file + ": '" + _key + "' holds something not a file name");
        out.push_back(v.get<std::string>());
    }
    return out;
}

std::string Stem(const std::string& _file) {
    return fs::path(_file).stem().string();
}

// A copy of the content root made of links, whose content list has one more season holding
// the challenge levels in one sketchbook.
std::string StageChallenges(const fs::path& _root, const nlohmann::json& _contentList,
                            const std::string& _season, const std::vector<std::string>& _levels,
                            const fs::path& _work) {
    const fs::path staged = _work / "content_with_challenges";
    fs::create_directories(staged / "content");
    // Link targets are made absolute because a relative one would be looked up from the staged
    // folder, not from where the lab was started. On POSIX this call makes the same link for a
    // plain file as for a folder.
    for (const auto& e : fs::directory_iterator(_root))
        if (e.path().filename() != "content")
            fs::create_directory_symlink(fs::absolute(e.path()), staged / e.path().filename());
    // The staged content folder is a real one, so that files can be added to it. content.json gets
    // no link because the changed list is written under that name, and writing through a link
    // would alter the source content.
    for (const auto& e : fs::directory_iterator(_root / "content"))
        if (e.path().filename() != "content.json") {
            if (e.is_directory())
                fs::create_directory_symlink(fs::absolute(e.path()),
                                             staged / "content" / e.path().filename());
            else
                fs::create_symlink(fs::absolute(e.path()), staged / "content" / e.path().filename());
        }
    // The first season serves as a template: everything but its sketchbooks is carried over.
    nlohmann::json season = ReadList(_root, _season);
    season["sketchbooks"] = nlohmann::json::array({"content/lab_challenges_book.json"});
    nlohmann::json book = {{"starsRequired", 0}, {"levels", _levels}};
    // The first sketchbook's look, so the staged one loads like any other.
    const std::string firstBook = Strings(ReadList(_root, _season), "sketchbooks", _season).at(0);
    const nlohmann::json look = ReadList(_root, firstBook);
    for (const auto& [key, value] : look.items())
        if (key != "levels" && key != "starsRequired") book[key] = value;
    nlohmann::json list = _contentList;
    list["seasons"].push_back("content/lab_challenges_season.json");
    std::ofstream(staged / "content" / "lab_challenges_season.json") << season.dump(2);
    std::ofstream(staged / "content" / "lab_challenges_book.json") << book.dump(2);
    std::ofstream(staged / "content" / "content.json") << list.dump(2);
    return staged.string();
}

}  // namespace

LabContent ListLabLevels(const std::string& _assets, const fs::path& _work) {
    const fs::path root(_assets);
    LabContent content{{}, _assets};
    const nlohmann::json list = ReadList(root, "content/content.json");
    const std::vector<std::string> seasons = Strings(list, "seasons", "content/content.json");
    for (size_t s = 0; s < seasons.size(); ++s) {
        const std::vector<std::string> books = Strings(ReadList(root, seasons[s]), "sketchbooks", seasons[s]);
        for (size_t b = 0; b < books.size(); ++b) {
            const std::vector<std::string> levels = Strings(ReadList(root, books[b]), "levels", books[b]);
            // Positions count from 0, so the third level of the second sketchbook in the first
            // season is 0:1:2.
            for (size_t l = 0; l < levels.size(); ++l)
                content.levels.push_back(
                    {std::to_string(s) + ":" + std::to_string(b) + ":" + std::to_string(l), Stem(levels[l]),
                     levels[l], static_cast<int>(s), static_cast<int>(b), static_cast<int>(l), false});
        }
    }
    std::vector<std::string> challenges;
    std::error_code ec;
    // With the error code, a missing challenges folder gives an empty loop instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(root / "levels" / "challenges", ec))
        if (e.path().extension() == ".json")
            challenges.push_back("levels/challenges/" + e.path().filename().string());
    if (challenges.empty() || seasons.empty()) return content;
    // Directory order is unspecified. Sorting before the staging keeps addresses steady between
    // runs and makes the staged book list the levels in the same order as they are numbered below.
    std::sort(challenges.begin(), challenges.end());
    content.assets = StageChallenges(root, list, seasons.front(), challenges, _work);
    // The staged season is appended, so its number equals the count of listed seasons: with two of
    // them, the first challenge is 2:0:0.
    const int s = static_cast<int>(seasons.size());
    for (size_t l = 0; l < challenges.size(); ++l)
        content.levels.push_back({std::to_string(s) + ":0:" + std::to_string(l),
                                  "challenge/" + Stem(challenges[l]), challenges[l], s, 0,
                                  static_cast<int>(l), true});
    return content;
}

std::vector<LabLevel> SelectLabLevels(const std::vector<LabLevel>& _levels, const std::string& _target) {
    if (_target == "all") return _levels;
    std::vector<LabLevel> chosen;
    // The colon added to the target makes the prefix end at a whole number: target 1 matches 1:0:3
    // but not 10:0:0.
    for (const LabLevel& l : _levels)
        if (l.address == _target || l.name == _target || l.address.rfind(_target + ":", 0) == 0)
            chosen.push_back(l);
    if (chosen.empty())
        throw std::runtime_error(
            "no level '" + _target +
            "' (give S:B:L from 0, a season S or sketchbook S:B, a level's file name, or all)");
    return chosen;
}

}  // namespace larkmoor_app
