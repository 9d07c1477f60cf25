/*
 * Drives the game binary through save import, a headless start and export, checking the stored
 * entries from outside. Each step is a separate process, so the data directory passed to every run
 * is the only thing that carries the save from one to the next, and the runs must keep their
 * order. One test follows old keys into their new form; the other checks that a rejected import
 * leaves the earlier save as it was.
 */
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped content whose first season is large enough to hold the old keys'
// positions (four sketchbooks of eight levels).
fs::path LargeSeasonAssets(const fs::path& dir) {
    fs::path assets = dir / "assets";
    fs::copy(LARKMOOR_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    // Edits the copied season in place, so its other fields stay as shipped and only the
    // sketchbook list is replaced.
    nlohmann::json season = ReadJson(assets / "content/seasons/season_0.json");
    season["sketchbooks"] = nlohmann::json::array();
    for (int b = 0; b < 4; ++b) {
        nlohmann::json book = {{"starsRequired", 0}, {"levels", nlohmann::json::array()}};
        for (int l = 0; l < 8; ++l) {
            const std::string level = "levels/big_" + std::to_string(b) + "_" + std::to_string(l) + ".json";
            fs::copy_file(assets / "levels/s0_b0_l0.json", assets / level);  // every level must exist
            book["levels"].push_back(level);
        }
        std::string rel = "content/sketchbooks/big_" + std::to_string(b) + ".json";
        std::ofstream(assets / rel) << book.dump(2);
        season["sketchbooks"].push_back(rel);
    }
    std::ofstream(assets / "content/seasons/season_0.json") << season.dump(2);
    return assets;
}

TEST(SaveBackup, OldLayoutKeysImportedFromABackupAreMigratedAtTheNextStart) {
    auto dir = FreshDir("migration");
    fs::path assets = LargeSeasonAssets(dir);
    std::string common =
        " --data-dir " + Quote((dir / "data").string()) + " --assets " + Quote(assets.string());
    // The old keys hold no season. Positions count from zero, so StarRating_3_7 is the eighth
    // level of the fourth sketchbook, the last one the enlarged season has, and it becomes
    // StarRating_0_3_7.
    nlohmann::json save = {{"format", "larkmoor-save"},
                           {"version", 1},
                           {"entries",
                            {{{"key", "StarRating_3_7"}, {"type", "int"}, {"value", 2}},
                             {{"key", "SketchbookUnlocked_1"}, {"type", "int"}, {"value", 1}},
                             {{"key", "TotalCoins"}, {"type", "int"}, {"value", 340}}}}};
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game reads it.
    std::ofstream(dir / "old.json") << save.dump(2);

    auto imported = RunApp("--import-save " + Quote((dir / "old.json").string()) + common);
    ASSERT_EQ(imported.exitCode, 0) << imported.output;

    auto run = RunApp("--headless --frames 2 --report " + Quote((dir / "report.json").string()) + common);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto core = ReadJson(dir / "report.json")["core"];
    EXPECT_EQ(core["coins"], 340);
    EXPECT_EQ(core["seasons"][0]["sketchbooks"][3]["levels"][7]["stars"], 2);
    EXPECT_EQ(core["seasons"][0]["sketchbooks"][1]["unlocked"], true);

    auto exported = RunApp("--export-save " + Quote((dir / "new.json").string()) + common);
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    std::map<std::string, nlohmann::json> keys;
    nlohmann::json backup = ReadJson(dir / "new.json");
    for (auto& e : backup["entries"]) keys[e["key"]] = e["value"];
    // Absence is checked with count because operator[] would insert the key. Below, a missing new
    // key reads as null and fails the comparison.
    EXPECT_EQ(keys.count("StarRating_3_7"), 0u);
    EXPECT_EQ(keys.count("SketchbookUnlocked_1"), 0u);
    EXPECT_EQ(keys["StarRating_0_3_7"], 2);
    EXPECT_EQ(keys["SketchbookUnlocked_0_1"], 1);
}

TEST(SaveBackup, ABadBackupChangesNothingAndNamesTheProblem) {
    auto dir = FreshDir("badimport");
    std::string common = " --data-dir " + Quote((dir / "data").string());
    nlohmann::json good = {{"format", "larkmoor-save"},
                           {"version", 1},
                           {"entries", {{{"key", "TotalCoins"}, {"type", "int"}, {"value", 75}}}}};
    std::ofstream(dir / "good.json") << good.dump();
    ASSERT_EQ(RunApp("--import-save " + Quote((dir / "good.json").string()) + common).exitCode, 0);
    // The valid entry comes first on purpose: an import that applied entries as it read them would
    // leave 1 coin instead of 75 before stopping at the text value.
    std::ofstream(dir / "bad.json")
        << R"({"format": "larkmoor-save", "version": 1, "entries": [ {"key": "TotalCoins", "type": "int", "value": 1}, {"key": "HintsAvailable", "type": "int", "value": "three"} ]})";
    auto bad = RunApp("--import-save " + Quote((dir / "bad.json").string()) + common);
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("bad.json"), std::string::npos) << bad.output;
    ASSERT_EQ(RunApp("--export-save " + Quote((dir / "after.json").string()) + common).exitCode, 0);
    auto after = ReadJson(dir / "after.json")["entries"];
    // A single entry shows that HintsAvailable was not stored either, and guards the index below.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["value"], 75);
}

}  // namespace
}  // namespace larkmoor_test
