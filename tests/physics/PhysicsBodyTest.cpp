#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/StrokeFixtures.h"
#include "tests/physics/WorldFixture.h"

namespace lark {
namespace {

using test::kDt;

class Bodies : public test::WorldTest {};

// Box2D keeps the length of its broadphase move buffer private. An explicit instantiation may
// name a private member, which lets the test read it.
int32 b2BroadPhase::*MoveCount();
template <int32 b2BroadPhase::*Member>
struct MoveCountAccess {
    friend int32 b2BroadPhase::*MoveCount() { return Member; }
};
template struct MoveCountAccess<&b2BroadPhase::m_moveCount>;

TEST_F(Bodies, EachTypeMovesAsItShould) {
    struct Case {
        BodyType type;
        bool falls;
        bool keepsVelocity;
    };
    const Case cases[] = {
        {BodyType::Dynamic, true, false},
        {BodyType::Kinematic, false, true},
        {BodyType::Static, false, false},
    };
    for (const Case& c : cases) {
        BodyId b = Body({0, 10}, c.type);
        Ball(b, 0.25f);
        world.SetLinearVelocity(b, {1, 0});
        Run(30);
        Vec2 p = world.GetPosition(b);
        EXPECT_EQ(p.y < 9.5f, c.falls) << static_cast<int>(c.type);
        if (c.keepsVelocity) {
            EXPECT_NEAR(p.x, 0.5f, 1e-3f);
        }
        if (c.type == BodyType::Static) {
            EXPECT_EQ(p, (Vec2{0, 10}));
        }
        world.DestroyBody(b);
    }
}

TEST_F(Bodies, SwitchingTypeAtRunTime) {
    BodyId b = Body({0, 10});
    Ball(b, 0.25f);
    Run(20);
    float y = world.GetPosition(b).y;
    ASSERT_LT(y, 10);

    world.SetBodyType(b, BodyType::Static);  // an anchored line: stops dead
    EXPECT_EQ(world.GetBodyType(b), BodyType::Static);
    Run(20);
    EXPECT_FLOAT_EQ(world.GetPosition(b).y, y);

    world.SetBodyType(b, BodyType::Kinematic);
    world.SetLinearVelocity(b, {0, 1});
    Run(30);
    EXPECT_NEAR(world.GetPosition(b).y, y + 0.5f, 1e-3f);

    world.SetBodyType(b, BodyType::Dynamic);  // falls again, with its mass back
    EXPECT_GT(world.GetMass(b), 0);
    Run(30);
    EXPECT_LT(world.GetPosition(b).y, y + 0.5f);
}

TEST_F(Bodies, UnsimulatedBodyNeitherMovesNorCollidesNorIsFound) {
    BodyId b = Body({0, 0.3f});
    ColliderId c = Ball(b, 0.25f);
    world.SetSimulated(b, false);
    Run(30);
    EXPECT_EQ(world.GetPosition(b), (Vec2{0, 0.3f}));
    EXPECT_TRUE(world.OverlapPoint({0, 0.3f}).IsNull());
    world.SetSimulated(b, true);
    EXPECT_EQ(world.OverlapPoint({0, 0.3f}), c);
    Run(30);
    EXPECT_LT(world.GetPosition(b).y, 0.3f);
}

TEST_F(Bodies, FrozenAxesRotationAndGravityScale) {
    BodyId frozenX = Body({-3, 5});
    Box(frozenX, {0.5f, 0.5f});
    world.SetFreezePosition(frozenX, true, false);
    world.SetLinearVelocity(frozenX, {5, 0});

    BodyId frozenY = Body({3, 5});
    Box(frozenY, {0.5f, 0.5f});
    world.SetFreezePosition(frozenY, false, true);
    world.SetLinearVelocity(frozenY, {2, 0});

    BodyId noRotate = Body({0, 5});
    Box(noRotate, {0.5f, 0.5f});
    world.SetFreezeRotation(noRotate, true);
    world.ApplyAngularImpulse(noRotate, 5);

    BodyId floating = Body({6, 5});
    Box(floating, {0.5f, 0.5f});
    world.SetGravityScale(floating, 0);

    Run(60);
    EXPECT_FLOAT_EQ(world.GetPosition(frozenX).x, -3);
    EXPECT_LT(world.GetPosition(frozenX).y, 4);
    EXPECT_FLOAT_EQ(world.GetPosition(frozenY).y, 5);
    EXPECT_NEAR(world.GetPosition(frozenY).x, 5, 0.05f);
    EXPECT_FLOAT_EQ(world.GetRotation(noRotate), 0);
    EXPECT_FLOAT_EQ(world.GetPosition(floating).y, 5);
}

TEST_F(Bodies, MassFollowsDensityAtDrawnSize) {
    // Box2D weighs polygons by their shrunk core; the mass must still be drawn area x density.
    struct Case {
        const char* name;
        ShapeDef shape;
        float area;
    };
    const Case cases[] = {
        {"box", ShapeDef::Box({2, 1}), 2.0f},
        {"circle", ShapeDef::Circle(0.5f), kPi * 0.25f},
        {"thin line", ShapeDef::Line(test::StraightStroke(101, {0, 0}, {1, 0}), 0.1f), 5.0f * 0.1f},
    };
    for (const Case& c : cases) {
        BodyId b = Body({0, 5});
        ColliderDef def;
        def.density = 3;
        world.CreateCollider(b, def, c.shape);
        EXPECT_NEAR(world.GetMass(b), 3 * c.area, 0.03f * 3 * c.area) << c.name;
        world.DestroyBody(b);
    }
}

TEST_F(Bodies, SetMassAndCentreSurviveColliderChangesUntilReset) {
    BodyId b = Body({0, 5});
    ColliderId c = Box(b, {2, 1});
    world.SetMass(b, 7);
    world.SetCenterOfMass(b, {0.5f, 0});
    world.CreateCollider(b, {}, ShapeDef::Box({1, 1}, {3, 0}));
    world.SetShape(c, ShapeDef::Box({4, 1}));
    EXPECT_FLOAT_EQ(world.GetMass(b), 7);
    EXPECT_NEAR(world.GetCenterOfMass(b).x, 0.5f, 1e-5f);
    EXPECT_NEAR(world.GetWorldCenterOfMass(b).x, 0.5f, 1e-5f);
    EXPECT_GT(world.GetInertia(b), 0);

    world.ResetMass(b);
    EXPECT_NEAR(world.GetMass(b), 5, 0.1f);
    EXPECT_NEAR(world.GetCenterOfMass(b).x, 0.6f, 0.02f);  // (4 * 0 + 1 * 3) / 5
}

TEST_F(Bodies, CentreOfMassOffTheBodyTipsIt) {
    // A plank balanced on a point tips toward a centre of mass set off its middle.
    BodyId pivot = Body({0, 0.5f}, BodyType::Static);
    world.CreateCollider(pivot, {}, ShapeDef::Polygon({{-0.2f, -0.5f}, {0.2f, -0.5f}, {0, 0.5f}}));
    BodyId plank = Body({0, 1.06f});
    Box(plank, {3, 0.1f});
    world.SetCenterOfMass(plank, {1, 0});
    Run(60);
    EXPECT_LT(world.GetRotation(plank), -0.1f);
}

TEST_F(Bodies, StaleHandlesAreHarmless) {
    BodyId b = Body({0, 5});
    ColliderId c = Ball(b, 0.5f);
    world.DestroyBody(b);
    EXPECT_FALSE(world.IsValid(b));
    EXPECT_FALSE(world.IsValid(c));
    BodyId reused = Body({1, 1});  // takes the freed slot
    EXPECT_EQ(reused.index, b.index);
    EXPECT_NE(reused, b);
    world.SetLinearVelocity(b, {1, 1});
    world.SetFriction(c, 1);
    world.DestroyCollider(c);
    EXPECT_EQ(world.GetLinearVelocity(reused), (Vec2{}));
    EXPECT_EQ(world.ColliderCount(reused), 0);
}

// Destroying many bodies without a step used to cost more per body the more there were: each
// destroyed piece scans Box2D's broadphase move buffer, which only a step empties. The work is
// counted as the length of that buffer at each destroy.
TEST_F(Bodies, MassDestructionStaysLinear) {
    const b2BroadPhase& broadphase = world.Box2DWorld().GetContactManager().m_broadPhase;
    auto churn = [&](int n) {
        Run(1);  // each round starts from an empty buffer
        std::vector<BodyId> ids;
        for (int i = 0; i < n; ++i) {
            BodyId b = Body({static_cast<float>(i % 100), 2.0f + static_cast<float>(i / 100)});
            Ball(b, 0.2f);
            ids.push_back(b);
        }
        EXPECT_GE(broadphase.*MoveCount(), n) << "every new piece waits in the buffer";
        double scanned = 0;
        for (BodyId b : ids) {
            scanned += broadphase.*MoveCount();
            world.DestroyBody(b);
        }
        return scanned;
    };
    const double small = churn(1000), large = churn(8000);
    EXPECT_EQ(world.BodyCount(), 1u);
    // 8x the bodies: about 8x the work when linear, about 64x when it degrades.
    EXPECT_LT(large / small, 24.0) << small << " entries scanned vs " << large;
}
}  // namespace
}  // namespace lark

namespace lark {
namespace {

// Bodies built from pieces that are tiny, or far from the body's origin, or both (a drawn
// line's origin is the world origin): the mass is worked out without aborting, and the body
// falls and turns like any other.
struct OddShape {
    const char* name;
    std::function<ShapeDef()> shape;
};
void PrintTo(const OddShape& _s, std::ostream* _os) {
    *_os << _s.name;
}

class OddShapes : public test::WorldTest, public ::testing::WithParamInterface<OddShape> {};

TEST_P(OddShapes, MassIsComputedAndTheBodyFalls) {
    BodyId b = Body({0, 5});
    world.CreateCollider(b, {}, GetParam().shape());
    world.CreateCollider(b, {}, ShapeDef::Box({0.02f, 0.02f}, {-150, 40}));  // a crumb far off as well
    world.SetBodyType(b, BodyType::Kinematic);  // the drawn line's way: kinematic first, then dynamic
    world.SetBodyType(b, BodyType::Dynamic);
    world.SetFreezeRotation(b, true);
    world.SetFreezeRotation(b, false);
    Run(10);
    EXPECT_GT(world.GetMass(b), 0.0f);
    EXPECT_GE(world.GetInertia(b), 0.0f);
    EXPECT_LT(world.GetPosition(b).y, 5.0f);
    world.DestroyBody(b);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OddShapes,
    ::testing::Values(
        OddShape{"tiny_box_far_away",
                 [] {
                     return ShapeDef::Box({0.02f, 0.02f}, {200, 0});
                 }},
        OddShape{"tiny_circle_far_away",
                 [] {
                     return ShapeDef::Circle(0.004f, {-300, 300});
                 }},
        OddShape{"short_stroke_far_away",
                 [] {
                     return ShapeDef::Line(test::StraightStroke(3, {250, 250}, {1, 0}), 0.02f);
                 }},
        OddShape{"long_thin_stroke_far_away",
                 [] {
                     return ShapeDef::Line(test::StraightStroke(512, {400, -20}, {0.6f, 0.8f}), 0.012f);
                 }},
        OddShape{"sliver_polygon",
                 [] {
                     return ShapeDef::Polygon({{90, 0}, {90.5f, 0.0004f}, {91, 0}, {90.5f, 0.0009f}});
                 }},
        // A stroke so long that its width is lost in rounding: its pieces come out flat.
        OddShape{"stroke_thinner_than_rounding_at_its_length",
                 [] {
                     return ShapeDef::Line({{0, -199229440}, {-107376224, 0}}, 0.05f);
                 }},
        // A drawn outline with corners whose products overflow a float.
        OddShape{"outline_across_the_range_of_a_float",
                 [] {
                     return ShapeDef::Polygon({{-4.93266957e32f, 4.93266957e32f},
                                               {-0.000447213417f, -4.93264636e32f},
                                               {0.0005f, -7.54979065e-11f},
                                               {-0.0005f, 7.54979065e-11f},
                                               {0.000447213417f, -4.93264636e32f},
                                               {-4.93266957e32f, 4.93266957e32f},
                                               {-4.93266957e32f, 4.93266957e32f}});
                 }}),
    [](const ::testing::TestParamInfo<OddShape>& _info) { return std::string(_info.param.name); });

// Computed by the engine rather than Box2D, the mass of an ordinary shape is what its size says.
TEST_F(Bodies, MassAndInertiaOfABoxMatchItsSize) {
    BodyId b = Body({0, 5});
    world.CreateCollider(b, {}, ShapeDef::Box({2, 1}, {3, 4}));
    const float m = world.GetMass(b);
    EXPECT_NEAR(m, 2.0f, 0.02f * 2);
    EXPECT_NEAR(world.GetCenterOfMass(b).x, 3.0f, 1e-4f);
    EXPECT_NEAR(world.GetCenterOfMass(b).y, 4.0f, 1e-4f);
    EXPECT_NEAR(world.GetInertia(b), m * (4 + 1) / 12.0f, 0.03f * m * 5 / 12);
}

}  // namespace
}  // namespace lark
