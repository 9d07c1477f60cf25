/*
 * Builds each kind of joint in a stepped world and checks that it holds its body where its
 * settings say: at a distance, on a hinge, or at a target point. Settings go into a def struct,
 * the world returns a joint id, and the tests then step and compare positions or angles with
 * tolerances. The last test covers lifetime: a joint goes with any body it is attached to, and its
 * old id must remain usable as a dead handle.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/WorldFixture.h"

namespace lark {
namespace {

class Joints : public test::WorldTest {};

TEST_F(Joints, DistanceJointHoldsAPendulumAtItsLength) {
    BodyId bob = Body({2, 5});
    Ball(bob, 0.1f);
    DistanceJointDef d;
    d.bodyB = bob;
    d.anchorA = {0, 5};  // world point: no body A
    // No distance is set in the def, so the joint is expected to take the present gap, 2, from (2,
    // 5) to (0, 5).
    JointId j = world.CreateDistanceJoint(d);
    ASSERT_TRUE(world.IsValid(j));
    EXPECT_NEAR(world.GetDistance(j), 2, 1e-4f);
    float minY = 5;
    for (int i = 0; i < 120; ++i) {
        Run(1);
        // Checked after each step, because a joint that stretched in mid-swing could still look
        // right at the end.
        EXPECT_NEAR(Vec2::Distance(world.GetPosition(bob), {0, 5}), 2, 0.02f) << "step " << i;
        minY = std::min(minY, world.GetPosition(bob).y);
    }
    // The lowest point of the swing is 5 - 2 = 3, so getting below 3.2 shows the bob moved and did
    // not just hang at its start.
    EXPECT_LT(minY, 3.2f);  // it swung down through the bottom

    // A rope only stops it going further.
    BodyId free = Body({-2, 4.5f});
    Ball(free, 0.1f);
    DistanceJointDef r;
    r.bodyB = free;
    r.anchorA = {-2, 5};
    r.distance = 1;
    // The body starts 0.5 below its anchor, inside the length of 1. It must fall freely until the
    // rope is taut and then hang at 5 - 1 = 4.
    r.maxDistanceOnly = true;
    world.CreateDistanceJoint(r);
    Run(60);
    EXPECT_NEAR(world.GetPosition(free).y, 4, 0.02f);
}

TEST_F(Joints, HingePinsTurnsWithItsMotorAndStopsAtLimits) {
    BodyId wheel = Body({0, 5});
    Box(wheel, {2, 0.2f});
    HingeJointDef h;
    h.bodyB = wheel;
    // The pin goes through the middle of an even bar, so gravity gives no turning force and the
    // motor alone accounts for the angle.
    h.worldAnchor = {0, 5};
    h.useMotor = true;
    h.motorSpeed = kPi;
    h.maxMotorTorque = 1000;
    JointId j = world.CreateHingeJoint(h);
    Run(60);
    EXPECT_NEAR(world.GetPosition(wheel).x, 0, 0.01f);
    EXPECT_NEAR(world.GetPosition(wheel).y, 5, 0.01f);
    // The angle follows speed times elapsed time. A result wrapped round to just above -pi would
    // fail here.
    EXPECT_NEAR(world.GetJointAngle(j), kPi, 0.15f);

    world.SetMotor(j, false, 0, 0);
    world.SetLimits(j, true, -0.1f, 0.1f);
    // The motor left the wheel near pi, far outside the new limits of 0.1 either way. Angle and
    // spin are reset before the next step, so the solver starts inside the range and only the
    // added weight can push it to a limit.
    world.SetRotation(wheel, 0);
    world.SetAngularVelocity(wheel, 0);
    // A weight hung on one end tries to swing it down; the limit holds it.
    world.CreateCollider(wheel, {}, ShapeDef::Box({0.2f, 0.2f}, {0.9f, 0}));
    Run(60);
    EXPECT_NEAR(world.GetJointAngle(j), -0.1f, 0.02f);
}

TEST_F(Joints, TargetJointDragsItsBodyToTheTarget) {
    BodyId b = Body({0, 3});
    Box(b, {0.5f, 0.5f});
    TargetJointDef t;
    t.body = b;
    t.target = {3, 4};
    t.maxForce = 500;
    t.frequency = 5;
    t.dampingRatio = 1;
    JointId j = world.CreateTargetJoint(t);
    Run(120);
    EXPECT_NEAR(world.GetPosition(b).x, 3, 0.05f);
    EXPECT_NEAR(world.GetPosition(b).y, 4, 0.05f);  // sags a little under gravity at most

    // The same joint is retargeted in place, so it must pull the body back from where the first
    // target left it.
    world.SetTarget(j, {-2, 2});
    EXPECT_EQ(world.GetTarget(j), (Vec2{-2, 2}));
    Run(120);
    EXPECT_NEAR(world.GetPosition(b).x, -2, 0.05f);

    // An off-centre anchor: that point goes to the target, not the centre.
    BodyId c = Body({5, 3});
    Box(c, {1, 1});
    world.SetGravityScale(c, 0);
    TargetJointDef off;
    off.body = c;
    off.anchor = {0.5f, 0.5f};
    off.target = {6, 6};
    world.CreateTargetJoint(off);
    Run(180);
    // The body is free to turn while it is dragged, so its centre cannot be predicted. The anchor
    // is taken through the body's current transform instead.
    EXPECT_NEAR(Vec2::Distance(world.LocalToWorld(c, {0.5f, 0.5f}), {6, 6}), 0, 0.05f);
}

TEST_F(Joints, JointsDieWithTheirBodies) {
    BodyId a = Body({0, 5});
    BodyId b = Body({1, 5});
    Ball(a, 0.1f);
    Ball(b, 0.1f);
    DistanceJointDef d;
    d.bodyA = a;
    d.bodyB = b;
    JointId dj = world.CreateDistanceJoint(d);
    TargetJointDef t;
    t.body = b;
    t.target = {1, 6};
    JointId tj = world.CreateTargetJoint(t);
    // Body b is B of the distance joint and the only body of the target joint, so both must go
    // even though a lives on.
    world.DestroyBody(b);
    EXPECT_FALSE(world.IsValid(dj));
    EXPECT_FALSE(world.IsValid(tj));
    world.SetTarget(tj, {0, 0});  // stale handle: nothing happens
    world.DestroyJoint(dj);
    // Stepping afterwards would bring out a joint still linked to the destroyed body.
    Run(5);
    EXPECT_TRUE(world.CreateDistanceJoint(d).IsNull());  // its body is gone
}

}  // namespace
}  // namespace lark
