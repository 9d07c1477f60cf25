// The third sketchbook of the third season (floors that give way, gates and machines that come
// down), played through the real game binary with lines of our own rather than the hint: a
// throw-away line loses to the level's hazard, the right idea done badly loses too, and a
// protecting line unlike the hint wins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

// Where the content lists a level file, as S:B:L ("" when it does not): the sketchbook's place
// in its season is the season list's to choose.
std::string AddressOf(const std::string& _levelFile) {
    const fs::path assets = fs::path(LARKMOOR_SOURCE_DIR) / "assets";
    const nlohmann::json content = ReadJson(assets / "content/content.json");
    for (size_t s = 0; s < content["seasons"].size(); ++s) {
        const nlohmann::json season = ReadJson(assets / content["seasons"][s].get<std::string>());
        for (size_t b = 0; b < season["sketchbooks"].size(); ++b) {
            const nlohmann::json book = ReadJson(assets / season["sketchbooks"][b].get<std::string>());
            for (size_t l = 0; l < book["levels"].size(); ++l)
                if (book["levels"][l] == _levelFile)
                    return std::to_string(s) + ":" + std::to_string(b) + ":" + std::to_string(l);
        }
    }
    return "";
}

struct BookCase {
    const char* name;
    int level;  // in this sketchbook
    std::vector<WorldPoint> stroke;
    const char* killer;  // what ends the run (a prefix of its name); empty when the line wins
};

std::string CaseName(const ::testing::TestParamInfo<BookCase>& _info) {
    return _info.param.name;
}

class FloorsAndMachines : public ::testing::TestWithParam<BookCase> {};

TEST_P(FloorsAndMachines, EndsAsTheLineDeserves) {
    const BookCase& c = GetParam();
    PointerScript script;
    script.Drag(100, c.stroke);
    const std::string file = "levels/s2_b2_l" + std::to_string(c.level) + ".json";
    const std::string address = AddressOf(file);
    ASSERT_FALSE(address.empty()) << "the content does not list " << file;
    const nlohmann::json report =
        PlayLevelReport(std::string("floors_") + c.name, address, script.Text(), 900);
    ASSERT_EQ(report["level"]["template"], file) << address << " entered another level";
    ExpectLevelEndedAs(report["level"], c.killer);
}

// Lines high up at either edge: they start the level, fall well away from the action and
// protect nothing.
const std::vector<WorldPoint> kLeftEdge{{-3.6f, 5.5f}, {-3.0f, 5.5f}};
const std::vector<WorldPoint> kRightEdge{{3.0f, 5.5f}, {3.5f, 5.5f}};

INSTANTIATE_TEST_SUITE_P(
    Levels, FloorsAndMachines,
    ::testing::Values(
        // The board gives way under the character; a plank that stops short of the far end of
        // the spikes lets it walk off onto them, a ramp under the walkway carries it past.
        BookCase{"board_unprotected", 0, kRightEdge, "Spikes"},
        BookCase{"board_short_plank", 0, {{-1.0f, -0.82f}, {0.2f, -0.82f}}, "Spikes"},
        BookCase{"board_own_ramp", 0, {{-1.5f, -0.3f}, {0.9f, -1.0f}}, ""},
        // The crate waits on the ice over the hole; a line under the pane only cracks it as it
        // falls past, a line poked in from the side and left lying on it breaks it.
        BookCase{"ice_unprotected", 1, kRightEdge, "Water"},
        BookCase{"ice_line_under_the_pane", 1, {{-0.8f, 0.9f}, {-0.3f, 0.9f}}, "Water"},
        BookCase{"ice_own_poke_from_the_side", 1, {{1.45f, 1.5f}, {1.2f, 1.15f}}, ""},
        // The piston's head is deadly; a plank shorter than the head leaves it bare under the
        // character's feet, a plank dropped from above onto it carries the character up.
        BookCase{"piston_unprotected", 2, kLeftEdge, "Piston"},
        BookCase{"piston_short_plank", 2, {{-0.3f, -0.3f}, {0.4f, -0.3f}}, "Piston"},
        BookCase{"piston_own_dropped_plank", 2, {{-0.6f, 0.5f}, {0.8f, 0.5f}}, ""},
        // Two presses out of step: a stop under the first only leaves the second.
        BookCase{"presses_unprotected", 3, kRightEdge, "PressA"},
        BookCase{"presses_stop_under_one", 3, {{-2.05f, -0.05f}, {-0.6f, -0.05f}}, "PressB"},
        BookCase{"presses_own_rising_stop", 3, {{-2.05f, -0.05f}, {0.6f, 0.3f}}, ""},
        // Only the rock presses the plate: a line on it leaves the gate shut, a line dropped
        // onto the ice beside the rock lets the rock fall on the plate.
        BookCase{"rock_unprotected", 4, kRightEdge, "Gate"},
        BookCase{"rock_line_on_the_plate", 4, {{-0.3f, 1.2f}, {0.3f, 1.2f}}, "Gate"},
        BookCase{"rock_own_dropped_line", 4, {{0.5f, 3.3f}, {0.9f, 3.3f}}, ""},
        // The shutter stays shut without a line on its button; a line on the button alone
        // lets the stamp come down, one sticking out under the stamp holds it.
        BookCase{"stamp_unprotected", 5, kLeftEdge, "Shutter"},
        BookCase{"stamp_line_on_the_button_only", 5, {{0.0f, 0.45f}, {0.9f, 0.45f}}, "Stamp"},
        BookCase{"stamp_own_longer_line", 5, {{-0.2f, 0.5f}, {1.5f, 0.5f}}, ""},
        // A plank on the perch short of the press stops the crusher only; a plank tilted
        // across the perch reaches under both.
        BookCase{"perch_unprotected", 6, kRightEdge, "Crusher"},
        BookCase{"perch_plank_short_of_the_press", 6, {{-0.9f, 0.15f}, {0.3f, 0.15f}}, "Press"},
        BookCase{"perch_own_tilted_plank", 6, {{-1.0f, 0.3f}, {0.8f, 0.1f}}, ""}),
    CaseName);

}  // namespace
}  // namespace larkmoor_test
