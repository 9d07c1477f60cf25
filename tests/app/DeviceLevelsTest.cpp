// The levels built around moving and reactive devices, played through the real game binary
// with lines a player might draw besides the hint: a throw-away line or a tempting wrong one
// ends in the level's own hazard, never in a win, and a sound line of the player's own wins.
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

struct DeviceCase {
    const char* name;
    const char* address;
    std::vector<WorldPoint> stroke;
    // What ends the run: the name the report gives the killer (a prefix of it; "blocked" for
    // the countdown of a character that cannot go on), or "" when the line wins.
    const char* killer;
};

std::string CaseName(const ::testing::TestParamInfo<DeviceCase>& _info) {
    return _info.param.name;
}

class DeviceLevel : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceLevel, EndsAsTheLineDeserves) {
    const DeviceCase& c = GetParam();
    PointerScript script;
    script.Drag(60, c.stroke);
    const nlohmann::json level =
        PlayLevelReport(std::string("device_") + c.name, c.address, script.Text(), 900)["level"];
    ExpectLevelEndedAs(level, c.killer);
}

// High up where nothing happens, on the side away from the character's start.
const std::vector<WorldPoint> kHighLeft{{-3.0f, 3.5f}, {-2.1f, 3.5f}};
const std::vector<WorldPoint> kHighRight{{2.4f, 3.5f}, {3.2f, 3.5f}};

INSTANTIATE_TEST_SUITE_P(
    Shipped, DeviceLevel,
    ::testing::Values(
        // The button and the gate: a line dropped on the button opens it; elsewhere the gate
        // stays shut and the character waits in front of it.
        DeviceCase{"gate_throw_away", "1:2:0", kHighLeft, "blocked"},
        DeviceCase{"gate_a_line_on_the_button", "1:2:0", {{0.2f, 1.8f}, {0.6f, 1.8f}}, ""},
        DeviceCase{"gate_a_line_on_the_floor", "1:2:0", {{-1.5f, -1.1f}, {-0.5f, -1.1f}}, "blocked"},
        // The crusher that stops at a line: only a line held by both beams stops it.
        DeviceCase{"crusher_throw_away", "1:2:1", kHighLeft, "Crusher"},
        DeviceCase{"crusher_a_loose_line", "1:2:1", {{0.2f, 0.3f}, {1.0f, 0.3f}}, "Crusher"},
        DeviceCase{"crusher_one_beam", "1:2:1", {{-0.65f, 0.53f}, {0.5f, 0.53f}}, "Crusher"},
        DeviceCase{"crusher_a_slanted_line", "1:2:1", {{-0.6f, 0.7f}, {1.8f, 0.5f}}, ""},
        // The piston pushes through lines: a flat bridge over the pit does not hold it back.
        DeviceCase{"piston_throw_away", "1:2:2", kHighRight, "Spikes"},
        DeviceCase{"piston_a_flat_bridge", "1:2:2", {{-1.6f, 0.6f}, {1.95f, 0.6f}}, "Piston"},
        // The cracked planks give way under the character and under a loose line.
        DeviceCase{"planks_throw_away", "1:2:3", kHighRight, "Spikes"},
        DeviceCase{"planks_a_line_kicked_along", "1:2:3", {{-1.6f, -1.0f}, {-1.2f, -1.0f}}, "Spikes"},
        DeviceCase{"planks_half_a_bridge", "1:2:3", {{-1.4f, -1.12f}, {0.0f, -1.12f}}, "Spikes"},
        DeviceCase{"planks_an_arch", "1:2:3", {{-1.5f, -1.18f}, {0.0f, -0.9f}, {1.5f, -1.18f}}, ""},
        // The claw drops on what it sees below; a line between the brackets hides the character.
        DeviceCase{"claw_throw_away", "1:2:4", kHighLeft, "Claw"},
        DeviceCase{"claw_a_line_falling_through", "1:2:4", {{0.2f, 0.6f}, {1.0f, 0.6f}}, "Claw"},
        DeviceCase{"claw_a_line_dropped_on_the_brackets", "1:2:4", {{0.0f, 1.5f}, {1.2f, 1.5f}}, ""},
        // The bumper turns the character back over the pit it has just crossed.
        DeviceCase{"bumper_throw_away", "1:2:5", kHighLeft, "Spikes"},
        // The plate opens the hatch over the character's head: a roof from the bracket saves it.
        DeviceCase{"boulder_throw_away", "1:2:6", kHighLeft, "Boulder"},
        DeviceCase{"boulder_a_line_on_the_plate", "1:2:6", {{-1.0f, -1.0f}, {-0.2f, -1.0f}}, "Boulder"},
        DeviceCase{"boulder_a_roof", "1:2:6", {{1.55f, 1.6f}, {-0.2f, 1.6f}}, ""}),
    CaseName);

}  // namespace
}  // namespace larkmoor_test
