/*
 * Steps a physics world and checks what it reports about colliders that meet: contact events,
 * contact points, and the layer and ignore rules that decide whether a pair meets at all. Tests
 * place bodies near the fixture's floor, whose top is at y = 0, run some steps, then compare
 * counts or positions. Count links a Tally to the event callback given to Run, and a tally kept
 * across several Run calls holds running totals. Several layer tests read the answer from where a
 * body ends up: above y = 0 the floor held it, below it fell through.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/StrokeFixtures.h"
#include "tests/physics/WorldFixture.h"

namespace lark {
namespace {

using test::kDt;

class Contacts : public test::WorldTest {
protected:
    // Phase counts for one pair, and the first Enter seen.
    struct Tally {
        // Count only adds to these, so a tally has to start at zero; a test that loops over cases
        // makes a new one for each.
        int enter = 0, stay = 0, exit = 0;
        // Counts events of every phase whose isTrigger flag is set, so it compares with enter +
        // stay + exit and not with enter alone.
        int trigger = 0;
        // Stays empty until an Enter arrives, so check that enter is above zero before
        // dereferencing it.
        std::optional<ContactEvent> firstEnter;
        // One entry per matching event in arrival order, which lets a test check that an Exit came
        // last or came before a new Enter.
        std::vector<ContactPhase> order;
    };
    // The callback keeps the tally by reference and the two ids by value. The tally must therefore
    // outlive the callback, while an id may go on naming a collider that has since been destroyed,
    // whose Exit still has to be counted.
    std::function<void(const ContactEvent&)> Count(Tally& t, ColliderId a, ColliderId b) {
        return [&t, a, b](const ContactEvent& e) {
            if (!Involves(e, a, b)) return;
            t.order.push_back(e.phase);
            t.trigger += e.isTrigger;
            if (e.phase == ContactPhase::Enter) {
                // Later Enters raise the count but leave the stored event alone, so the impact
                // data stays that of the first touch.
                if (!t.firstEnter) t.firstEnter = e;
                ++t.enter;
            }
            t.stay += e.phase == ContactPhase::Stay;
            t.exit += e.phase == ContactPhase::Exit;
        };
    }
};

TEST_F(Contacts, LandingReportsOneEnterWithImpactData) {
    BodyId b = Body({0, 2});
    // A sleeping pair sends no Stay events, so sleep is turned off to keep them coming after the
    // ball has settled.
    world.SetSleepingAllowed(b, false);
    // With this radius the ball's underside starts at 2 - 0.25 = 1.75, which is the drop height h
    // behind the expected impact speed.
    ColliderId ball = Ball(b, 0.25f);
    Tally t;
    Run(90, Count(t, ball, floorCollider));
    ASSERT_EQ(t.enter, 1);
    EXPECT_EQ(t.exit, 0);
    EXPECT_GT(t.stay, 10);
    const ContactEvent& e = *t.firstEnter;
    EXPECT_FALSE(e.isTrigger);
    ASSERT_GE(e.pointCount, 1);
    EXPECT_NEAR(e.points[0].y, 0, 0.02f);
    EXPECT_NEAR(e.points[0].x, 0, 0.02f);
    EXPECT_GT(e.normalImpulses[0], 0);
    // Normal runs from A to B; relative velocity is B's minus A's, before the solve: the
    // ball hit the floor at about sqrt(2 g h) = 5.9 m/s.
    bool ballIsA = e.colliderA == ball;
    // Either collider may be A, so the sign is normalised first. If the ball is A, the normal runs
    // down from ball to floor as (0, -1) and negating it gives (0, 1). The relative velocity is
    // then floor minus ball, about +5.9 in y, and negating that gives the ball's own -5.9.
    Vec2 upFromFloor = ballIsA ? -e.normal : e.normal;
    EXPECT_NEAR(upFromFloor.y, 1, 1e-3f);
    Vec2 ballVsFloor = ballIsA ? -e.relativeVelocity : e.relativeVelocity;
    EXPECT_NEAR(ballVsFloor.y, -5.9f, 0.4f);
    EXPECT_EQ(e.bodyA, ballIsA ? b : floorBody);
}

TEST_F(Contacts, ExitOnceWhenSeparatedOrDestroyed) {
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, BodyId, ColliderId)> separate;
    };
    const Case cases[] = {
        {"lifted away",
         [](PhysicsWorld& w, BodyId b, ColliderId) {
             w.SetPosition(b, {0, 5});
         }},
        {"collider destroyed", [](PhysicsWorld& w, BodyId, ColliderId c) { w.DestroyCollider(c); }},
        {"body destroyed", [](PhysicsWorld& w, BodyId b, ColliderId) { w.DestroyBody(b); }},
        {"collider disabled", [](PhysicsWorld& w, BodyId, ColliderId c) { w.SetEnabled(c, false); }},
        {"body unsimulated", [](PhysicsWorld& w, BodyId b, ColliderId) { w.SetSimulated(b, false); }},
    };
    for (const Case& c : cases) {
        // The centre is 0.01 lower than the radius, so the ball already overlaps the floor and
        // five steps are plenty for the Enter.
        BodyId b = Body({0, 0.24f});
        ColliderId ball = Ball(b, 0.25f);
        Tally t;
        Run(5, Count(t, ball, floorCollider));
        ASSERT_EQ(t.enter, 1) << c.name;
        c.separate(world, b, ball);
        // The same tally goes on counting, so enter must still be 1. Twenty steps are also too few
        // for the ball lifted to y = 5 to fall back, which would add a second Enter.
        Run(20, Count(t, ball, floorCollider));
        EXPECT_EQ(t.enter, 1) << c.name;
        EXPECT_EQ(t.exit, 1) << c.name;
        // No Stay may follow the Exit. In the destroyed cases the Exit must still carry the dead
        // collider's id, or the filter in Count would drop it.
        EXPECT_EQ(t.order.back(), ContactPhase::Exit) << c.name;
        // Clears the floor for the next case. In the "body destroyed" case b is already gone, so
        // this call also passes a stale id.
        world.DestroyBody(b);
    }
}

TEST_F(Contacts, TriggerReportsEnterStayExitOnceEachPass) {
    BodyId zoneBody = Body({0, 5}, BodyType::Static);
    ColliderDef trig;
    trig.isTrigger = true;
    // The zone covers y from 4.5 to 5.5, so a ball of radius 0.2 enters when its centre passes 5.7
    // and leaves at 4.3.
    ColliderId zone = Box(zoneBody, {2, 1}, trig);
    BodyId b = Body({0, 8});
    ColliderId ball = Ball(b, 0.2f);
    Tally t;
    Run(120, Count(t, ball, zone));  // falls through the zone and on to the floor
    EXPECT_EQ(t.enter, 1);
    EXPECT_EQ(t.exit, 1);
    EXPECT_GE(t.stay, 1);
    EXPECT_EQ(t.trigger, t.enter + t.stay + t.exit);
    // A trigger only reports the overlap, so its event carries no contact points.
    EXPECT_EQ(t.firstEnter->pointCount, 0);
    EXPECT_LT(world.GetPosition(b).y, 0.5f);  // triggers do not stop anything
}

TEST_F(Contacts, ManyPiecesStillOnePairAndOneEvent) {
    // A zig-zag stroke lying on the floor touches it with many pieces: still one pair.
    std::vector<Vec2> zig;
    // With the body at y = 0.01, low corners sit at 0.07 and high ones at 0.17. Half the 0.1 width
    // puts the lowest edge at 0.02, so the line starts just clear of the floor and drops onto it.
    for (int i = 0; i < 40; ++i) zig.push_back({i * 0.1f - 2, (i % 2) * 0.1f + 0.06f});
    BodyId lineBody = Body({0, 0.01f});
    ColliderId line = world.CreateCollider(lineBody, {}, ShapeDef::Line(zig, 0.1f));
    // Guards the point of the test: a line merged into a few pieces would pass without showing
    // that many touching pieces give one event.
    ASSERT_GT(world.PieceCount(line), 10);
    std::map<int, int> enterPerStep, eventsPerStep;
    int step = 0;
    for (; step < 60; ++step) {
        // Steps by hand because the events must be grouped by step, which the running totals of a
        // Tally cannot show.
        world.Step(kDt);
        for (const ContactEvent& e : world.Events())
            if (Involves(e, line, floorCollider)) {
                ++eventsPerStep[step];
                enterPerStep[step] += e.phase == ContactPhase::Enter;
            }
    }
    int enters = 0;
    // The map only has entries for steps that had an event, so this checks that no step had two;
    // it does not demand an event in every step.
    for (auto [s, n] : eventsPerStep) EXPECT_EQ(n, 1) << "step " << s;
    for (auto [s, n] : enterPerStep) enters += n;
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(world.IsTouching(line, floorCollider));
}

TEST_F(Contacts, SwitchingToTriggerReEntersAsTrigger) {
    BodyId b = Body({0, 0.24f});
    ColliderId ball = Ball(b, 0.25f);
    // As a trigger the ball is no longer held up by the floor. Without gravity it stays where it
    // is, so the second run still finds the overlap.
    world.SetGravityScale(b, 0);
    Tally t;
    Run(3, Count(t, ball, floorCollider));
    world.SetTrigger(ball, true);
    Run(3, Count(t, ball, floorCollider));
    ASSERT_GE(t.order.size(), 4u);
    EXPECT_EQ(t.enter, 2);
    EXPECT_EQ(t.exit, 1);
    // Three steps as a collision, its Exit, then everything as a trigger.
    EXPECT_EQ(t.order[3], ContactPhase::Exit);
    EXPECT_EQ(t.order[4], ContactPhase::Enter);
    // The first four events, Enter, Stay, Stay and Exit, belong to the solid contact. The Exit
    // must still say it was not a trigger, although the switch happened before it was reported.
    EXPECT_EQ(t.trigger, static_cast<int>(t.order.size()) - 4);
}

TEST_F(Contacts, SleepingPairsGoQuietButDoNotExit) {
    BodyId b = Body({0, 0.3f});
    ColliderId box = Box(b, {0.5f, 0.5f});
    Tally t;
    Run(240, Count(t, box, floorCollider));
    // The checks below mean nothing unless the box really sleeps, so the test stops here if it is
    // still awake.
    ASSERT_FALSE(world.IsAwake(b));
    int stays = t.stay;
    Run(30, Count(t, box, floorCollider));
    EXPECT_EQ(t.stay, stays);
    EXPECT_EQ(t.exit, 0);
    // Waking the body must bring the Stay events back for the same contact, without moving it.
    world.SetAwake(b, true);
    Run(2, Count(t, box, floorCollider));
    EXPECT_GT(t.stay, stays);
}

TEST_F(Contacts, GetContactsSeesTheGroundFromAbove) {
    BodyId b = Body({0, 0.3f});
    ColliderId box = Box(b, {1, 0.5f});
    Run(30);
    std::array<ContactPoint, 30> buf;
    int n = world.GetContacts(b, buf);
    ASSERT_EQ(n, 2);  // a box on a floor: two manifold points
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(buf[i].collider, box);
        EXPECT_EQ(buf[i].otherCollider, floorCollider);
        EXPECT_NEAR(buf[i].normal.y, 1, 1e-4f);  // from the floor towards the box
        EXPECT_GT(buf[i].normalImpulse, 0);
    }
    // Asked from the floor's side, the same two points come back with the normal turned round: it
    // points towards whichever side was queried.
    EXPECT_EQ(world.GetContacts(floorCollider, buf), 2);
    EXPECT_NEAR(buf[0].normal.y, -1, 1e-4f);
    // The buffer's size caps the result: with room for one point, the return value is the number
    // written, 1, and not the 2 that exist.
    EXPECT_EQ(world.GetContacts(b, std::span(buf.data(), 1)), 1);
}

class Layers : public test::WorldTest {};

TEST_F(Layers, NamesAndMasks) {
    EXPECT_EQ(world.LayerIndex("Default"), 0);
    int onDraw = world.RegisterLayer("OnDraw");
    int drawing = world.RegisterLayer("Drawing");
    int wall = world.RegisterLayer("Wall");
    // Registering a known name again returns its old index and does not use up another slot.
    EXPECT_EQ(world.RegisterLayer("Drawing"), drawing);
    EXPECT_NE(onDraw, drawing);
    EXPECT_EQ(world.LayerIndex("Wall"), wall);
    EXPECT_EQ(world.LayerName(wall), "Wall");
    EXPECT_EQ(world.LayerIndex("Nope"), -1);
    // An unknown name adds no bit. Its index is -1, which could not be used as a shift count.
    EXPECT_EQ(world.LayerMask({"Default", "Wall", "Nope"}), (1u << 0) | (1u << wall));
    // Some slots are already taken, so asking for kLayerCount new names runs past the end and
    // leaves the table full for the check below.
    for (int i = 0; i < kLayerCount; ++i) world.RegisterLayer(std::string("L").append(std::to_string(i)));
    EXPECT_EQ(world.RegisterLayer("OneTooMany"), -1);
}

TEST_F(Layers, MatrixDecidesWhoCollides) {
    int a = world.RegisterLayer("Drawing");
    int b = world.RegisterLayer("Wall");
    int c = world.RegisterLayer("UI");
    world.SetLayerCollision(a, c, false);
    // A layer can be barred from itself, which the {c, c} case relies on; {b, b} shows that this
    // is not the default.
    world.SetLayerCollision(c, c, false);
    struct Case {
        int ballLayer, floorLayer;
        bool rests;
    };
    // The pair {a, c} was set in one order only, so {c, a} checks that the matrix is symmetric.
    // {0, c} checks that c still collides with layers it was not barred from.
    const Case cases[] = {{a, b, true},  {a, c, false}, {c, a, false},
                          {c, c, false}, {b, b, true},  {0, c, true}};
    for (const Case& k : cases) {
        world.SetLayer(floorCollider, k.floorLayer);
        BodyId body = Body({0, 0.5f});
        ColliderDef def;
        def.layer = k.ballLayer;
        Ball(body, 0.25f, def);
        Run(40);
        // The ball starts at 0.5 with radius 0.25: held, its centre stays near 0.25; let through,
        // forty steps take it below zero.
        EXPECT_EQ(world.GetPosition(body).y > 0, k.rests) << k.ballLayer << " on " << k.floorLayer;
        world.DestroyBody(body);
    }
    EXPECT_FALSE(world.LayersCollide(c, a));
    EXPECT_TRUE(world.LayersCollide(a, b));
}

TEST_F(Layers, ChangingTheMatrixOrALayerDropsAnExistingContact) {
    int ui = world.RegisterLayer("UI");
    BodyId body = Body({0, 0.3f});
    ColliderId ball = Ball(body, 0.25f);
    Run(20);
    ASSERT_TRUE(world.IsTouching(ball, floorCollider));
    world.SetLayer(ball, ui);
    // The ball is not moved or recreated after its first landing, so the contact that already
    // exists has to be dropped, not just future ones prevented.
    world.SetLayerCollision(ui, 0, false);
    Run(40);
    EXPECT_FALSE(world.IsTouching(ball, floorCollider));
    EXPECT_LT(world.GetPosition(body).y, -0.5f);
}

TEST_F(Layers, IgnoringOnePairLeavesOthersAlone) {
    BodyId top = Body({0, 1.0f});
    ColliderId upper = Box(top, {0.5f, 0.5f});
    BodyId bottom = Body({0, 0.25f});
    ColliderId lower = Box(bottom, {0.5f, 0.5f});
    world.IgnoreCollision(upper, lower, true);
    // Asked in the opposite order to the call above, since an ignored pair has no direction.
    EXPECT_TRUE(world.IsCollisionIgnored(lower, upper));
    Run(60);
    EXPECT_NEAR(world.GetPosition(top).y, 0.25f, 0.03f);  // fell through its neighbour onto the floor
    EXPECT_NEAR(world.GetPosition(bottom).y, 0.25f, 0.03f);

    // Un-ignoring lets them collide again (they now overlap, so they push apart).
    world.IgnoreCollision(upper, lower, false);
    // The body has been lying still and may be asleep, so it is woken to let the pair be looked at
    // again.
    world.SetAwake(top, true);
    Run(60);
    // The direction in which two nearly coincident boxes part is not fixed, so touching or a clear
    // gap along either axis is accepted.
    EXPECT_TRUE(world.IsTouching(upper, lower) ||
                std::abs(world.GetPosition(top).x - world.GetPosition(bottom).x) > 0.3f ||
                std::abs(world.GetPosition(top).y - world.GetPosition(bottom).y) > 0.3f);
}

}  // namespace
}  // namespace lark
