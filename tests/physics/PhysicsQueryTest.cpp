/*
 * Checks the world's spatial queries against a fixed row of boxes: rays, shape and collider casts,
 * and overlaps by point, circle, box and polygon. SetUp gives each box its own layer, so a mask
 * can pick out single boxes, and adds a trigger that can be let in or left out. Expected values
 * follow from the layout: faces lie half a unit either side of x = 2, 4, 6 and 8. Casts share one
 * rule throughout: a collider that the cast starts inside is skipped, and the search goes on
 * behind it.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/StrokeFixtures.h"
#include "tests/physics/WorldFixture.h"

namespace lark {
namespace {

// Three static boxes in a row along +x at x = 2, 4, 6 (each 1 x 1) on layers 0, 1, 2,
// a trigger box at x = 8, and the floor below them all.
class Queries : public test::WorldTest {
protected:
    // Indexed from the left, so boxes[i] is centred at x = 2 + 2 * i and its near face for a ray
    // going right is at 1.5 + 2 * i.
    ColliderId boxes[3];
    ColliderId trigger;
    // Box 0 stays on layer 0; SetUp fills in the other two entries.
    int layers[3] = {0, 0, 0};

    void SetUp() override {
        // The base set-up has to run first, since the lines below already register layers and
        // create bodies in the world.
        WorldTest::SetUp();
        layers[1] = world.RegisterLayer("Wall");
        layers[2] = world.RegisterLayer("Drawing");
        for (int i = 0; i < 3; ++i) {
            ColliderDef def;
            def.layer = layers[i];
            boxes[i] = Box(Body({2.0f + 2 * i, 2}, BodyType::Static), {1, 1}, def);
        }
        ColliderDef t;
        t.isTrigger = true;
        trigger = Box(Body({8, 2}, BodyType::Static), {1, 1}, t);
    }
    // Takes a box index, not a layer number, and is only meaningful after SetUp has filled in
    // layers. The trigger was given no layer of its own, so Mask(1) and Mask(2) leave it out.
    uint32_t Mask(int i) const { return 1u << layers[i]; }
};

TEST_F(Queries, RaycastFindsTheFirstHitItIsAllowedToSee) {
    struct Case {
        const char* name;
        Vec2 origin;
        uint32_t mask;
        bool hitTriggers;
        int expectBox;  // -1 none, 3 = trigger
        float distance;
    };
    // The masks are written as plain bits and so count on the two registered layers getting
    // indices 1 and 2. Distances run from the origin to the near face: from x = 0 to 1.5, or,
    // starting inside box 0 at x = 2, on to box 1 at 3.5, again 1.5.
    const Case cases[] = {
        {"nearest", {0, 2}, kAllLayers, true, 0, 1.5f},
        {"masked past the first", {0, 2}, 1u << 1 | 1u << 2, true, 1, 3.5f},
        {"only the last layer", {0, 2}, 1u << 2, true, 2, 5.5f},
        {"empty mask", {0, 2}, 0, true, -1, 0},
        {"started inside the first", {2, 2}, kAllLayers, true, 1, 1.5f},
        {"started inside, only a trigger behind", {2, 2}, 1u << 0, false, -1, 0},
        {"trigger seen", {7, 2}, kAllLayers, true, 3, 0.5f},
        {"trigger skipped", {7, 2}, kAllLayers, false, -1, 0},
    };
    for (const Case& c : cases) {
        auto hit = world.Raycast(c.origin, {1, 0}, 20, c.mask, c.hitTriggers);
        if (c.expectBox < 0) {
            EXPECT_FALSE(hit.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.name;
        ColliderId want = c.expectBox == 3 ? trigger : boxes[c.expectBox];
        EXPECT_EQ(hit->collider, want) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 0.002f) << c.name;
        EXPECT_NEAR(hit->normal.x, -1, 1e-4f) << c.name;
        EXPECT_NEAR(hit->point.x, c.origin.x + c.distance, 0.002f) << c.name;
    }
}

// Parallel rays answer exactly what one ray at a time answers, filter and all.
TEST_F(Queries, ParallelRaysFindWhatSingleRaysFind) {
    // Chosen for variety: clear starts, starts inside boxes 0 and 1, rays just within the top and
    // bottom edges at 2.5 and 1.5, and starts above and below the row.
    const Vec2 origins[] = {{0, 2},      {2, 2},  {7, 2},       {-1, 2.45f},
                            {-1, 1.55f}, {-1, 5}, {4.2f, 2.3f}, {3, 0.5f}};
    struct Refuse {
        ColliderId collider;
    };
    // Returning true keeps the hit. The lambda captures nothing; what it needs comes through the
    // context pointer, so the Refuse object has to live until the query returns.
    auto refuse = [](const void* context, const RayHit& hit) {
        return hit.collider != static_cast<const Refuse*>(context)->collider;
    };
    Refuse first{boxes[0]};
    const std::optional<RayHit> behind =
        world.Raycast({0, 2}, {1, 0}, 12, kAllLayers, true, {refuse, &first});
    ASSERT_TRUE(behind.has_value());
    EXPECT_EQ(behind->collider, boxes[1]) << "a refused hit lets the ray through";
    // The second direction is not of unit length, so the two forms must also agree on how they
    // treat its length.
    for (const Vec2 direction : {Vec2{1, 0}, Vec2{-1, 0.2f}}) {
        for (const bool hitTriggers : {true, false}) {
            for (const ColliderId refused : {ColliderId{}, boxes[0], boxes[1]}) {
                Refuse context{refused};
                RayFilter filter;
                // With a null id the filter stays as constructed, which covers the path without
                // any callback.
                if (refused) filter = {refuse, &context};
                // One slot per origin, in the same order. A miss cannot be an empty optional here,
                // so it shows as a null collider.
                RayHit parallel[std::size(origins)];
                world.RaycastParallel(origins, direction, 12, kAllLayers, hitTriggers, filter, parallel);
                for (size_t i = 0; i < std::size(origins); ++i) {
                    const std::optional<RayHit> single =
                        world.Raycast(origins[i], direction, 12, kAllLayers, hitTriggers, filter);
                    SCOPED_TRACE(::testing::Message() << "ray " << i << " refusing " << refused.index
                                                      << (hitTriggers ? " with triggers" : ""));
                    ASSERT_EQ(parallel[i].collider.IsNull(), !single.has_value());
                    if (!single) continue;
                    EXPECT_EQ(parallel[i].collider, single->collider);
                    EXPECT_FLOAT_EQ(parallel[i].distance, single->distance);
                    EXPECT_EQ(parallel[i].normal, single->normal);
                }
            }
        }
    }
}

TEST_F(Queries, RaycastAllIsSortedOneHitPerCollider) {
    // A drawn zig-zag line in the way: many pieces, but one hit.
    std::vector<Vec2> zig;
    // Points climb from y = 1.0 to 2.9 at x 0.9 or 0.95, so the line crosses the ray at y = 2 in
    // front of the first box.
    for (int i = 0; i < 20; ++i) zig.push_back({0.9f + (i % 2) * 0.05f, 1.0f + i * 0.1f});
    ColliderId line = world.CreateCollider(Body({0, 0}, BodyType::Static), {}, ShapeDef::Line(zig, 0.1f));
    std::vector<RayHit> hits;
    // The length of 7.2 stops short of the trigger's face at 7.5, which leaves the line and the
    // three boxes: four hits.
    int n = world.RaycastAll({0, 2}, {1, 0}, 7.2f, kAllLayers, hits);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(hits[0].collider, line);
    EXPECT_EQ(hits[1].collider, boxes[0]);
    EXPECT_EQ(hits[2].collider, boxes[1]);
    EXPECT_EQ(hits[3].collider, boxes[2]);
    for (int i = 1; i < n; ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    EXPECT_EQ(world.RaycastAll({4, 2}, {1, 0}, 20, Mask(1), hits), 0);  // starts inside its only target
}

TEST_F(Queries, ShapeCastsStopAtTheSurface) {
    auto circle = world.CircleCast({0, 2}, 0.25f, {1, 0}, 20);
    ASSERT_TRUE(circle.has_value());
    EXPECT_EQ(circle->collider, boxes[0]);
    // The distance is how far the centre travels, not the gap to the surface point: the face at
    // 1.5 less the radius 0.25 gives 1.25.
    EXPECT_NEAR(circle->distance, 1.25f, 0.01f);
    EXPECT_NEAR(circle->normal.x, -1, 0.01f);

    auto box = world.BoxCast({0, 2}, {0.5f, 0.5f}, 0, {1, 0}, 20, Mask(2));
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->collider, boxes[2]);
    // Here the mask lets the box pass through the first two. Its half width comes off in the same
    // way: 5.5 - 0.25 = 5.25.
    EXPECT_NEAR(box->distance, 5.25f, 0.01f);

    // Starting inside the first box skips it, and only it.
    auto inside = world.CircleCast({2, 2}, 0.2f, {1, 0}, 20);
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->collider, boxes[1]);

    EXPECT_FALSE(world.CircleCast({0, 2}, 0.25f, {0, 1}, 20).has_value());  // clear sky
    auto down = world.CircleCast({0, 2}, 0.25f, {0, -1}, 20);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->collider, floorCollider);
    EXPECT_NEAR(down->distance, 1.75f, 0.01f);
}

TEST_F(Queries, AColliderCastSweepsItsOwnShapeAndSeesEveryColliderOnItsWay) {
    // A kinematic paddle of two pieces at x 0 sweeping right along the row of boxes.
    BodyId paddle = Body({0, 2}, BodyType::Kinematic);
    ColliderId blade = Box(paddle, {0.5f, 0.5f});
    Box(paddle, {0.2f, 1.5f});  // a second collider of its own body: never hit
    std::array<RayHit, 2> two;
    // Four colliders lie on the way but the buffer holds two, so the result is 2. The ones kept
    // must be the nearest, in order, and not the first ones found.
    ASSERT_EQ(world.ColliderCast(blade, {1, 0}, 20, kAllLayers, two), 2);
    EXPECT_EQ(two[0].collider, boxes[0]);
    EXPECT_NEAR(two[0].distance, 1.25f, 0.03f);
    EXPECT_EQ(two[1].collider, boxes[1]) << "a full buffer keeps the nearest";
    std::array<RayHit, 8> all;
    EXPECT_EQ(world.ColliderCast(blade, {1, 0}, 20, kAllLayers, all), 4) << "the three boxes and the trigger";
    // The last argument leaves out triggers, which removes the one at x = 8 from the four.
    EXPECT_EQ(world.ColliderCast(blade, {1, 0}, 20, kAllLayers, all, false), 3);
    // The blade's front starts at 0.25 and the first face is at 1.5, so a sweep of 1.0 ends 0.25
    // short.
    EXPECT_EQ(world.ColliderCast(blade, {1, 0}, 1.0f, kAllLayers, all), 0) << "short of the first box";
    EXPECT_EQ(world.ColliderCast(blade, {1, 0}, 20, Mask(1), all), 1);

    // Resting against the first box it meets it at once; sunk into it, it sees only the next.
    world.SetTransform(paddle, {1.25f, 2}, 0);
    ASSERT_GE(world.ColliderCast(blade, {1, 0}, 20, kAllLayers, all), 1);
    EXPECT_EQ(all[0].collider, boxes[0]);
    EXPECT_LT(all[0].distance, 0.02f);
    world.SetTransform(paddle, {1.4f, 2}, 0);
    ASSERT_GE(world.ColliderCast(blade, {1, 0}, 20, kAllLayers, all), 1);
    EXPECT_EQ(all[0].collider, boxes[1]);
}

TEST_F(Queries, OverlapsHonourMasksAndTriggers) {
    std::vector<ColliderId> found;
    EXPECT_EQ(world.OverlapPoint({2, 2}), boxes[0]);
    EXPECT_TRUE(world.OverlapPoint({2, 2}, Mask(1)).IsNull());
    EXPECT_TRUE(world.OverlapPoint({3, 2}).IsNull());
    EXPECT_EQ(world.OverlapPoint({8, 2}), trigger);
    EXPECT_TRUE(world.OverlapPoint({8, 2}, kAllLayers, false).IsNull());

    // The nearest faces are at 2.5 and 3.5, each 0.5 from the centre, so a radius of 0.6 reaches
    // both and 0.4 reaches neither.
    EXPECT_EQ(world.OverlapCircle({3, 2}, 0.6f, kAllLayers, found), 2);  // touches boxes 0 and 1
    EXPECT_EQ(world.OverlapCircle({3, 2}, 0.4f, kAllLayers, found), 0);
    // The query covers x from 1 to 7: all three boxes, but not the trigger, whose face is at 7.5.
    EXPECT_EQ(world.OverlapBox({4, 2}, {6, 0.5f}, 0, kAllLayers, found), 3);
    EXPECT_EQ(world.OverlapBox({4, 2}, {6, 0.5f}, 0, Mask(0) | Mask(2), found), 2);
    EXPECT_EQ(world.OverlapBox({4, 2}, {6, 0.5f}, 0, Mask(1), found), 1);
    // The vector still held other boxes from earlier calls, so this also needs each query to start
    // its list afresh.
    EXPECT_EQ(found[0], boxes[1]);
    // A rotated thin box between boxes misses, the same box upright hits the floor.
    EXPECT_EQ(world.OverlapBox({3, 2}, {0.5f, 0.1f}, kPi / 2, kAllLayers, found), 0);
    // This one spans y from -0.05 to 0.45 and so dips just below the floor's top.
    EXPECT_EQ(world.OverlapBox({3, 0.2f}, {0.5f, 0.5f}, 0, kAllLayers, found), 1);

    // A concave query polygon: a U whose arms reach boxes 0 and 2 but whose gap holds box 1.
    std::vector<Vec2> u = {{1.8f, 1.0f}, {6.2f, 1.0f}, {6.2f, 2.2f}, {5.8f, 2.2f},
                           {5.8f, 1.2f}, {2.2f, 1.2f}, {2.2f, 2.2f}, {1.8f, 2.2f}};
    // The bar of the U ends at y = 1.2, below the boxes' undersides at 1.5, and only the arms rise
    // to 2.2. Treating the polygon as its convex hull would wrongly add box 1.
    EXPECT_EQ(world.OverlapPolygon(u, kAllLayers, found), 2);
    EXPECT_TRUE(std::find(found.begin(), found.end(), boxes[1]) == found.end());
}

TEST_F(Queries, ColliderLevelTests) {
    EXPECT_TRUE(world.OverlapPoint(boxes[0], {2.49f, 2.49f}));
    // The face is at 2.5, and both probes stay a little away from it so that rounding cannot
    // decide the result.
    EXPECT_FALSE(world.OverlapPoint(boxes[0], {2.52f, 2}));
    Rect r = world.GetBounds(boxes[1]);
    // The rectangle's x is its left edge, 4 - 0.5, and not its centre.
    EXPECT_NEAR(r.x, 3.5f, 1e-3f);
    EXPECT_NEAR(r.width, 1, 1e-3f);
}

}  // namespace
}  // namespace lark
