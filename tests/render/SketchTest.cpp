// The hand-drawn helpers: seeded wobble and hatch strokes.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/Sketch.h"

namespace lark {
namespace {

// Checks the sketch helpers by geometry alone, with nothing drawn: wobbled outlines must repeat
// for a seed and stay near the shape, hatch strokes must lie inside it, and SketchShape must hold
// fill, outline and hatch after one Build. The 4 by 2 box here is shared by the wobble and shape
// tests.
const std::vector<Vec2> kBox{{0, 0}, {4, 0}, {4, 2}, {0, 2}};

float DistanceToOutline(const std::vector<Vec2>& poly, Vec2 p) {
    float d = 1e30f;
    for (size_t i = 0; i < poly.size(); ++i)
        d = std::min(d, DistanceToSegment(p, poly[i], poly[(i + 1) % poly.size()]));
    return d;
}

TEST(Wobble, SameSeedSameOutlineAndStaysNearTheShape) {
    std::vector<Vec2> a, b, c;
    Sketch::Wobble(kBox, true, 7, 0.05f, 0.1f, a);
    Sketch::Wobble(kBox, true, 7, 0.05f, 0.1f, b);
    Sketch::Wobble(kBox, true, 8, 0.05f, 0.1f, c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // About one point per step along the 12-unit outline.
    EXPECT_GE(a.size(), 110u);
    EXPECT_LE(a.size(), 130u);
    float maxOff = 0;
    for (Vec2 p : a) maxOff = std::max(maxOff, DistanceToOutline(kBox, p));
    EXPECT_LE(maxOff, 0.05f * 1.5f);  // corners move along the averaged normal
    EXPECT_GT(maxOff, 0.01f);         // and it does wobble
}

TEST(Wobble, ZeroAmplitudeKeepsThePoints) {
    std::vector<Vec2> out;
    Sketch::Wobble(kBox, true, 3, 0.0f, 1.0f, out);
    for (Vec2 p : out) EXPECT_LT(DistanceToOutline(kBox, p), 1e-5f);
}

TEST(Hatch, StrokesStayInsideAndAreEvenlySpaced) {
    // A concave U, so strokes must split around the notch.
    std::vector<Vec2> u{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    struct Case {
        float angle;
        bool cross;
    };
    for (Case c : {Case{0, false}, Case{kPi / 4, false}, Case{kPi / 4, true}}) {
        std::vector<Vec2> seg;
        if (c.cross)
            Sketch::CrossHatch(u, 0.2f, c.angle, seg);
        else
            Sketch::Hatch(u, 0.2f, c.angle, seg);
        ASSERT_FALSE(seg.empty());
        // Strokes are stored as pairs of end points, so an odd count would mean a broken pair.
        ASSERT_EQ(seg.size() % 2, 0u);
        float covered = 0;
        for (size_t i = 0; i < seg.size(); i += 2) {
            // The ends lie on the outline, where an inside test could go either way, so points a
            // little way in are used. The middle one helps catch a stroke that runs across the
            // notch.
            for (float t : {0.1f, 0.5f, 0.9f})
                EXPECT_TRUE(PointInPolygon(u, Vec2::Lerp(seg[i], seg[i + 1], t)));
            covered += Vec2::Distance(seg[i], seg[i + 1]);
        }
        // Total stroke length is area / spacing per direction.
        float expected = std::fabs(SignedArea(u)) / 0.2f * (c.cross ? 2 : 1);
        EXPECT_NEAR(covered, expected, expected * 0.1f);
    }
}

TEST(SketchShape, BuildsOnceWithFillOutlineAndHatch) {
    SketchShape shape;
    SketchShape::Style style;
    style.hatch = HatchKind::Cross;
    shape.Build(kBox, style, 42);
    // Four corners make two triangles, so six indices.
    EXPECT_EQ(shape.FillTriangles().size(), 6u);
    EXPECT_FALSE(shape.Outline().empty());
    EXPECT_FALSE(shape.HatchSegments().empty());
    Color dark = OutlineFor({0.8f, 0.6f, 0.4f, 1});
    EXPECT_LT(dark.r, 0.8f);
    // Darkening must scale the channels together, keeping red to green at 4 to 3.
    EXPECT_NEAR(dark.r / dark.g, 0.8f / 0.6f, 1e-4f);  // same hue
}

}  // namespace
}  // namespace lark
