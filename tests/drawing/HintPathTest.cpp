#include <gtest/gtest.h>

#include <vector>

#include "game/level/hints/HintPath.h"

namespace Larkmoor {
namespace {

using lark::Vec2;

TEST(HintPath, WalksTheLineByFractionOfItsLength) {
    const std::vector<Vec2> line = {{0, 0}, {3, 0}, {3, 4}};
    const float length = HintLineLength(line);
    EXPECT_FLOAT_EQ(length, 7.0f);
    struct Case {
        float t;
        Vec2 expected;
    };
    const Case cases[] = {{0, {0, 0}}, {0.5f, {3, 0.5f}}, {3.0f / 7, {3, 0}}, {0.25f, {1.75f, 0}}};
    for (const auto& c : cases) {
        auto p = PointAlongHintLine(line, length * c.t);
        ASSERT_TRUE(p) << "t " << c.t;
        EXPECT_NEAR(p->x, c.expected.x, 1e-5f) << "t " << c.t;
        EXPECT_NEAR(p->y, c.expected.y, 1e-5f) << "t " << c.t;
    }
    // The walk runs off the end at t = 1: the caller falls back to the last point.
    EXPECT_FALSE(PointAlongHintLine(line, length));
}

TEST(HintPath, DegenerateLines) {
    const std::vector<Vec2> one = {{1, 1}};
    EXPECT_FLOAT_EQ(HintLineLength(one), 0.0f);
    EXPECT_FALSE(PointAlongHintLine(one, 0));
    // Repeated points have no length and are stepped over.
    const std::vector<Vec2> repeated = {{0, 0}, {0, 0}, {2, 0}};
    auto p = PointAlongHintLine(repeated, 1);
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->x, 1.0f);
}

}  // namespace
}  // namespace Larkmoor
