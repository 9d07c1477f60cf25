// The fireworks, rope, chain and wind levels through the real game binary, played with lines of
// our own rather than the hint: a line that protects nothing, or protects badly, loses to the
// level's hazard (not to the countdown or a falling line), a protecting line unlike the hint
// still wins, and a cannon level replayed with the same seed and input reports the same twice.
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

struct LineCase {
    const char* name;
    const char* address;
    std::vector<WorldPoint> stroke;
    const char* killer;  // what kills the character (a prefix of its name); empty when the line wins
};
std::string CaseName(const ::testing::TestParamInfo<LineCase>& _info) {
    return _info.param.name;
}

class HazardLevel : public ::testing::TestWithParam<LineCase> {};

TEST_P(HazardLevel, EndsAsTheLineDeserves) {
    const LineCase& c = GetParam();
    PointerScript script;
    script.Drag(100, c.stroke);
    ExpectLevelEndedAs(
        PlayLevelReport(std::string("hazard_") + c.name, c.address, script.Text(), 800)["level"], c.killer);
}

// Lines high up at either edge: they start the level, fall well away from the character and
// protect nothing.
const std::vector<WorldPoint> kLeftEdge{{-3.6f, 5.5f}, {-3.0f, 5.5f}};
const std::vector<WorldPoint> kRightEdge{{3.0f, 5.5f}, {3.5f, 5.5f}};

INSTANTIATE_TEST_SUITE_P(Unprotected, HazardLevel,
                         ::testing::Values(LineCase{"s0_b2_l0", "0:2:0", kLeftEdge, "Rocket"},
                                           LineCase{"s0_b2_l1", "0:2:1", kRightEdge, "Rocket"},
                                           LineCase{"s0_b2_l2", "0:2:2", kLeftEdge, "Embers"},
                                           LineCase{"s0_b2_l3", "0:2:3", kLeftEdge, "SpikedBall"},
                                           LineCase{"s0_b2_l4", "0:2:4", kRightEdge, "Mace"},
                                           LineCase{"s0_b2_l5", "0:2:5", kLeftEdge, "Rocket"},
                                           LineCase{"s0_b3_l0", "0:3:0", kLeftEdge, "IceBall"},
                                           LineCase{"s0_b3_l1", "0:3:1", kRightEdge, "Rocket"},
                                           LineCase{"s0_b3_l2", "0:3:2", kLeftEdge, "Swing"},
                                           LineCase{"s0_b3_l3", "0:3:3", kRightEdge, "WreckingBall"},
                                           LineCase{"s0_b3_l4", "0:3:4", kLeftEdge, "Icicle"},
                                           LineCase{"s0_b3_l5", "0:3:5", kRightEdge, "Spikes"}),
                         CaseName);

// The right idea, not done well enough.
INSTANTIATE_TEST_SUITE_P(
    NearMisses, HazardLevel,
    ::testing::Values(
        // A bridge over the crater not bolted to its rim: the updraught throws it off.
        LineCase{"loose_bridge", "0:3:5", {{-1.5f, -1.0f}, {1.3f, -1.0f}}, "Spikes"},
        // A shield over half the downdraught: the rockets still bend down onto the path.
        LineCase{"half_a_shield", "0:3:1", {{2.25f, 3.17f}, {1.0f, 3.17f}}, "Rocket"},
        // A wall too short to reach the tyre's middle: it slips underneath.
        LineCase{"short_wall", "0:3:2", {{2.82f, 1.74f}, {2.82f, 1.0f}}, "Swing"},
        // A loose board standing in the gust: it is blown into the ball and shoves it off.
        LineCase{"loose_board", "0:3:0", {{2.5f, 2.2f}, {2.5f, 1.55f}}, "IceBall"}),
    CaseName);

// Each level is won by a protecting line other than its hint.
INSTANTIATE_TEST_SUITE_P(OwnLines, HazardLevel,
                         ::testing::Values(
                             // A flat roof from the sign instead of the rising one.
                             LineCase{"s0_b2_l0", "0:2:0", {{0.45f, 0.55f}, {2.0f, 0.55f}}, ""},
                             // A loose wall standing on the ground instead of one hung from the awning.
                             LineCase{"s0_b2_l1", "0:2:1", {{-2.0f, -0.2f}, {-2.0f, -1.15f}}, ""},
                             // A steeper ricochet off the rafter.
                             LineCase{"s0_b2_l2", "0:2:2", {{2.5f, 3.7f}, {3.4f, 2.8f}}, ""},
                             // A slanted stop beside the ball.
                             LineCase{"s0_b2_l3", "0:2:3", {{-2.75f, 1.7f}, {-2.9f, 0.9f}}, ""},
                             // A flat shelf from the corbel.
                             LineCase{"s0_b2_l4", "0:2:4", {{-3.1f, 1.7f}, {-1.0f, 1.7f}}, ""},
                             // A roof sloping up to the right.
                             LineCase{"s0_b2_l5", "0:2:5", {{-2.2f, 0.5f}, {1.8f, 0.6f}}, ""},
                             // A slanted shield from the hook.
                             LineCase{"s0_b3_l0", "0:3:0", {{2.75f, 2.55f}, {2.3f, 1.6f}}, ""},
                             // The whole downdraught covered.
                             LineCase{"s0_b3_l1", "0:3:1", {{2.25f, 3.17f}, {-0.6f, 3.17f}}, ""},
                             // A wall leaning in under the tyre.
                             LineCase{"s0_b3_l2", "0:3:2", {{2.82f, 1.74f}, {3.0f, 0.7f}}, ""},
                             // A long sloping shelf past the wrecking ball.
                             LineCase{"s0_b3_l3", "0:3:3", {{2.93f, 1.85f}, {1.5f, 2.2f}}, ""},
                             // A wall the rockets bounce back from.
                             LineCase{"s0_b3_l4", "0:3:4", {{0.12f, 2.4f}, {0.12f, 1.2f}}, ""},
                             // A longer bolted bridge.
                             LineCase{"s0_b3_l5", "0:3:5", {{-1.3f, -1.3f}, {1.2f, -1.15f}}, ""}),
                         CaseName);

// The workshop sketchbook of the third season: crates, glass, a claw, kegs and a press.
INSTANTIATE_TEST_SUITE_P(
    Workshop, HazardLevel,
    ::testing::Values(
        // Nothing between the hatch and the path: the rock lands on the character.
        LineCase{"s2_b0_l0_unprotected", "2:0:0", kLeftEdge, "Rock"},
        // A shelf that catches the rock leaves the crate standing in the way.
        LineCase{"s2_b0_l0_shelf", "2:0:0", {{-1.6f, 1.7f}, {0.0f, 1.7f}}, "blocked"},
        LineCase{"s2_b0_l0_own_ramp", "2:0:0", {{-1.6f, 1.7f}, {-0.3f, 0.7f}}, ""},
        // The glass canopy breaks under the icicles; so does half a roof.
        LineCase{"s2_b0_l1_unprotected", "2:0:1", kLeftEdge, "Icicle"},
        LineCase{"s2_b0_l1_half_roof", "2:0:1", {{-2.2f, 2.25f}, {-0.6f, 2.1f}}, "Icicle"},
        LineCase{"s2_b0_l1_own_roof", "2:0:1", {{-2.25f, 2.2f}, {1.3f, 2.3f}}, ""},
        // The claw sees the character; a lean-to that stops short still shows it.
        LineCase{"s2_b0_l2_unprotected", "2:0:2", kRightEdge, "Claw"},
        LineCase{"s2_b0_l2_short_lean_to", "2:0:2", {{-0.45f, 0.75f}, {0.3f, 0.6f}}, "Claw"},
        LineCase{"s2_b0_l2_own_roof", "2:0:2", {{-0.45f, 0.75f}, {1.5f, 0.75f}}, ""},
        // The rock off the rampart smashes the crate bridge; a stop too short lets it by.
        LineCase{"s2_b0_l3_unprotected", "2:0:3", kRightEdge, "Rock"},
        LineCase{"s2_b0_l3_short_stop", "2:0:3", {{0.75f, 2.7f}, {0.95f, 2.55f}}, "Rock"},
        LineCase{"s2_b0_l3_own_shallow_stop", "2:0:3", {{0.75f, 2.7f}, {1.6f, 2.25f}}, ""},
        // The rocket passes over and the crate stack stays; a mirror too steep throws it back.
        LineCase{"s2_b0_l4_unprotected", "2:0:4", kRightEdge, "blocked"},
        LineCase{"s2_b0_l4_steep_mirror", "2:0:4", {{0.7f, 2.45f}, {1.2f, 1.6f}}, "blocked"},
        LineCase{"s2_b0_l4_own_mirror", "2:0:4", {{0.7f, 2.6f}, {1.8f, 1.8f}}, ""},
        // The press comes down on the crates; a stub that does not reach under it stops nothing.
        LineCase{"s2_b0_l5_unprotected", "2:0:5", kRightEdge, "Press"},
        LineCase{"s2_b0_l5_stub_short_of_the_press", "2:0:5", {{-1.95f, 1.1f}, {-1.65f, 1.1f}}, "Press"},
        LineCase{"s2_b0_l5_own_span", "2:0:5", {{0.15f, 1.1f}, {-1.2f, 1.1f}}, ""},
        // A rocket sets the keg off and the ball swings down; a cover too short lets one through.
        LineCase{"s2_b0_l6_unprotected", "2:0:6", kLeftEdge, "Ball"},
        LineCase{"s2_b0_l6_short_cover", "2:0:6", {{2.2f, 3.28f}, {3.0f, 2.6f}}, "Ball"},
        LineCase{"s2_b0_l6_own_cover", "2:0:6", {{2.2f, 3.28f}, {3.3f, 1.9f}}, ""}),
    CaseName);

// The springs-and-hinges sketchbook of the third season.
INSTANTIATE_TEST_SUITE_P(
    SpringsAndHinges, HazardLevel,
    ::testing::Values(
        // Nothing on the button: the crusher stays down in the way; a line beside it falls short.
        LineCase{"s2_b1_l0_unprotected", "2:1:0", kRightEdge, "Crusher"},
        LineCase{"s2_b1_l0_beside_the_button", "2:1:0", {{-2.0f, 1.35f}, {-1.65f, 1.35f}}, "Crusher"},
        LineCase{"s2_b1_l0_own_long_weight", "2:1:0", {{-1.4f, 1.5f}, {-0.4f, 1.5f}}, ""},
        // Turned back by the spring, the character breaks the cracked bridge it crossed once.
        LineCase{"s2_b1_l1_unprotected", "2:1:1", kRightEdge, "Spikes"},
        LineCase{"s2_b1_l1_own_longer_bridge", "2:1:1", {{-0.3f, -1.21f}, {1.3f, -1.21f}}, ""},
        // The pendulum swings through the path; a wall too short lets it under.
        LineCase{"s2_b1_l2_unprotected", "2:1:2", kLeftEdge, "SpikedBall"},
        LineCase{
            "s2_b1_l2_short_wall", "2:1:2", {{-2.1f, 1.3f}, {-1.85f, 1.3f}, {-1.85f, 0.75f}}, "SpikedBall"},
        LineCase{"s2_b1_l2_own_upright_wall", "2:1:2", {{-2.1f, 1.3f}, {-1.8f, 1.3f}, {-1.75f, -0.05f}}, ""},
        // The gust blows the crates off the shelf onto the character; a stop too short lets them by.
        LineCase{"s2_b1_l3_unprotected", "2:1:3", kLeftEdge, "Crate"},
        LineCase{"s2_b1_l3_short_stop", "2:1:3", {{-0.05f, 2.95f}, {0.3f, 2.95f}, {0.3f, 2.5f}}, "Crate"},
        LineCase{"s2_b1_l3_own_stop", "2:1:3", {{-0.05f, 2.95f}, {0.35f, 2.9f}, {0.25f, 1.75f}}, ""},
        // No ramp: the rocket hits the gate and the gate stays shut; a ramp too steep misses the keg.
        LineCase{"s2_b1_l4_unprotected", "2:1:4", kLeftEdge, "blocked"},
        LineCase{"s2_b1_l4_steep_ramp", "2:1:4", {{1.62f, -0.38f}, {1.8f, -1.0f}}, "blocked"},
        LineCase{"s2_b1_l4_own_ramp", "2:1:4", {{1.62f, -0.38f}, {2.3f, -0.9f}}, ""},
        // The rock breaks the glass and the claw sees the character; a shelf too short misses it.
        LineCase{"s2_b1_l5_unprotected", "2:1:5", kLeftEdge, "Claw"},
        LineCase{"s2_b1_l5_short_shelf", "2:1:5", {{3.0f, 2.2f}, {2.2f, 2.2f}}, "Rock"},
        LineCase{"s2_b1_l5_own_sloping_shelf", "2:1:5", {{3.0f, 2.2f}, {1.4f, 2.5f}}, ""}),
    CaseName);

// The crossfire with a roof under the rockets: bounces, blasts with their random
// rays and the character's walk all come out the same from the same seed and input.
TEST(HazardReplay, ACannonLevelReportsTheSameTwice) {
    PointerScript s;
    s.Drag(100, {{-2.2f, 0.5f}, {1.8f, 0.6f}});
    std::string reports[2];
    for (int i = 0; i < 2; ++i) {
        nlohmann::json r =
            PlayLevelReport("replay_crossfire_" + std::to_string(i), "0:2:5", s.Text(), 360, "--seed 7");
        ASSERT_TRUE(r["level"]["LevelStarted"].get<bool>()) << "the level ended before the comparison";
        double shots = 0;
        for (const auto& o : r["level"]["objects"])
            if (o["kind"] == "cannon") shots += o["shotsFired"].get<double>();
        ASSERT_GE(shots, 3.0) << "too few shots to compare";
        r.erase("store");                   // names its own data folder
        r["analytics"].erase("dimension");  // each install draws its own test group
        reports[i] = r.dump();
    }
    EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace
}  // namespace larkmoor_test
