/*
 * Checks the code that turns drawn strokes and polygons into convex pieces for Box2D. Whatever
 * goes in, each piece that comes out must pass IsValidPiece; beyond that, the tests check that
 * pieces cover the drawing, keep to its width, and stay few. Small geometry helpers measure the
 * result independently of the builder: distance to segments and pieces, and polygon area. The
 * closing fuzz tests feed in repeated, crossing, non-finite and overflowing points, for which
 * validity matters more than the exact shape.
 */
#include "engine/physics/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "tests/physics/StrokeFixtures.h"

namespace lark {
namespace {

using test::RandomWalk;
using test::StraightStroke;
using test::StrokeOutline;

// Projects p onto the line through a and b and clamps the result to the segment. If a and b
// coincide, t is 0 and the distance to a is returned, which avoids dividing by zero.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float t = ab.SqrLength() > 0 ? std::clamp(Vec2::Dot(p - a, ab) / ab.SqrLength(), 0.0f, 1.0f) : 0.0f;
    return Vec2::Distance(p, a + ab * t);
}

// Distance from p to the nearest piece, counting the skin Box2D adds around every polygon.
float DistanceToPieces(Vec2 p, const std::vector<ConvexPiece>& pieces) {
    // With no pieces at all this huge value is what comes back, so a missing shape fails the
    // caller's distance check.
    float best = 1e9f;
    for (const ConvexPiece& c : pieces) {
        bool inside = true;
        float edge = 1e9f;
        for (int i = 0; i < c.count; ++i) {
            Vec2 a = c.points[i], b = c.points[(i + 1) % c.count];
            // Assumes counter-clockwise pieces: a negative cross product puts p to the right of an
            // edge, hence outside. Being on an edge counts as inside.
            if (Vec2::Cross(b - a, p - a) < 0) inside = false;
            edge = std::min(edge, DistanceToSegment(p, a, b));
        }
        best = std::min(best, inside ? 0.0f : edge);
    }
    // Pieces are built smaller by the skin, so a point within one skin of the core is still inside
    // the shape that collides. The clamp keeps points inside the core from going negative.
    return std::max(best - kPolygonSkin, 0.0f);
}

// A failed ASSERT leaves only this helper, so the calling test carries on. An empty list passes,
// so callers that need pieces have to check for them separately.
void ExpectAllValid(const std::vector<ConvexPiece>& pieces) {
    for (const ConvexPiece& p : pieces) {
        ASSERT_TRUE(ShapeBuilder::IsValidPiece(p)) << "piece with " << p.count << " points";
        ASSERT_LE(p.count, kMaxPieceVertices);
    }
}

TEST(ShapeBuilderValidation, RejectsWhatBox2DWouldAbortOn) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        bool valid;
    };
    // Each refused shape is meant to break one rule. The nine points form a proper convex
    // counter-clockwise ring, so only their number can fail them. Near 2e7 floats are 2 apart, so
    // the far square is still an exact 4 by 4 and is refused for its position alone.
    const std::vector<Case> cases = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"welded corner", {{0, 0}, {1, 0}, {1.002f, 0.001f}, {1, 1}}, false},
        {"collinear middle", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}}, false},
        {"sliver", {{0, 0}, {1, 0}, {0.5f, 0.00001f}}, false},
        {"concave", {{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}}, false},
        {"nine points",
         {{1, 0},
          {0.77f, 0.64f},
          {0.17f, 0.98f},
          {-0.5f, 0.87f},
          {-0.94f, 0.34f},
          {-0.94f, -0.34f},
          {-0.5f, -0.87f},
          {0.17f, -0.98f},
          {0.77f, -0.64f}},
         false},
        {"not finite", {{0, 0}, {1, 0}, {NAN, 1}}, false},
        {"thinner than rounding at its length",
         {{0.0132043f, -1.99229e8f},
          {-1.07376e8f, 0.00711657f},
          {-1.07376e8f, -0.00711657f},
          {-0.0132043f, -1.99229e8f}},
         false},
        {"too far from the origin", {{2e7f, 0}, {2e7f + 4, 0}, {2e7f + 4, 4}, {2e7f, 4}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeBuilder::IsValidPiece(c.pts.data(), static_cast<int>(c.pts.size())), c.valid)
            << c.name;
}

TEST(ShapeBuilderValidation, InsetShrinksEverySideAndGivesUpGracefully) {
    ConvexPiece box;
    Vec2 pts[4] = {{0, 0}, {1, 0}, {1, 0.5f}, {0, 0.5f}};
    ASSERT_TRUE(ShapeBuilder::Hull(pts, 4, box));
    // Inset returns the amount it really took off each side; getting the full 0.01 back means
    // nothing was held back. The sides go from 1 and 0.5 to 0.98 and 0.48.
    EXPECT_FLOAT_EQ(ShapeBuilder::Inset(box, 0.01f), 0.01f);
    EXPECT_NEAR(box.Area(), 0.98f * 0.48f, 1e-5f);

    // A box barely thicker than two skins cannot lose a full skin per side.
    ConvexPiece thin;
    Vec2 tp[4] = {{0, 0}, {1, 0}, {1, 0.021f}, {0, 0.021f}};
    ASSERT_TRUE(ShapeBuilder::Hull(tp, 4, thin));
    // Taking 0.01 from both long sides would leave 0.021 - 0.02 = 0.001 of height. A smaller inset
    // has to be used and reported, and the piece must stay valid.
    float used = ShapeBuilder::Inset(thin, 0.01f);
    EXPECT_LT(used, 0.01f);
    EXPECT_TRUE(ShapeBuilder::IsValidPiece(thin));
}

TEST(ShapeBuilderStrip, StraightStrokeBecomesOneLongPiece) {
    ShapeBuilder b;
    std::vector<ConvexPiece> pieces;
    b.BuildStrip(StraightStroke(512, {-10, 1}, {1, 0}), 0.1f, pieces);
    ExpectAllValid(pieces);
    ASSERT_EQ(pieces.size(), 1u);
    // Core is shrunk by the skin on every side so it collides at the drawn size.
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < pieces[0].count; ++i) {
        minY = std::min(minY, pieces[0].points[i].y);
        maxY = std::max(maxY, pieces[0].points[i].y);
        minX = std::min(minX, pieces[0].points[i].x);
        maxX = std::max(maxX, pieces[0].points[i].x);
    }
    EXPECT_NEAR(maxY - minY + 2 * kPolygonSkin, 0.1f, 1e-4f);
    // 512 points have 511 gaps of 0.05, so the length is 25.55. The ends add nothing beyond the
    // first and last point.
    EXPECT_NEAR(maxX - minX + 2 * kPolygonSkin, 511 * 0.05f, 1e-3f);
}

TEST(ShapeBuilderStrip, CostFollowsShapeNotLength) {
    ShapeBuilder b;
    struct Case {
        const char* name;
        std::vector<Vec2> centre;
        // An upper bound and not an exact count, so the merging may improve without breaking the
        // test.
        size_t maxPieces;
    };
    // An L: two straight runs and one corner.
    std::vector<Vec2> ell = StraightStroke(200, {0, 0}, {1, 0});
    // The second run is built once, before the loop starts, from the last point of the first.
    // Pushing into ell therefore does not shift the corner.
    for (Vec2 p : StraightStroke(200, ell.back(), {0, 1})) ell.push_back(p);
    // A gentle arc of radius 5 over 512 points.
    std::vector<Vec2> arc;
    for (int i = 0; i < 512; ++i) {
        // Steps of 0.01 radians on radius 5 put the points 0.05 apart. The last angle is 5.11,
        // short of a full turn, so the arc does not close on itself.
        float a = i * 0.01f;
        arc.push_back({5 * std::cos(a), 5 * std::sin(a)});
    }
    const std::vector<Case> cases = {
        {"straight diagonal", StraightStroke(512, {1, 2}, Vec2{1, 1}.Normalized()), 1},
        {"L shape", ell, 3},
        {"arc", arc, 80},
    };
    // The arc has 511 segments, so a limit of 80 pieces means more than six segments have to share
    // a piece on average.
    for (const Case& c : cases) {
        std::vector<ConvexPiece> pieces;
        b.BuildStrip(c.centre, 0.1f, pieces);
        ExpectAllValid(pieces);
        EXPECT_GE(pieces.size(), 1u) << c.name;
        EXPECT_LE(pieces.size(), c.maxPieces) << c.name;
    }
}

TEST(ShapeBuilderStrip, StripFollowsEveryDrawnPoint) {
    // Every drawn point lies inside the collision shape, and every piece stays within half
    // the width (plus the merge tolerance) of the stroke.
    ShapeBuilder b;
    const float width = 0.12f;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        std::vector<Vec2> centre = RandomWalk(seed, 200);
        std::vector<ConvexPiece> pieces;
        b.BuildStrip(centre, width, pieces);
        ExpectAllValid(pieces);
        // The distance already allows for the skin, so this asks that the colliding shape contains
        // each drawn point, give or take rounding.
        for (Vec2 p : centre) ASSERT_LE(DistanceToPieces(p, pieces), 1e-4f) << "seed " << seed;
        for (const ConvexPiece& c : pieces)
            for (int i = 0; i < c.count; ++i) {
                // Measures from each piece corner to the nearest part of the stroke. The limit of
                // a full width matches a turn of 120 degrees: half the width is 0.06, the cosine
                // of 60 degrees is 0.5, and 0.06 / 0.5 = 0.12.
                float d = 1e9f;
                for (size_t k = 0; k + 1 < centre.size(); ++k)
                    d = std::min(d, DistanceToSegment(c.points[i], centre[k], centre[k + 1]));
                // Mitre corners reach out to half the width over the cosine of half the turn.
                ASSERT_LE(d, width + ShapeBuilder::StripTolerance(width)) << "seed " << seed;
            }
    }
}

TEST(ShapeBuilderStroke, RecoversCentreAndWidthFromOutline) {
    ShapeBuilder b;
    std::vector<Vec2> centre = RandomWalk(7, 100);
    std::vector<Vec2> outline = StrokeOutline(centre, 0.15f);
    // The outline has two points for each centre point plus one that closes it: 201 for 100.
    ASSERT_EQ(outline.size(), 2 * centre.size() + 1);
    std::vector<Vec2> got;
    float w = 0;
    ASSERT_TRUE(b.RecoverStroke(outline, got, w));
    EXPECT_NEAR(w, 0.15f, 1e-5f);
    ASSERT_EQ(got.size(), centre.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(Vec2::Distance(got[i], centre[i]), 0, 1e-5f);

    // Ordinary polygons are not mistaken for strokes.
    std::vector<Vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    EXPECT_FALSE(b.RecoverStroke(square, got, w));
    std::vector<Vec2> star;
    // The eleventh point, at a full turn, comes back to the first, which closes the star just as a
    // stroke outline is closed.
    for (int i = 0; i < 11; ++i) {
        float r = (i % 2) ? 0.4f : 1.0f, a = i * 2 * kPi / 10;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    EXPECT_FALSE(b.RecoverStroke(star, got, w));
}

// Area of a simple polygon.
float PolygonArea(const std::vector<Vec2>& p) {
    // Sums the cross products of neighbouring points, wrapping from the last back to the first.
    // The sign depends on the winding, so the absolute value makes clockwise shapes count the
    // same.
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += Vec2::Cross(p[i], p[(i + 1) % p.size()]);
    return 0.5f * std::abs(a);
}

TEST(ShapeBuilderDecompose, ConcavePolygonsAreCoveredExactly) {
    std::vector<Vec2> star;
    for (int i = 0; i < 16; ++i) {
        float r = (i % 2) ? 0.5f : 1.5f, a = i * 2 * kPi / 16;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<Vec2> comb = {{0, 0}, {5, 0}, {5, 2}};
    // Walks the top edge from right to left and cuts five V-shaped notches from y = 2 down to 0.5.
    // This keeps the outline counter-clockwise after the first three points.
    for (int i = 4; i >= 0; --i) {
        comb.push_back({i + 0.7f, 2});
        comb.push_back({i + 0.5f, 0.5f});
        comb.push_back({i + 0.3f, 2});
    }
    std::vector<Vec2> clockwiseU = {{0, 0},       {0, 2},    {0.5f, 2}, {0.5f, 0.5f},
                                    {1.5f, 0.5f}, {1.5f, 2}, {2, 2},    {2, 0}};
    struct Case {
        const char* name;
        std::vector<Vec2> poly;
    };
    const std::vector<Case> cases = {{"star", star}, {"comb", comb}, {"clockwise U", clockwiseU}};
    ShapeBuilder b;
    for (const Case& c : cases) {
        std::vector<ConvexPiece> pieces;
        // An inset of 0 keeps pieces at full size; with a skin taken off, their areas could not
        // add up to that of the polygon.
        b.Decompose(c.poly, 0, pieces);
        ExpectAllValid(pieces);
        float sum = 0;
        for (const ConvexPiece& p : pieces) sum += p.Area();
        // A gap between pieces would lower the sum and an overlap would raise it.
        EXPECT_NEAR(sum, PolygonArea(c.poly), 1e-3f) << c.name;
        EXPECT_LT(pieces.size(), c.poly.size()) << c.name << ": triangles should merge";
    }
}

TEST(ShapeBuilderFuzz, DirtyOutlinesNeverYieldAnInvalidPiece) {
    // Outlines of 1,025 points with repeated and nearly coincident points, self-crossing
    // walks, and (every twentieth seed) jitter that defeats stroke recognition.
    ShapeBuilder b;
    std::vector<ConvexPiece> pieces;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        // Seeded from the loop counter, so a failing seed gives the same width and jitter when it
        // is run again.
        Random rng(seed);
        std::vector<Vec2> centre = RandomWalk(seed, 512, /*dirty=*/true);
        std::vector<Vec2> outline = StrokeOutline(centre, rng.Range(0.02f, 0.2f));
        ASSERT_EQ(outline.size(), 1025u);
        // Each point gets its own offset, the first and last included, so the sides no longer
        // match and the outline no longer closes exactly. Values in braces are evaluated left to
        // right, which keeps the x and y draws in a fixed order.
        if (seed % 20 == 0)
            for (Vec2& p : outline) p += Vec2{rng.Range(-0.01f, 0.01f), rng.Range(-0.01f, 0.01f)};
        // The vector is reused for all seeds. Without clearing it, old pieces could hide a seed
        // that yields none.
        pieces.clear();
        b.BuildPolygon(outline, pieces);
        ExpectAllValid(pieces);
        EXPECT_FALSE(pieces.empty()) << "seed " << seed;
    }
}

TEST(ShapeBuilderFuzz, DegenerateInputsGiveNothingOrSomethingSound) {
    ShapeBuilder b;
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
    };
    // In the overflow case each coordinate is finite, so a check of single values lets it through.
    // Products do not fit, though: 2.7e20 times 7.1e31 is about 1.9e52, far beyond the float
    // maximum of about 3.4e38. Its 31 points also have the closed, odd-count form of a stroke
    // outline.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"one point", {{1, 1}}},
        {"all the same point", std::vector<Vec2>(50, Vec2{2, 2})},
        {"a dot of near points", {{0, 0}, {0.001f, 0}, {0, 0.001f}, {0.002f, 0.002f}}},
        {"back and forth", {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}}},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"with NaN", {{0, 0}, {1, 0}, {NAN, NAN}, {1, 1}, {0, 1}}},
        {"a stroke outline whose products overflow",
         {{512.049988f, 1},
          {-9.7654e-05f, 0.0499999f},
          {2.18557e-09f, -0.05f},
          {1.65328e+19f, -1.07609e8f},
          {2.72537e+20f, 7.08144e+31f},
          {1.27683e+19f, 1.79422e+25f},
          {-0.05f, 2.98023e-08f},
          {0.05f, 1.07375e8f},
          {1.60824e+19f, 2.86467e+20f},
          {-0.0499214f, 5.36871e8f},
          {-0.05f, -5.96046e-09f},
          {-0.05f, -1.28559e-09f},
          {8.99979e-10f, -0.05f},
          {1.71982e-09f, -0.05f},
          {0.0470101f, -0.0170309f},
          {-0.0470101f, 0.0170309f},
          {-2.65132e-09f, 0.05f},
          {-3.47116e-09f, 0.05f},
          {0.05f, -1.28559e-09f},
          {0.05f, 5.96046e-09f},
          {0.0499214f, 5.36871e8f},
          {1.60824e+19f, 2.86467e+20f},
          {-0.05f, 1.07375e8f},
          {0.05f, -2.98023e-08f},
          {1.27683e+19f, 1.79422e+25f},
          {2.72537e+20f, 7.08144e+31f},
          {1.65328e+19f, -1.07609e8f},
          {-2.18557e-09f, 0.05f},
          {9.7654e-05f, -0.0499999f},
          {511.950012f, 1},
          {512.049988f, 1}}},
    };
    // Each input goes through all three entry points, including ones it was not meant for. The
    // builder is shared, so nothing kept from one bad input may spoil the next. No pieces at all
    // is an acceptable answer here.
    for (const Case& c : cases) {
        std::vector<ConvexPiece> pieces;
        b.BuildPolygon(c.pts, pieces);
        b.BuildStrip(c.pts, 0.1f, pieces);
        b.Decompose(c.pts, kPolygonSkin, pieces);
        ExpectAllValid(pieces);
    }
}

}  // namespace
}  // namespace lark
