#include <gtest/gtest.h>

#include <vector>

#include "game/drawing/StrokeGeometry.h"

namespace Larkmoor {
namespace {

using lark::Vec2;
using lark::Vec3;

void ExpectNear(Vec2 actual, Vec2 expected, const char* what, int index) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what << " point " << index;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what << " point " << index;
}

struct OutlineCase {
    const char* name;
    std::vector<Vec3> points;
    float width;
    std::vector<Vec2> expected;
};

TEST(StrokeOutline, FollowsBothSidesAndClosesOverTheEnd) {
    const std::vector<OutlineCase> cases = {
        // Left to right: the square offsets point down (+d) and up (-d); the end point's
        // offsets lie along the stroke, one ahead of it and one behind it on the axis.
        {"left to right",
         {{0, 0}, {0.05f, 0}, {0.1f, 0}},
         0.1f,
         {{0.15f, 0}, {0.05f, 0.05f}, {0, 0.05f}, {0, -0.05f}, {0.05f, -0.05f}, {0.05f, 0}, {0.15f, 0}}},
        // Right to left mirrors the sides.
        {"right to left",
         {{0.1f, 0}, {0.05f, 0}, {0, 0}},
         0.1f,
         {{0.05f, 0},
          {0.05f, -0.05f},
          {0.1f, -0.05f},
          {0.1f, 0.05f},
          {0.05f, 0.05f},
          {-0.05f, 0},
          {0.05f, 0}}},
        // Upwards: the sides are left and right of the stroke; the end keeps its x offsets.
        {"upwards", {{0, 0}, {0, 1}}, 0.2f, {{0.1f, 1}, {-0.1f, 0}, {0.1f, 0}, {-0.1f, 1}, {0.1f, 1}}},
        // A single point is closed over itself.
        {"one point", {{2, 3}}, 0.1f, {{2.05f, 3}, {1.95f, 3}, {2.05f, 3}}},
    };
    std::vector<Vec2> outline;
    for (const auto& c : cases) {
        BuildStrokeOutline(c.points, c.width, outline);
        ASSERT_EQ(outline.size(), 2 * c.points.size() + 1) << c.name;
        for (size_t i = 0; i < outline.size(); ++i)
            ExpectNear(outline[i], c.expected[i], c.name, static_cast<int>(i));
    }
}

TEST(StrokeOutline, RefillsWithoutGrowingAndEmptiesForNoPoints) {
    std::vector<Vec2> outline;
    outline.reserve(2 * 512 + 1);
    const auto* data = outline.data();
    std::vector<Vec3> stroke;
    for (int i = 0; i < 512; ++i) stroke.push_back({i * 0.05f, 0.01f * static_cast<float>(i % 7)});
    BuildStrokeOutline(stroke, 0.05f, outline);
    EXPECT_EQ(outline.size(), 1025u);
    EXPECT_EQ(outline.front(), outline.back());
    EXPECT_EQ(outline.data(), data);
    BuildStrokeOutline({}, 0.05f, outline);
    EXPECT_TRUE(outline.empty());
}

TEST(StrokeCenterOfMass, SamplesEverySegmentButTheLast) {
    // The last segment (to 9, 9) never counts, however long it is.
    const std::vector<Vec3> stroke = {{0, 0}, {2, 0}, {2, 1}, {9, 9}};
    struct Case {
        int precision;
        Vec2 centre;
        int count;
    };
    const Case cases[] = {
        {0, {1.5f, 0.25f}, 2},             // plain average of the two midpoints (1, 0) and (2, 0.5)
        {1, {1.4f, 0.2f}, 5},              // (1, 0) three times, (2, 0.5) twice
        {4, {19.0f / 14, 2.5f / 14}, 14},  // 9 and 5 samples
    };
    for (const auto& c : cases) {
        const auto s = SampleCenterOfMass(stroke, c.precision);
        EXPECT_EQ(s.count, c.count) << "precision " << c.precision;
        ExpectNear(s.Average(), c.centre, "precision", c.precision);
    }
}

TEST(StrokeCenterOfMass, FewerThanThreePointsHaveNoSamples) {
    const std::vector<Vec3> two = {{0, 0}, {1, 0}};
    const auto s = SampleCenterOfMass(two, 3);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.Average(), Vec2{});
}

TEST(StrokeCenterOfMass, AnAbsurdlyLongSegmentCountsAsManySamplesAsTheCapAllows) {
    const std::vector<Vec3> stroke = {{0, 0}, {1e15f, 0}, {1e15f, 1}};
    const auto s = SampleCenterOfMass(stroke, 3);
    EXPECT_EQ(s.count, 65537);
    EXPECT_NEAR(s.Average().x, 5e14f, 5e14f * 1e-6f);
    EXPECT_EQ(s.Average().y, 0.0f);
}

TEST(StrokeLength, SumsSegments) {
    const std::vector<Vec3> stroke = {{0, 0}, {3, 0}, {3, 4}};
    EXPECT_FLOAT_EQ(StrokeLength(stroke), 7.0f);
    EXPECT_FLOAT_EQ(StrokeLength(std::span<const Vec3>{}), 0.0f);
}

}  // namespace
}  // namespace Larkmoor
