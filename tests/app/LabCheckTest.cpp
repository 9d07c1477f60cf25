// The level lab's check through the real binary: every shipped level passes, and copies of the content with
// one level spoilt fail on that level for the reason spoilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(LARKMOOR_SOURCE_DIR) / "assets";

struct ShippedLevel {
    std::string address;  // S:B:L as the lab numbers it
    std::string name;     // its file name without .json
};

// The levels the content lists, and the daily challenges as the lab numbers them (one more
// season of one sketchbook) when there are any.
std::vector<ShippedLevel> ShippedLevels() {
    std::vector<ShippedLevel> levels;
    const nlohmann::json content = ReadJson(kAssets / "content/content.json");
    size_t s = 0;
    for (const auto& season : content["seasons"]) {
        const nlohmann::json seasonList = ReadJson(kAssets / season.get<std::string>());
        size_t b = 0;
        for (const auto& book : seasonList["sketchbooks"]) {
            const nlohmann::json bookList = ReadJson(kAssets / book.get<std::string>());
            size_t l = 0;
            for (const auto& level : bookList["levels"])
                levels.push_back({std::to_string(s) + ":" + std::to_string(b) + ":" + std::to_string(l++),
                                  fs::path(level.get<std::string>()).stem().string()});
            ++b;
        }
        ++s;
    }
    std::vector<fs::path> challenges;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kAssets / "levels/challenges", ec))
        if (e.path().extension() == ".json") challenges.push_back(e.path());
    std::sort(challenges.begin(), challenges.end());
    for (size_t l = 0; l < challenges.size(); ++l)
        levels.push_back(
            {std::to_string(s) + ":0:" + std::to_string(l), "challenge_" + challenges[l].stem().string()});
    return levels;
}

// Each level its own case, so that each stays short on a small machine.
class LabCheckShipped : public ::testing::TestWithParam<ShippedLevel> {};

TEST_P(LabCheckShipped, PassesTheLevel) {
    const ShippedLevel& level = GetParam();
    const AppRun run = RunApp("--lab check " + level.address);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The level was looked at, and it passed.
    EXPECT_EQ(run.output.rfind(level.address + " ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find(" ok: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("lab check: 1 level(s), 0 failed"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Levels, LabCheckShipped, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<ShippedLevel>& _info) {
                             std::string name = _info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A level of a copy of the content spoilt in one way, and what the check must then say.
struct Spoilt {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;  // edits s0_b0_l0's object
    const char* failure;                         // in the level's line
};

nlohmann::json* Child(nlohmann::json& _object, const std::string& _name) {
    for (auto& c : _object["children"])
        if (c.value("name", std::string()) == _name) return &c;
    return nullptr;
}

nlohmann::json& Segment(nlohmann::json& _object) {
    for (auto& c : _object["components"])
        if (c.value("type", std::string()) == "LevelSegment") return c;
    throw std::runtime_error("the level has no LevelSegment: fix the fixture");
}

class LabCheckSpoilt : public ::testing::TestWithParam<Spoilt> {};

TEST_P(LabCheckSpoilt, FailsOnThatLevel) {
    const fs::path dir = FreshDir(std::string("lab_") + GetParam().name);
    // The copy of the content is as big as the shipped one: gone again however the case ends.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> cleanup(&dir, [](const fs::path* _dir) {
        std::error_code ec;
        fs::remove_all(*_dir, ec);
    });
    const fs::path assets = dir / "assets";
    fs::copy(kAssets, assets, fs::copy_options::recursive);
    const fs::path file = assets / "levels/s0_b0_l0.json";
    nlohmann::json level = ReadJson(file);
    ASSERT_NE(Child(level["object"], "Goal"), nullptr) << "the level's goal is gone: fix the fixture";
    GetParam().spoil(level["object"]);
    std::ofstream(file) << level.dump(2);

    const AppRun run = RunApp("--lab check 0:0:0 --assets " + Quote(assets.string()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const size_t line = run.output.find("0:0:0 s0_b0_l0 FAIL");
    ASSERT_NE(line, std::string::npos) << run.output;
    const std::string text = run.output.substr(line, run.output.find('\n', line) - line);
    EXPECT_NE(text.find(GetParam().failure), std::string::npos) << text;
    EXPECT_NE(run.output.find("lab check: 1 level(s), 1 failed"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Content, LabCheckSpoilt,
    ::testing::Values(
        // Three stars asked for less lead than the hint takes.
        Spoilt{"three_stars_out_of_reach", [](nlohmann::json& _o) { Segment(_o)["leadFor3Stars"] = 0.5; },
               "(a) the hint won"},
        // The live rail gone from the pit and the blocked countdown off: left
        // alone, the character stands in the pit for good and never fails.
        Spoilt{"nothing_to_fail_by",
               [](nlohmann::json& _o) {
                   ASSERT_NE(Child(_o, "ThirdRail"), nullptr) << "fix the fixture";
                   auto& children = _o["children"];
                   children.erase(std::find(children.begin(), children.end(), *Child(_o, "ThirdRail")));
                   Segment(_o)["noDeathCountdown"] = true;
               },
               "(c) unprotected"},
        // The goal beside the start on the same ledge: any stroke wins.
        Spoilt{"goal_at_the_start",
               [](nlohmann::json& _o) {
                   (*Child(_o, "Goal"))["position"] = {-2.4, -1.65};
               },
               "(b) a short stroke"},
        // The goal far out to the right, where no phone shows it.
        Spoilt{"goal_off_the_view",
               [](nlohmann::json& _o) {
                   (*Child(_o, "Goal"))["position"] = {6.5, -1.65};
               },
               "(d) tall phone"}),
    [](const ::testing::TestParamInfo<Spoilt>& _info) { return std::string(_info.param.name); });

}  // namespace
}  // namespace larkmoor_test
