// Geometry that reaches the screen: filled polygons, thick lines, camera mapping, draw order.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/Renderer.h"
#include "tests/render/RenderTestUtil.h"

namespace lark {
namespace {

using test::kInk;
using test::kPaper;
using test::Near;

// Draws polygons, strokes and boxes in a software renderer and compares the pixels with answers
// worked out separately from distances, areas and point-in-polygon tests. The drawing tests follow
// one order: BeginFrame, set up and draw, EndFrame, then ReadPixels. Pixels close to an edge are
// left out because edges are soft; for polygons, MinDistanceToOutline measures that closeness,
// with the modulo adding the side from the last point back to the first. Other tests check the
// triangulator, the camera mapping and the DrawList order without drawing.
float MinDistanceToOutline(const std::vector<Vec2>& poly, Vec2 p) {
    float d = 1e30f;
    for (size_t i = 0; i < poly.size(); ++i)
        d = std::min(d, DistanceToSegment(p, poly[i], poly[(i + 1) % poly.size()]));
    return d;
}

struct PolygonCase {
    const char* name;
    std::vector<Vec2> points;  // screen pixels
};

std::vector<PolygonCase> PolygonCases() {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, with the radius switching between 55 and 22. The first is
        // straight up, at (64, 9): the sine is subtracted because screen y grows downwards.
        float a = kPi / 2 + i * kPi / 5;
        float r = i % 2 ? 22.0f : 55.0f;
        star.push_back({64 + std::cos(a) * r, 64 - std::sin(a) * r});
    }
    // Turns 10 points into 21, adding sides of zero length that have no direction. The shape is
    // unchanged, so the same area and pixels are expected.
    std::vector<Vec2> starRepeated;
    for (const Vec2& p : star) {
        starRepeated.push_back(p);
        starRepeated.push_back(p);  // every point twice
    }
    starRepeated.push_back(star[0]);  // and the first again at the end
    // The shapes cover both windings, points in the middle of a straight side, narrow notches and
    // a hole, each a different way for triangulation to go wrong.
    return {
        {"L shape", {{10, 10}, {60, 10}, {60, 80}, {110, 80}, {110, 118}, {10, 118}}},
        {"L shape clockwise", {{10, 118}, {110, 118}, {110, 80}, {60, 80}, {60, 10}, {10, 10}}},
        {"star", star},
        {"star with repeated points", starRepeated},
        {"U with straight runs",
         {{10, 10},
          {40, 10},
          {40, 60},
          {40, 90},
          {88, 90},
          {88, 10},
          {118, 10},
          {118, 118},
          {64, 118},
          {10, 118}}},
        // A square with a square hole, joined by a zero-width bridge that repeats two points.
        {"keyhole",
         {{10, 10},
          {118, 10},
          {118, 118},
          {10, 118},
          {10, 64},
          {40, 64},
          {40, 90},
          {90, 90},
          {90, 40},
          {40, 40},
          {40, 64},
          {10, 64}}},
        {"comb",
         {{10, 118},
          {10, 10},
          {30, 10},
          {30, 90},
          {45, 90},
          {45, 10},
          {65, 10},
          {65, 90},
          {80, 90},
          {80, 10},
          {118, 10},
          {118, 118}}},
    };
}

class PolygonFill : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonFill, TrianglesTileThePolygonExactly) {
    const auto& pts = GetParam().points;
    Triangulator tri;
    std::vector<int> idx;
    tri.Triangulate(pts, idx);
    // Each run of three entries is one triangle, given as positions in pts.
    ASSERT_EQ(idx.size() % 3, 0u);
    float sum = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        Vec2 t[3] = {pts[idx[i]], pts[idx[i + 1]], pts[idx[i + 2]]};
        // The sign depends on winding, so the absolute value keeps triangles from cancelling each
        // other out. The L shape must add up to 50 * 108 + 50 * 38 = 7300.
        sum += std::fabs(SignedArea(t));
    }
    // Equal areas with no gaps means no overlaps either.
    EXPECT_NEAR(sum, std::fabs(SignedArea(pts)), 1.0f);
}

TEST_P(PolygonFill, CoversThePixelsInsideAndNoneOutside) {
    const auto& pts = GetParam().points;
    SoftwareRenderer r(128, 128);
    r.BeginFrame(kPaper);
    // Makes the points pixel positions with y downwards, so they can be compared directly with
    // img.At(x, y).
    r.SetSpace(DrawSpace::Screen);
    r.FillPolygon(pts, kInk);
    r.EndFrame();
    Image img;
    ASSERT_TRUE(r.ReadPixels(img));
    int wrong = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // A pixel is judged at its centre, half a pixel in from its corner.
            Vec2 c{x + 0.5f, y + 0.5f};
            // The keyhole's bridge is part of the outline too, so the pixels along it are skipped
            // as well.
            if (MinDistanceToOutline(pts, c) < 1.5f) continue;  // soft edge
            bool inside = PointInPolygon(pts, c);
            bool inked = Near(img.At(x, y), Color32::From(kInk), 24);
            if (inside != inked) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << GetParam().name;
}

// Characters other than letters and digits become underscores, as gtest needs: "L shape" runs as
// L_shape. The cast matters because std::isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Shapes, PolygonFill, ::testing::ValuesIn(PolygonCases()), [](const auto& param) {
    std::string n = param.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(Triangulator, DegenerateInputGivesNothingAndSelfCrossingStillEnds) {
    Triangulator tri;
    std::vector<int> idx;
    // Two points, one point repeated and points on a line enclose no area, so the triangle count
    // is 0.
    EXPECT_EQ(tri.Triangulate(std::vector<Vec2>{{0, 0}, {1, 1}}, idx), 0);
    EXPECT_EQ(tri.Triangulate(std::vector<Vec2>{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, idx), 0);
    EXPECT_EQ(tri.Triangulate(std::vector<Vec2>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, idx), 0);
    // A bow tie crosses itself; it must terminate with valid indices.
    std::vector<Vec2> bow{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    // Leaves only the bow tie's own indices for the range check below.
    idx.clear();
    tri.Triangulate(bow, idx);
    for (int i : idx) EXPECT_TRUE(i >= 0 && i < 4);
}

struct StrokeCase {
    const char* name;
    std::vector<Vec2> points;
    // Adds a segment from the last point back to the first, and joins the stroke there instead of
    // capping it.
    bool closed;
};

class ThickLine : public ::testing::TestWithParam<StrokeCase> {};

// Every pixel within the stroke's half width of the path is inked, so corners have no
// notches and ends are round; pixels clearly outside stay paper.
TEST_P(ThickLine, RoundJoinsAndCapsLeaveNoGaps) {
    const auto& c = GetParam();
    const float width = 18;
    SoftwareRenderer r(160, 160);
    r.BeginFrame(kPaper);
    r.SetSpace(DrawSpace::Screen);
    LineStyle style;
    style.width = width;
    style.colors = Gradient(kInk);
    style.closed = c.closed;
    r.DrawPolyline(c.points, style);
    r.EndFrame();
    Image img;
    ASSERT_TRUE(r.ReadPixels(img));
    int holes = 0, spill = 0;
    size_t n = c.points.size();
    // An open path of n points has n - 1 segments, a closed one n. For the closed triangle the
    // third segment runs from point 2 to (2 + 1) % 3 = 0; on an open path the modulo never wraps.
    size_t segs = c.closed ? n : n - 1;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            Vec2 p{x + 0.5f, y + 0.5f};
            float d = 1e30f;
            for (size_t i = 0; i < segs; ++i)
                d = std::min(d, DistanceToSegment(p, c.points[i], c.points[(i + 1) % n]));
            bool inked = Near(img.At(x, y), Color32::From(kInk), 24);
            bool paper = Near(img.At(x, y), Color32::From(kPaper), 4);
            // Half the width is 9, so pixels nearer than 8 must be ink and those beyond 11 must be
            // bare paper. What lies between is the soft edge and is not judged.
            if (d < width / 2 - 1.0f && !inked) ++holes;
            if (d > width / 2 + 2.0f && !paper) ++spill;
        }
    }
    EXPECT_EQ(holes, 0) << c.name;
    EXPECT_EQ(spill, 0) << c.name;
}

// The paths are chosen for hard joins: the hairpin nearly doubles back on itself, and the repeated
// points give segments of zero length with no direction to build a join from.
INSTANTIATE_TEST_SUITE_P(
    Strokes, ThickLine,
    ::testing::Values(
        StrokeCase{"zigzag", {{20, 140}, {50, 30}, {80, 140}, {110, 30}, {140, 140}}, false},
        StrokeCase{"hairpin", {{20, 40}, {140, 60}, {20, 80}}, false},
        StrokeCase{"repeated points", {{30, 30}, {30, 30}, {130, 30}, {130, 30}, {130, 130}}, false},
        StrokeCase{"closed triangle", {{30, 130}, {80, 30}, {130, 130}}, true},
        StrokeCase{
            "turns both ways", {{20, 80}, {60, 40}, {100, 80}, {140, 40}, {140, 140}, {20, 140}}, false}),
    [](const auto& param) {
        std::string n = param.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

struct OutlineCase {
    const char* name;
    Rect box;  // screen pixels
    // The stroke is centred on the box's edge, half its width on either side; a radius of 0 gives
    // square corners.
    float width, radius;
};

// A card's outline is one solid band down each side: no lighter line between the halves of
// the stroke or between the stroke and its soft rim, wherever the box lands on the pixels.
TEST(OutlinedBox, SidesAreOneSolidBand) {
    const OutlineCase cases[] = {
        {"whole pixels", {20, 20, 100, 120}, 4, 12},
        {"fractional place and width", {20.3f, 20.6f, 100.45f, 120.2f}, 4.6f, 12},
        {"thin line", {20.7f, 20.1f, 99.6f, 121.3f}, 2.4f, 16},
        {"square corners", {21.45f, 20.6f, 98.3f, 120.2f}, 4.6f, 0},
        {"wide card", {10.5f, 20.5f, 140.5f, 120.5f}, 5.5f, 30},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareRenderer r(160, 160);
        r.BeginFrame(kPaper);
        r.SetSpace(DrawSpace::Screen);
        // The white fill goes under the stroke, so a gap in the band shows up as a lighter pixel
        // on the inner half too.
        r.FillRect(c.box, {1, 1, 1, 1}, c.radius);
        r.DrawRect(c.box, c.width, kInk, c.radius);
        r.EndFrame();
        Image img;
        ASSERT_TRUE(r.ReadPixels(img));
        int gaps = 0, checked = 0;
        // Leaves out the rounded corners, where the band bends away from the side. For the first
        // case the rows run from 20 + 12 + 4 = 36 up to, but not including, 124.
        const float top = c.box.yMin() + c.radius + c.width, bottom = c.box.yMax() - c.radius - c.width;
        for (int y = static_cast<int>(std::ceil(top)); y < static_cast<int>(bottom); ++y) {
            for (float side : {c.box.xMin(), c.box.xMax()}) {
                for (int x = 0; x < 160; ++x) {
                    // Pixels whose centre lies well inside the band around the side.
                    if (std::fabs(x + 0.5f - side) > c.width / 2 - 0.6f) continue;
                    ++checked;
                    if (!Near(img.At(x, y), Color32::From(kInk), 24)) ++gaps;
                }
            }
        }
        // Without this, a case whose band held no pixel centres would pass having checked nothing.
        EXPECT_GT(checked, 100);
        EXPECT_EQ(gaps, 0);
    }
}

TEST(ThickLineColour, GradientRunsFromStartToEnd) {
    SoftwareRenderer r(200, 40);
    r.BeginFrame(kPaper);
    r.SetSpace(DrawSpace::Screen);
    LineStyle s;
    s.width = 20;
    s.colors = Gradient(Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
    // The middle point is half way along, so it must show equal parts of red and blue, about 128
    // each.
    std::vector<Vec2> pts{{20, 20}, {100, 20}, {180, 20}};
    r.DrawPolyline(pts, s);
    r.EndFrame();
    Image img;
    ASSERT_TRUE(r.ReadPixels(img));
    EXPECT_TRUE(Near(img.At(20, 20), {255, 0, 0, 255}, 12));
    EXPECT_TRUE(Near(img.At(100, 20), {128, 0, 128, 255}, 12));
    EXPECT_TRUE(Near(img.At(179, 20), {0, 0, 255, 255}, 12));
}

TEST(Camera, WorldAndScreenRoundTrip) {
    SoftwareRenderer r(480, 800);
    const CameraView views[] = {{{0, 0}, 5}, {{3.5f, -2}, 7.25f}, {{-100, 40}, 0.5f}};
    const Vec2 points[] = {{0, 0}, {1.25f, -3}, {-7, 9.5f}, {240, 400}};
    for (const CameraView& v : views) {
        r.SetView(v);
        for (Vec2 p : points) {
            // The same points serve as world positions here and as screen positions below, so both
            // orders of the round trip are tested.
            Vec2 back = r.ScreenToWorld(r.WorldToScreen(p));
            // The tolerance grows with the coordinate because float precision is relative: 0.001
            // up to 1, but 0.24 at 240.
            EXPECT_NEAR(back.x, p.x, 1e-3f * std::max(1.0f, std::fabs(p.x)));
            EXPECT_NEAR(back.y, p.y, 1e-3f * std::max(1.0f, std::fabs(p.y)));
            Vec2 s = r.WorldToScreen(r.ScreenToWorld(p));
            EXPECT_NEAR(s.x, p.x, 1e-2f);
            EXPECT_NEAR(s.y, p.y, 1e-2f);
        }
        // The view size is half the visible height: top edge to row 0, bottom edge to the last row.
        EXPECT_NEAR(r.WorldToScreen({v.center.x, v.center.y + v.size}).y, 0, 1e-3f);
        EXPECT_NEAR(r.WorldToScreen({v.center.x, v.center.y - v.size}).y, 800, 1e-2f);
        EXPECT_NEAR(r.WorldToScreen(v.center).x, 240, 1e-3f);
        Rect vis = r.VisibleWorldRect();
        // The visible width follows from the height and the target's shape, so 480 by 800 gives
        // 0.6 whatever the zoom.
        EXPECT_NEAR(vis.width / vis.height, 480.0f / 800.0f, 1e-5f);
    }
}

TEST(Camera, WorldUpIsScreenUpInThePicture) {
    SoftwareRenderer r(100, 100);
    r.SetView({{0, 0}, 5});
    r.BeginFrame(kPaper);
    // No SetSpace call here, so the rect is in world units with y upwards. World y from 0 to 5
    // lands on rows 50 to 0, which puts row 10 in ink and row 90 on paper.
    r.FillRect({-5, 0, 10, 5}, kInk);  // the upper half of the world view
    r.EndFrame();
    Image img;
    ASSERT_TRUE(r.ReadPixels(img));
    EXPECT_TRUE(Near(img.At(50, 10), Color32::From(kInk), 24));
    EXPECT_TRUE(Near(img.At(50, 90), Color32::From(kPaper), 4));
}

TEST(DrawList, SortsByLayerThenOrderKeepingSubmissionOrder) {
    DrawList list;
    struct In {
        int layer, order;
    };
    const In items[] = {{1, 0}, {0, 5}, {0, -1}, {1, 0}, {0, 5}, {-2, 9}, {1, -3}, {0, 5}};
    // The payload is the item's position in the input, so the sorted payloads show where each one
    // went.
    for (uint32_t i = 0; i < std::size(items); ++i) list.Add(items[i].layer, items[i].order, i);
    list.Sort();
    std::vector<uint32_t> got;
    for (const auto& it : list.Items()) got.push_back(it.payload);
    // Layer -2 gives 5; layer 0 gives 2, then the three ties 1, 4, 7 as submitted; layer 1 gives
    // 6, then 0 and 3.
    EXPECT_EQ(got, (std::vector<uint32_t>{5, 2, 1, 4, 7, 6, 0, 3}));
}

TEST(Clip, DrawingStaysInsideTheClipRect) {
    SoftwareRenderer r(64, 64);
    r.BeginFrame(kPaper);
    r.SetSpace(DrawSpace::Screen);
    r.SetClipRect(Rect{16, 16, 32, 32});
    r.FillRect({0, 0, 64, 64}, kInk);
    // An empty optional lifts the clip again.
    r.SetClipRect(std::nullopt);
    r.EndFrame();
    Image img;
    ASSERT_TRUE(r.ReadPixels(img));
    EXPECT_TRUE(Near(img.At(32, 32), Color32::From(kInk), 24));
    EXPECT_TRUE(Near(img.At(8, 8), Color32::From(kPaper), 4));
    // The clip covers 16 to 48 on both axes, so x = 56 is beyond its right side although the fill
    // reaches there.
    EXPECT_TRUE(Near(img.At(56, 32), Color32::From(kPaper), 4));
}

}  // namespace
}  // namespace lark
