// The stage as every screen shows it, through the real game binary: each window shape shows the
// whole stage (the start and the goal of the level with them), a wider screen frames it with
// bars instead of showing the empty world beside it, and a character that leaves the stage
// fails the round instead of falling for ever.
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

// The stage every shape must show: the 480 x 800 screen's view, which the pointer scripts use.
constexpr float kLeft = -3.6f, kRight = 3.6f, kBottom = -4.0f, kTop = 8.0f;

TEST(Stage, EveryScreenShapeShowsItWhole) {
    const struct {
        const char* size;
        bool wide;  // wider than the stage: bars at the sides
    } shapes[] = {{"1080x2400", false}, {"1080x1920", false}, {"480x800", false}, {"1536x2048", true},
                  {"1280x720", true},   {"800x480", true},    {"2048x1536", true}};
    // The level whose character and goal stand furthest out.
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.size);
        const nlohmann::json level = PlayLevelReport(std::string("stage_") + shape.size, "0:2:2", "", 30,
                                                     std::string("--size ") + shape.size)["level"];
        ASSERT_TRUE(level["view"].is_object()) << level.dump();
        const float left = level["view"]["left"], right = level["view"]["right"];
        const float bottom = level["view"]["bottom"], top = level["view"]["top"];
        EXPECT_LE(left, kLeft + 0.01f);
        EXPECT_GE(right, kRight - 0.01f);
        EXPECT_LE(bottom, kBottom + 0.01f);
        EXPECT_GE(top, kTop - 0.01f);
        if (shape.wide) {
            // The bars cover the world beside the stage.
            EXPECT_NEAR(left, kLeft, 0.01f);
            EXPECT_NEAR(right, kRight, 0.01f);
        }
        auto inView = [&](const nlohmann::json& _p, float _halfWidth) {
            const float x = _p[0], y = _p[1];
            return x - _halfWidth >= left && x + _halfWidth <= right && y >= bottom && y <= top;
        };
        ASSERT_FALSE(level["character"]["position"].is_null());
        EXPECT_TRUE(inView(level["character"]["position"], 0.18f)) << "the character starts off screen";
        ASSERT_EQ(level["goals"].size(), 1u);
        EXPECT_TRUE(inView(level["goals"][0], 0.1f)) << "the goal is off screen";
    }
}

TEST(Stage, ACharacterThatLeavesItFailsTheRound) {
    // A ramp from the anchor at the pit's left edge, over the goal and out beyond the right
    // end of the ground.
    PointerScript s;
    const int released = s.Drag(100, {{-1.3f, -1.25f}, {1.8f, 0.75f}, {3.55f, 1.0f}});

    const nlohmann::json built = PlayLevelReport("stage_ramp", "1:2:3", s.Text(), released + 20)["level"];
    ASSERT_EQ(built["lines"].size(), 1u);
    EXPECT_EQ(built["lines"][0]["bodyType"], "static") << "the ramp begun on the anchor did not hold";

    const nlohmann::json level = PlayLevelReport("stage_leave", "1:2:3", s.Text(), 700)["level"];
    EXPECT_FALSE(level["goalReached"].get<bool>()) << "the ramp led into the goal after all";
    ASSERT_GE(level["deaths"].get<int>(), 1) << "the character left the stage and never died";
    EXPECT_EQ(level["lastDeath"].get<std::string>().rfind("Edge_", 0), 0u)
        << "died by " << level["lastDeath"];
}

}  // namespace
}  // namespace larkmoor_test
