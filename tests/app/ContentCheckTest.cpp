// The content checked up front, through the real binary: a copy of the shipped content with one
// broken file of each kind is named by `--check-content` and refused by the game at start-up,
// while the shipped content passes. A number too large for a double in a file of the player's
// data folder is named too, and the game starts without that file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/app/AppRunner.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that line ends and tabs stay byte for byte as stored; the edits and the
// expected line and column numbers depend on that. A file that can't be opened gives an empty
// string, which the search in the test then reports as text not found.
std::string Read(const fs::path& _file) {
    std::ifstream in(_file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One deliberate edit to one content file, with the message it must cause. `name` also becomes the
// test's name and part of its folder's name, so it must be unique and hold only letters, digits
// and underscores. `file` is relative to the assets folder.
struct Broken {
    const char* name;
    const char* file;
    std::string find, replace;  // the first occurrence in the file is replaced
    // Matched as a substring of the output of both runs, so it may be just the start of a message
    // where the rest doesn't matter.
    const char* named;          // what the problem says
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const Broken& _b, std::ostream* _os) {
    *_os << _b.name;
}

class BrokenContent : public testing::TestWithParam<Broken> {};

TEST_P(BrokenContent, IsNamedByTheCheckAndRefusedAtStart) {
    const Broken& b = GetParam();
    const fs::path dir = FreshDir(std::string("broken_") + b.name);
    const fs::path assets = dir / "assets";
    // The whole tree is copied so that the edited file is the only difference from the shipped
    // content, which itself stays untouched. The copy has no overwrite option and throws if a file
    // is already there, so the folder must start out empty.
    fs::copy(LARKMOOR_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    std::string text = Read(assets / b.file);
    const size_t at = text.find(b.find);
    // Has to stop the test here: `replace` at `npos` would throw. It also catches a content file
    // that was reworded so that the edit no longer applies.
    ASSERT_NE(at, std::string::npos) << b.file << " has no '" << b.find << "'";
    text.replace(at, b.find.size(), b.replace);
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the game is run.
    std::ofstream(assets / b.file, std::ios::binary | std::ios::trunc) << text;

    const AppRun check = RunApp("--check-content --assets " + Quote(assets.string()));
    EXPECT_EQ(check.exitCode, 1) << check.output;
    EXPECT_NE(check.output.find(b.named), std::string::npos) << check.output;
    // Exactly one problem: the edit must not set off follow-on reports. The leading colon and
    // space keep a count such as 11 from matching.
    EXPECT_NE(check.output.find(": 1 problem(s)"), std::string::npos) << check.output;

    // The frame limit ends the run by itself should the game start after all.
    const AppRun game =
        RunApp("--headless --frames 5 --assets " + Quote(assets.string()) + " --data-dir " +
               Quote((dir / "data").string()) + " --report " + Quote((dir / "r.json").string()));
    EXPECT_EQ(game.exitCode, 1) << game.output;
    EXPECT_NE(game.output.find(b.named), std::string::npos) << game.output;
    // A report here would mean that the game had run in spite of the broken content.
    EXPECT_FALSE(fs::exists(dir / "r.json"));
}

// Columns count from 1 and point at the offending token. In `effect_syntax`, two spaces, the
// quoted key, the colon, a space and the brace fill columns 1 to 13, so the stray comma is at
// 2:14. In `sketchbook_number_too_large` the number starts at column 20. Reindenting those content
// files therefore changes the expected text. List positions count from 0: `/levels/2` is the third
// level.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenContent,
    testing::Values(
        Broken{"level_number_too_large", "levels/s0_b0_l1.json", "\"position\": [", "\"position\": [1e400, ",
               "levels/s0_b0_l1.json:4:"},
        Broken{"level_unknown_component", "levels/s1_b0_l2.json", "\"components\": [",
               "\"components\": [ { \"type\": \"Trampoline\" },", "unknown component type 'Trampoline'"},
        Broken{"level_missing", "content/sketchbooks/s0_b1.json", "levels/s0_b1_l2.json", "levels/gone.json",
               "content/sketchbooks/s0_b1.json: /levels/2: names 'levels/gone.json', which does not exist"},
        Broken{"template_unknown_field", "templates/level_crate.json", "\"type\": \"Rigidbody2D\"",
               "\"type\": \"Rigidbody2D\", \"bouncyness\": 2",
               "templates/level_crate.json: /object/components/"},
        Broken{"effect_syntax", "characters/blood_splat.json", "\"object\": {", "\"object\": {,",
               "characters/blood_splat.json:2:14: syntax error"},
        Broken{"effect_wrong_type", "characters/death_puff.json", "\"burstCount\": 24",
               "\"burstCount\": \"lots\"",
               "characters/death_puff.json: /object/components/0/burstCount: expected a whole number"},
        Broken{"scene_names_a_missing_template", "scenes/main.json", "characters/player.json",
               "characters/nobody.json", "names 'characters/nobody.json', which does not exist"},
        Broken{"screen_wrong_type", "ui/hud.json", "\"active\": false", "\"active\": 3",
               "ui/hud.json: /object/active: expected true or false"},
        Broken{"screen_event_names_nobody", "ui/eor.json", "\"target\": \"eor\"", "\"target\": \"nobody\"",
               "ui/eor.json: /object/"},
        Broken{"label_key_not_in_the_table", "ui/hud.json", "\"key\": \"Level\"", "\"key\": \"NoSuchText\"",
               "no row of CSVs/Loc_Strings.tsv has the key 'NoSuchText'"},
        Broken{"menu_values_wrong_type", "ui/menu_screens.json", "\"whatsNewVersion\": 1",
               "\"whatsNewVersion\": \"one\"",
               "ui/menu_screens.json: /whatsNewVersion: expected a whole number"},
        Broken{"menu_style_number_too_large", "ui/menu_style.json", "\"paper\": \"#f3ead8\"",
               "\"paper\": \"#f3ead8\", \"outline\": 1e400", "ui/menu_style.json:2:34: number overflow"},
        Broken{"pencils_wrong_type", "content/pencils.json", "\"coinCost\": 0", "\"coinCost\": \"free\"",
               "content/pencils.json: /pencils/0/coinCost: expected a whole number"},
        Broken{"sketchbook_number_too_large", "content/sketchbooks/s0_b0.json", "\"starsRequired\": 0",
               "\"starsRequired\": 1e400", "content/sketchbooks/s0_b0.json:2:20: number overflow"},
        Broken{
            "text_table_short_row", "CSVs/Loc_Strings.tsv", "Confirm_Cancel\tCancel\t", "Confirm_Cancel\t",
            "Error parsing 'CSVs/Loc_Strings.tsv' line 5: Incorrect number of columns (has 12, expected 13"}),
    [](const testing::TestParamInfo<Broken>& _info) { return std::string(_info.param.name); });

// The baseline for the broken copies: a problem in the shipped content would add to their count of
// one.
TEST(ContentCheck, ShippedContentHasNoProblem) {
    const AppRun check = RunApp("--check-content");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find(": 0 problem(s)"), std::string::npos) << check.output;
}

TEST(ContentCheck, EmptyTextTableIsRefused) {
    const fs::path dir = FreshDir("empty_table");
    const fs::path assets = dir / "assets";
    fs::copy(LARKMOOR_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    // Blank lines only, so the file exists and isn't zero bytes long, yet holds no row.
    std::ofstream(assets / "CSVs/Loc_Strings.tsv", std::ios::trunc) << "\n\n";
    const AppRun check = RunApp("--check-content --assets " + Quote(assets.string()));
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.output.find("CSVs/Loc_Strings.tsv: the table has no rows"), std::string::npos)
        << check.output;
}

// Files of the data folder that hold a number too large for a double: each is named with its line
// and column, the game starts, and the file is set aside (or the import refused).
TEST(DataFolderNumbers, OverflowIsNamedAndTheGameStarts) {
    const fs::path dir = FreshDir("data_overflow");
    const fs::path data = dir / "data";
    // An output stream doesn't create folders; without this the three files below would silently
    // not be written.
    fs::create_directories(data);
    // The number starts at column 26: the brace, 22 characters of quoted key, the colon and a
    // space come before it.
    std::ofstream(data / "remote_settings.json") << "{\"JackpotStarsRequired\": 1e400}\n";
    // A negative overflow; the reported column, 16, is that of the minus sign.
    std::ofstream(data / "remote_settings.cache.json") << "{\"AdCoinsMax\": -1e999}\n";
    std::ofstream(data / "ads.json") << "{\"rewardedSeconds\": 1e400}\n";
    const AppRun run = RunApp("--headless --frames 5 --data-dir " + Quote(data.string()) + " --report " +
                              Quote((dir / "r.json").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("remote_settings.json:1:26: number overflow"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("remote_settings.cache.json:1:16: number overflow"), std::string::npos);
    EXPECT_NE(run.output.find("ads.json:1:21: number overflow"), std::string::npos);
    // A file set aside appears in the same folder under its full name plus `.bad`.
    EXPECT_TRUE(fs::exists(data / "remote_settings.json.bad"));
    EXPECT_TRUE(fs::exists(data / "remote_settings.cache.json.bad"));
    EXPECT_TRUE(fs::exists(dir / "r.json"));

    std::ofstream(dir / "save.json") << R"({"format": "larkmoor-save", "version": 1, "entries": [
  {"key": "TotalCoins", "type": "int", "value": 1e400}]})";
    const AppRun import = RunApp("--import-save " + Quote((dir / "save.json").string()) + " --data-dir " +
                                 Quote(data.string()));
    // Unlike the files in the data folder, which the game starts without, a bad save fails the
    // whole command.
    EXPECT_EQ(import.exitCode, 1);
    EXPECT_NE(import.output.find("save.json:2:49: number overflow"), std::string::npos) << import.output;
}

}  // namespace
}  // namespace larkmoor_test
