// The physics a player meets in the shipped levels, through the real game binary and its
// pointer scripts: no-drawing hatches hold nothing up, the pencil tip shoves nobody, a line
// through the character is refused with its lead back, and the character's foot rolls over
// thin lines and seams.
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

struct Played {
    nlohmann::json level;
    nlohmann::json report;
};

// Plays `_script` in level `_level` for `_frames` frames of a fresh install.
Played Play(const std::string& _name, const std::string& _level, const std::string& _script, int _frames,
            const std::string& _extra = "") {
    Played p;
    p.report = PlayLevelReport(_name, _level, _script, _frames, _extra);
    p.level = p.report["level"];
    return p;
}

// A line high up on the left, far from the character, that starts the level and helps nothing.
std::string ThrowAwayLine() {
    PointerScript s;
    s.Drag(100, {{-3.0f, 3.5f}, {-2.1f, 3.5f}});
    return s.Text();
}

struct LevelCase {
    const char* name;
    const char* address;
};
std::string CaseName(const ::testing::TestParamInfo<LevelCase>& _info) {
    return _info.param.name;
}

// Every level with a pit: its no-drawing hatch over the pit holds nobody up.
class PitWithoutBridge : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PitWithoutBridge, KillsByTheHazardNotTheCountdown) {
    // Level 4 stops for the eraser tutorial until the erase button is tapped.
    const std::string tapErase = "310 down 0 158 735\n312 up 0 158 735\n";
    const Played p =
        Play(std::string("pit_") + GetParam().name, GetParam().address, ThrowAwayLine() + tapErase, 620);
    EXPECT_GE(p.level["deaths"].get<int>(), 1) << "the character survived the pit";
    EXPECT_NE(p.level["lastDeath"], "blocked") << "it stood on the hatch until the countdown gave up";
    EXPECT_FALSE(p.level["goalReached"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(Shipped, PitWithoutBridge,
                         ::testing::Values(LevelCase{"s0_b0_l0", "0:0:0"}, LevelCase{"s0_b0_l3", "0:0:3"},
                                           LevelCase{"s0_b1_l2", "0:1:2"}, LevelCase{"s0_b1_l4", "0:1:4"},
                                           LevelCase{"s1_b0_l0", "1:0:0"}, LevelCase{"s1_b0_l3", "1:0:3"}),
                         CaseName);

// The survival levels: what falls is not held up by the hatch above the character.
class SurvivalWithAThrowAwayLine : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SurvivalWithAThrowAwayLine, IsNoWin) {
    const Played p =
        Play(std::string("survive_") + GetParam().name, GetParam().address, ThrowAwayLine(), 480);
    EXPECT_GE(p.level["deaths"].get<int>(), 1);
    EXPECT_FALSE(p.level["goalReached"].get<bool>()) << "a throw-away line won the level";
}

INSTANTIATE_TEST_SUITE_P(Shipped, SurvivalWithAThrowAwayLine,
                         ::testing::Values(LevelCase{"s0_b0_l4", "0:0:4"}, LevelCase{"s1_b1_l2", "1:1:2"}),
                         CaseName);

float CharacterX(const Played& _p) {
    return _p.level["character"]["position"][0].get<float>();
}
float CharacterY(const Played& _p) {
    return _p.level["character"]["position"][1].get<float>();
}

// A stroke dragged straight through the character once the level runs: the character goes on
// exactly as without it, and the line is refused with its lead back.
struct ThroughCase {
    const char* name;
    const char* address;
    int frame;  // when the stroke starts (the hint has been drawn and the level runs)
    float x, top, bottom;
    int end;  // frame at which the two runs are compared
};

class StrokeThroughTheCharacter : public ::testing::TestWithParam<ThroughCase> {};

TEST_P(StrokeThroughTheCharacter, MovesItNotAtAllAndIsRefused) {
    const ThroughCase& c = GetParam();
    const Played undisturbed = Play(std::string("still_") + c.name, c.address, "", c.end, "--draw-hint");
    PointerScript s;
    s.Drag(c.frame, {{c.x, c.top}, {c.x, c.bottom}}, 0.08f);
    const Played stroked = Play(std::string("through_") + c.name, c.address, s.Text(), c.end, "--draw-hint");
    ASSERT_TRUE(stroked.level["LevelStarted"].get<bool>());
    EXPECT_NEAR(CharacterX(stroked), CharacterX(undisturbed), 0.005f) << "the stroke moved the character";
    EXPECT_NEAR(CharacterY(stroked), CharacterY(undisturbed), 0.005f) << "the stroke moved the character";
    EXPECT_EQ(stroked.level["lines"].size(), undisturbed.level["lines"].size()) << "the stroke was kept";
    EXPECT_FLOAT_EQ(stroked.level["leadLeft"].get<float>(), undisturbed.level["leadLeft"].get<float>())
        << "its lead did not come back (or came back twice)";
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, StrokeThroughTheCharacter,
    ::testing::Values(
        // Season 1 level 5: the character stands still under the falling crates.
        ThroughCase{"standing", "0:0:4", 150, 0.0f, -0.2f, -1.45f, 185},
        // The Metro gap: the character walks over the hint's bridge, about x 0.5 at frame 210.
        ThroughCase{"walking", "0:0:0", 211, 0.75f, -0.4f, -1.3f, 230}),
    [](const ::testing::TestParamInfo<ThroughCase>& _info) { return std::string(_info.param.name); });

// Thin lines and seams the character must walk over to reach the goal.
struct WalkCase {
    const char* name;
    const char* address;
    bool drawHint;
    std::vector<WorldPoint> stroke;
    int frame;
};

class WalksOver : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalksOver, AndReachesTheGoal) {
    const WalkCase& c = GetParam();
    PointerScript s;
    s.Drag(c.frame, c.stroke);
    const Played p =
        Play(std::string("walk_") + c.name, c.address, s.Text(), 480, c.drawHint ? "--draw-hint" : "");
    EXPECT_EQ(p.level["deaths"], 0) << "died by " << p.level["lastDeath"];
    EXPECT_TRUE(p.report["round"]["eorPhase"].is_string()) << "the goal was never reached";
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, WalksOver,
    ::testing::Values(
        // A line lying on the floor ahead of the character in level 2, 0.6 long once its
        // start has settled.
        WalkCase{"a_line_on_the_floor", "0:0:1", true, {{0.0f, -1.16f}, {0.8f, -1.16f}}, 130},
        // Bridges over the Metro gap whose far end stops a hair short of, above or below the
        // right platform's corner (its top is at y -1.5 from x 0.7).
        WalkCase{"a_bridge_short_of_the_corner", "0:0:0", false, {{-0.85f, -1.17f}, {0.65f, -1.55f}}, 60},
        WalkCase{"a_bridge_above_the_corner", "0:0:0", false, {{-0.85f, -1.17f}, {0.72f, -1.45f}}, 60},
        WalkCase{"a_bridge_into_the_corner", "0:0:0", false, {{-0.85f, -1.17f}, {0.7f, -1.52f}}, 60}),
    [](const ::testing::TestParamInfo<WalkCase>& _info) { return std::string(_info.param.name); });

// A loose line dropped on the walking character's head: a short dab of pencil is too light to
// hurt it from any height, a longer stroke from a body's height or more kills it, and a gentle
// lean never does.
TEST(FallingLine, KillsByItsWeightAndItsFall) {
    const struct {
        float length, above;  // how long, and how far above the head it is let go
        bool kills;
    } cases[] = {{0.5f, 2.0f, false}, {2.0f, 2.0f, true}, {2.0f, 0.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " long, " << c.above << " above");
        // The character walks from x = -3 and meets the line's middle at about x = -2.1.
        const float y = -0.45f + c.above;
        PointerScript s;
        s.Drag(100, {{-2.1f - c.length / 2, y}, {-2.1f + c.length / 2, y}});
        const nlohmann::json level = PlayLevelReport("falling_line", "1:2:0", s.Text(), 220)["level"];
        if (c.kills) {
            ASSERT_EQ(level["deaths"], 1) << "the line fell on the character and did nothing";
            EXPECT_EQ(level["lastDeath"].get<std::string>().rfind("DrawnLine", 0), 0u) << level["lastDeath"];
        } else {
            EXPECT_EQ(level["deaths"], 0) << "died by " << level["lastDeath"];
        }
    }
}

}  // namespace
}  // namespace larkmoor_test
