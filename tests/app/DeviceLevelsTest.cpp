// The levels built around moving and reactive devices, played through the real game binary
// with lines a player might draw besides the hint: a throw-away line or a tempting wrong one
// ends in the level's own hazard, never in a win, and a sound line of the player's own wins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

namespace fs = std::filesystem;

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
        // stays shut and the character walks into its live face.
        DeviceCase{"gate_throw_away", "1:2:0", kHighLeft, "LiveFace"},
        DeviceCase{"gate_a_line_on_the_button", "1:2:0", {{0.2f, 1.8f}, {0.6f, 1.8f}}, ""},
        DeviceCase{"gate_a_line_on_the_floor", "1:2:0", {{-1.5f, -1.1f}, {-0.5f, -1.1f}}, "LiveFace"},
        // The crusher that stops at a line: only a line held by both beams stops it.
        DeviceCase{"crusher_throw_away", "1:2:1", kHighLeft, "Crusher"},
        DeviceCase{"crusher_a_loose_line", "1:2:1", {{0.2f, 0.3f}, {1.0f, 0.3f}}, "Crusher"},
        DeviceCase{"crusher_one_beam", "1:2:1", {{-0.65f, 0.53f}, {0.5f, 0.53f}}, "Crusher"},
        DeviceCase{"crusher_a_slanted_line", "1:2:1", {{-0.6f, 0.7f}, {1.8f, 0.5f}}, ""},
        // The piston pushes through lines: a flat bridge over the pit does not hold it back.
        DeviceCase{"piston_throw_away", "1:2:2", kHighRight, "Spikes"},
        DeviceCase{"piston_a_flat_bridge", "1:2:2", {{-1.6f, 0.6f}, {1.95f, 0.6f}}, "Piston"},
        // The cracked planks give way under the character and under a loose line. A short line
        // kicked along goes down with them, and the character lands on it among the spikes with
        // no way up the pit's sides.
        DeviceCase{"planks_throw_away", "1:2:3", kHighRight, "Spikes"},
        DeviceCase{"planks_a_line_kicked_along", "1:2:3", {{-1.6f, -1.0f}, {-1.2f, -1.0f}}, "blocked"},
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
        DeviceCase{"boulder_a_roof", "1:2:6", {{1.55f, 1.6f}, {-0.2f, 1.6f}}, ""},
        // Thin ice over the water: the character and loose lines break it alike.
        DeviceCase{"ice_throw_away", "1:3:0", kHighLeft, "Water"},
        DeviceCase{"ice_a_line_kicked_along", "1:3:0", {{-1.8f, -1.0f}, {-1.4f, -1.0f}}, "Water"},
        DeviceCase{"ice_a_line_resting_on_the_curbs", "1:3:0", {{-1.6f, -0.95f}, {1.6f, -0.95f}}, ""},
        // A line slid down the chute presses the button that lifts the portcullis.
        DeviceCase{"portcullis_throw_away", "1:3:1", kHighLeft, "Portcullis"},
        DeviceCase{"portcullis_a_line_on_the_roof", "1:3:1", {{0.5f, 2.4f}, {0.9f, 2.4f}}, "Portcullis"},
        DeviceCase{"portcullis_a_line_down_the_chute", "1:3:1", {{-1.0f, 2.3f}, {-0.6f, 2.1f}}, ""},
        // The drawbridge comes down only for the button: a bridge of the player's own drawn
        // through it still standing is thrown off into the moat, and the character walks down it
        // onto the stakes.
        DeviceCase{"drawbridge_throw_away", "1:3:2", kHighLeft, "Stakes"},
        DeviceCase{"drawbridge_a_bridge_of_its_own", "1:3:2", {{-0.5f, -1.15f}, {1.4f, -1.15f}}, "Stakes"},
        // The button slides a shield under the claw.
        DeviceCase{"shield_throw_away", "1:3:3", kHighLeft, "Claw"},
        DeviceCase{"shield_a_line_below_the_claw", "1:3:3", {{-0.5f, 0.3f}, {1.0f, 0.9f}}, "Claw"},
        DeviceCase{"bumper_outdoors_throw_away", "1:3:4", kHighLeft, "Thorns"},
        DeviceCase{"bumper_outdoors_half_a_bridge", "1:3:4", {{-2.8f, -1.12f}, {-1.6f, -1.12f}}, "Thorns"},
        // The hatch drops a rock that shatters the glass walkway unless a line catches it.
        DeviceCase{"glass_throw_away", "1:3:5", kHighLeft, "Rock"},
        DeviceCase{"glass_a_loose_line", "1:3:5", {{-0.6f, 2.0f}, {0.6f, 2.0f}}, "Rock"},
        DeviceCase{"glass_a_slide_from_the_bracket", "1:3:5", {{-0.85f, 1.78f}, {0.4f, 1.2f}}, ""},
        // The lift carries the character up to a gap it must have bridged.
        DeviceCase{"lift_throw_away", "1:3:6", kHighLeft, "Spikes"},
        DeviceCase{"lift_a_line_over_the_spikes", "1:3:6", {{1.3f, -0.7f}, {1.8f, -0.7f}}, "Spikes"},
        DeviceCase{"lift_a_bridge_a_little_low", "1:3:6", {{2.0f, 1.05f}, {0.9f, 0.95f}}, ""}),
    CaseName);

// The gate's button held down by a drawn line, then the line rubbed out with the eraser: the
// button lets go once the gate has stood open for its cooldown, and the gate comes down again
// in front of the character, its live face towards it.
TEST(DeviceLevelEraser, ErasingTheLineOnTheButtonShutsTheGateAgain) {
    PointerScript script;
    script.Drag(60, {{0.2f, 1.8f}, {0.6f, 1.8f}});
    std::string text = script.Text() + "140 down 0 158 735\n142 up 0 158 735\n";  // the eraser
    PointerScript rub;
    rub.Drag(150, {{-0.1f, 1.12f}, {0.95f, 1.12f}});
    text += rub.Text();
    auto play = [&](const std::string& _name, int _frames) {
        const fs::path dir = FreshDir(_name);
        std::ofstream(dir / "script.txt") << text;
        const AppRun run =
            RunApp("--headless --level 1:2:0 --frames " + std::to_string(_frames) + " --input " +
                   Quote((dir / "script.txt").string()) + " --data-dir " + Quote((dir / "data").string()) +
                   " --report " + Quote((dir / "report.json").string()));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadJson(dir / "report.json")["level"];
    };
    auto object = [](const nlohmann::json& _level, const std::string& _name) {
        for (const auto& o : _level["objects"])
            if (o["name"] == _name) return o;
        return nlohmann::json();
    };

    const nlohmann::json held = play("eraser_before", 130);
    EXPECT_EQ(object(held, "Button")["state"], "pressed");
    EXPECT_GT(object(held, "Gate")["position"].get<float>(), 0.5f) << "the gate did not rise";

    const nlohmann::json erased = play("eraser_after", 225);
    EXPECT_TRUE(erased["lines"].empty()) << "the eraser left the line";
    EXPECT_EQ(object(erased, "Button")["state"], "released");
    EXPECT_EQ(object(erased, "Gate")["position"].get<float>(), 0.0f) << "the gate did not come down";
    EXPECT_EQ(object(erased, "Gate")["state"], "stopped");
    EXPECT_LT(erased["character"]["position"][0].get<float>(), 1.6f) << "the character got past the gate";
    EXPECT_EQ(erased["deaths"], 0);

    // The shut gate's live face is what the character then walks into.
    const nlohmann::json met = play("eraser_met", 300);
    EXPECT_EQ(met["deaths"], 1);
    EXPECT_EQ(met["lastDeath"], "LiveFace");
}

}  // namespace
}  // namespace larkmoor_test
