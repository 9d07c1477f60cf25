#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/StrokeFixtures.h"
#include "tests/physics/WorldFixture.h"

namespace lark {
namespace {

using test::RandomWalk;
using test::StraightStroke;
using test::StrokeOutline;

class DrawnLines : public test::WorldTest {
protected:
    BodyId LineBody(BodyType type, const ShapeDef& shape, ColliderId* out = nullptr) {
        BodyId b = Body({0, 0}, type);
        ColliderId c = world.CreateCollider(b, {}, shape);
        if (out) *out = c;
        return b;
    }
};

TEST_F(DrawnLines, OutlinesOfAnyShapeBuildAndSimulate) {
    // The outline a drawn line hands over: 1,025 points with repeats, near-repeats and
    // self-crossings. Box2D aborts the whole process on a bad polygon, so surviving is the test.
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        Random rng(seed);
        std::vector<Vec2> outline = StrokeOutline(RandomWalk(seed, 512, true), rng.Range(0.02f, 0.25f));
        if (seed % 25 == 0)  // no longer a recognisable stroke: the general decomposition
            for (Vec2& p : outline) p += Vec2{rng.Range(-0.01f, 0.01f), rng.Range(-0.01f, 0.01f)};
        ColliderId c;
        BodyId b = LineBody(BodyType::Dynamic, ShapeDef::Polygon(outline), &c);
        ASSERT_GT(world.PieceCount(c), 0) << "seed " << seed;
        EXPECT_GT(world.GetMass(b), 0);
        world.Step(test::kDt);
        world.DestroyBody(b);
    }
}

TEST_F(DrawnLines, StraightLineIsAboutOneBox) {
    std::vector<Vec2> centre = StraightStroke(512, {-12, 3}, {1, 0});
    ColliderId fromCentre, fromOutline;
    LineBody(BodyType::Static, ShapeDef::Line(centre, 0.1f), &fromCentre);
    LineBody(BodyType::Static, ShapeDef::Polygon(StrokeOutline(centre, 0.1f)), &fromOutline);
    EXPECT_EQ(world.PieceCount(fromCentre), 1);
    EXPECT_LE(world.PieceCount(fromOutline), 2);
    // ...and still covers the whole stroke.
    for (Vec2 p : {centre.front(), centre[256], centre.back()}) {
        EXPECT_TRUE(world.OverlapPoint(fromCentre, p));
        EXPECT_TRUE(world.OverlapPoint(fromOutline, p));
    }
}

TEST_F(DrawnLines, AJitteryStrokeKeepsFewPiecesAndRestsThingsWhereItIsDrawn) {
    // A trembling finger: the stroke runs along x with a jitter at every point. The collision
    // outline may leave out wiggles up to a quarter of the width, so it keeps far fewer
    // pieces than segments, yet crates dropped along it come to rest touching it, on the
    // drawn line's top edge to within that tolerance (plus Box2D's polygon skin and slop).
    constexpr float kWidth = 0.05f, kCrate = 0.2f;
    Random rng(11);
    std::vector<Vec2> centre;
    for (int i = 0; i < 240; ++i)
        centre.push_back({-6 + 0.05f * static_cast<float>(i), rng.Range(-0.01f, 0.01f)});
    ColliderId line;
    LineBody(BodyType::Static, ShapeDef::Line(centre, kWidth), &line);
    EXPECT_LT(world.PieceCount(line), static_cast<int>(centre.size()) / 3);
    std::vector<std::pair<BodyId, ColliderId>> crates;
    for (int k = 0; k < 10; ++k) {
        BodyId b = Body({-5.5f + 1.1f * static_cast<float>(k), 1.0f});
        crates.push_back({b, world.CreateCollider(b, {}, ShapeDef::Box({kCrate, kCrate}))});
    }
    for (int i = 0; i < 240; ++i) world.Step(test::kDt);
    const float tolerance = ShapeBuilder::StripTolerance(kWidth);
    for (size_t k = 0; k < crates.size(); ++k) {
        auto [b, c] = crates[k];
        ASSERT_TRUE(world.IsTouching(c, line)) << "crate " << k << " does not rest on the line";
        const Vec2 at = world.GetPosition(b);
        const float a = world.GetRotation(b);
        const float reach = kCrate * 0.5f * (std::fabs(std::cos(a)) + std::fabs(std::sin(a)));
        float top = -1;  // the drawn line's top edge under the crate
        for (Vec2 p : centre)
            if (std::fabs(p.x - at.x) <= reach) top = std::max(top, p.y + kWidth * 0.5f);
        const float bottom = at.y - reach;
        // Box2D lets resting bodies sink by its slop (0.005).
        EXPECT_GE(bottom, top - tolerance - 0.007f) << "crate " << k << " sinks into the drawn line";
        EXPECT_LE(bottom, top + kPolygonSkin + 0.002f) << "crate " << k << " floats above the drawn line";
    }
}

TEST_F(DrawnLines, CollidesAtItsDrawnWidth) {
    struct Case {
        float width, radius;
    };
    for (Case c : {Case{0.1f, 0.2f}, Case{0.1f, 0.05f}, Case{0.2f, 0.3f}, Case{0.04f, 0.1f}}) {
        BodyId line = Body({0, 2}, BodyType::Static);
        world.CreateCollider(line, {}, ShapeDef::Line(StraightStroke(60, {-1.5f, 0}, {1, 0}), c.width));
        BodyId ball = Body({0, 2 + c.width / 2 + c.radius + 0.1f});
        Ball(ball, c.radius);
        Run(120);
        // Box2D lets resting contacts sink by its linear slop (0.005).
        float gap = world.GetPosition(ball).y - 2 - c.radius;
        EXPECT_NEAR(gap, c.width / 2 - 0.005f, 0.002f) << "width " << c.width << " radius " << c.radius;
        world.DestroyBody(ball);
        world.DestroyBody(line);
    }
}

TEST_F(DrawnLines, ThinLinesStopFastThings) {
    struct Case {
        const char* name;
        BodyType lineType;
        bool bullet;
        float speed;
        float radius;
    };
    const Case cases[] = {
        {"bullet vs anchored line", BodyType::Static, true, 110, 0.05f},
        {"bullet vs loose line", BodyType::Dynamic, true, 110, 0.05f},
        {"character-sized bullet vs loose line", BodyType::Dynamic, true, 40, 0.3f},
        {"plain body vs anchored line", BodyType::Static, false, 110, 0.05f},
    };
    for (const Case& c : cases) {
        // A 0.03-wide vertical line at x = 0 between y = 1 and 3, floating in place.
        BodyId line = Body({0, 0}, c.lineType);
        world.CreateCollider(line, {}, ShapeDef::Line(StraightStroke(40, {0, 1}, {0, 1}), 0.03f));
        world.SetGravityScale(line, 0);
        BodyId shot = Body({-3, 2});
        Ball(shot, c.radius);
        world.SetBullet(shot, c.bullet);
        world.SetGravityScale(shot, 0);
        world.SetLinearVelocity(shot, {c.speed, 0});
        // A loose line is knocked away, but the shot must stay on its near side all along.
        for (int i = 0; i < 20; ++i) {
            Run(1);
            float lineX = world.LocalToWorld(line, {0, 2}).x;
            ASSERT_LT(world.GetPosition(shot).x, lineX) << c.name << " step " << i;
        }
        world.DestroyBody(shot);
        world.DestroyBody(line);
    }

    // A box dropped from high up lands on a thin anchored line rather than the floor.
    BodyId shelf = Body({0, 1}, BodyType::Static);
    world.CreateCollider(shelf, {}, ShapeDef::Line(StraightStroke(40, {-1, 0}, {1, 0}), 0.03f));
    BodyId box = Body({0, 60});
    Box(box, {0.3f, 0.3f});
    world.SetLinearVelocity(box, {0, -60});
    Run(120);
    EXPECT_GT(world.GetPosition(box).y, 1);
}

TEST_F(DrawnLines, LineBodiesRebuildAndKeepTheirSetMass) {
    // A stroke grows while drawn, then becomes a dynamic body with a mass of its own.
    ColliderId c;
    BodyId b = LineBody(BodyType::Kinematic,
                        ShapeDef::Polygon(StrokeOutline(StraightStroke(10, {0, 3}, {1, 0}), 0.1f)), &c);
    for (int n = 20; n <= 200; n += 20)
        world.SetShape(c, ShapeDef::Polygon(StrokeOutline(RandomWalk(3, n), 0.1f)));
    world.SetBodyType(b, BodyType::Dynamic);
    world.SetMass(b, 4);
    world.SetCenterOfMass(b, {0.5f, 0});
    world.SetShape(c, ShapeDef::Polygon(StrokeOutline(RandomWalk(4, 200), 0.1f)));
    EXPECT_FLOAT_EQ(world.GetMass(b), 4);
    EXPECT_NEAR(world.GetCenterOfMass(b).x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace lark
