// Moving objects: the pose along the curve, the wait in front of a drawn line (DontCross) or
// the shove through it (Push), loops, completion actions and the set-up pose.

#include <gtest/gtest.h>

#include "DeviceWorld.h"

using namespace Larkmoor;
using namespace DeviceTest;

namespace {

// Sends movers along their path in a simulated world and reads back where they stand after a set
// time. Each test builds its movers and lines first, calls SetUpAndStart, then starts a pass with
// Move or MoveBack unless startOnAwake has done so, and lets the clock run with w.Seconds.
// Positions are read from the game object, the state of the pass from IsMoving and blocked. Sizes
// and durations are picked so that the expected position follows by simple arithmetic, with a
// tolerance for the length of a step.
class MovingObjectTest : public ::testing::Test, public DeviceWorld {};

TEST_F(MovingObjectTest, DontCrossWaitsInFrontOfALineAndGoesOnOnceItIsErased) {
    // A door 0.4 wide slides 3 to the right in 3 s; a line stands across its way at x 2.
    MovingObject* door = Mover("Door", {0, 0}, {0.4f, 2}, {3, 0, 0}, 3, InteractionWithLine::DontCross);
    door->sfxBump = "Obstacle_Platform_Bump";
    // The line is static, so nothing can shove it aside: only the door's own check can stop it.
    lark::GameObject* line = Loose("Line", {2, 0}, {0.1f, 3}, "Drawn", lark::RigidbodyType2D::Static);
    SetUpAndStart();
    door->Move();

    // Longer than the 3 s pass, so a door that ignored the line would already have arrived.
    w.Seconds(3.5f);
    EXPECT_TRUE(door->IsMoving);
    EXPECT_TRUE(door->blocked);
    // The line's near face is at 2 - 0.05 = 1.95 and the door reaches 0.2 ahead of its centre, so
    // the centre can get to 1.75 at most.
    EXPECT_LT(X(door->gameObject()), 1.75f) << "the door entered the line";
    EXPECT_GT(X(door->gameObject()), 1.6f) << "the door stopped well short of the line";
    EXPECT_EQ(audio.PlayCount("Obstacle_Platform_Bump"), 1) << "the bump sounds once per stop";
    EXPECT_EQ(ReportedState(*door), "waiting");

    line->SetActive(false);  // erased
    // At 1 unit per second the door has about 1.25 units left, so it needs more than this half
    // second but less than the 1.5 s run in total.
    w.Seconds(0.5f);
    EXPECT_FALSE(door->blocked);
    EXPECT_TRUE(door->IsMoving) << "the waiting time is added to the pass";
    w.Seconds(1.0f);
    EXPECT_FALSE(door->IsMoving);
    EXPECT_NEAR(X(door->gameObject()), 3.0f, 1e-3f);
}

TEST_F(MovingObjectTest, PushShovesALineOutOfItsWay) {
    MovingObject* pusher = Mover("Pusher", {0, 0}, {0.4f, 1}, {3, 0, 0}, 2, InteractionWithLine::Push);
    lark::GameObject* line = Loose("Line", {1.5f, 0}, {0.1f, 0.8f}, "Drawn");
    // Without gravity the line stays at the pusher's height instead of dropping out of its way.
    line->GetComponent<lark::Rigidbody2D>()->SetGravityScale(0);
    SetUpAndStart();
    pusher->Move();
    w.Seconds(2.2f);
    EXPECT_NEAR(X(pusher->gameObject()), 3.0f, 1e-3f) << "a line held the pusher up";
    // The pusher's front face ends at 3 + 0.2 = 3.2, so the line's centre has to lie beyond that.
    EXPECT_GT(X(line), 3.2f) << "the line was not pushed ahead of it";
}

TEST_F(MovingObjectTest, ARefusedLastStepStillEndsThePassAndRunsItsActions) {
    // The door's far edge ends at x 2.2; a line stands just beyond the last step but one, so
    // only the final step (t = 1) would reach it.
    MovingObject* door = Mover("Door", {0, 0}, {0.4f, 1}, {2, 0, 0}, 1.01f, InteractionWithLine::DontCross);
    lark::GameObject* done = Box("Done", {5, 5}, {0.2f, 0.2f});
    // An action names its target, a method and the argument as text; this one switches Done off,
    // which is how the test sees that the actions ran.
    door->onCompleteMove.calls.push_back({done, "SetActive", "false"});
    Loose("Line", {2.23f, 0}, {0.1f, 2}, "Drawn", lark::RigidbodyType2D::Static);
    SetUpAndStart();
    door->Move();
    w.Seconds(1.2f);
    // A door still waiting at the line would report IsMoving here, so this tells a finished pass
    // from a blocked one.
    EXPECT_FALSE(door->IsMoving);
    EXPECT_FALSE(done->activeSelf()) << "the completion actions did not run";
    // The line's near face is at 2.23 - 0.05 = 2.18, which stops the door's centre at 1.98, short
    // of its target of 2.
    EXPECT_LT(X(door->gameObject()), 1.99f) << "the refused last step moved it";
    EXPECT_GT(X(door->gameObject()), 1.95f);
}

TEST_F(MovingObjectTest, LoopsRestartFromTheirOwnEndAndSetUpRestsAtInitCurvePos) {
    MovingObject* forward = Mover("Forward", {0, 0}, {0.2f, 0.2f}, {2, 0, 0}, 1, InteractionWithLine::Push);
    forward->loop = true;
    forward->startOnAwake = true;
    MovingObject* backward = Mover("Backward", {0, 3}, {0.2f, 0.2f}, {2, 0, 0}, 1, InteractionWithLine::Push);
    backward->loop = true;
    backward->startOnAwake = false;
    // Set-up puts this one at the far end, x 2, where a backward pass begins.
    backward->initCurvePos = 1;
    MovingObject* halfway = Mover("Halfway", {0, 6}, {0.2f, 0.2f}, {2, 0, 0}, 1, InteractionWithLine::Push);
    halfway->travelCurve.smooth = true;
    halfway->initCurvePos = 0.5f;
    halfway->targetRotation = {0, 0, 90};
    SetUpAndStart();

    EXPECT_NEAR(X(halfway->gameObject()), 1.0f, 1e-4f);
    // Half of the 90 degree turn: rotation follows the same curve position as the movement.
    EXPECT_NEAR(halfway->transform().rotation(), 45.0f, 1e-3f);
    EXPECT_NEAR(X(backward->gameObject()), 2.0f, 1e-4f);

    backward->MoveBack();
    w.Seconds(0.75f);
    EXPECT_NEAR(X(forward->gameObject()), 1.5f, 0.06f);
    EXPECT_NEAR(X(backward->gameObject()), 0.5f, 0.06f);
    w.Seconds(0.5f);  // 1.25 s: a quarter into the second pass of each
    // A quarter pass covers 0.5 of the 2 units. Had the loops turned round at their ends instead
    // of restarting, the two expected values would be swapped.
    EXPECT_NEAR(X(forward->gameObject()), 0.5f, 0.08f) << "a forward loop starts again at its start";
    EXPECT_NEAR(X(backward->gameObject()), 1.5f, 0.08f) << "a backward loop starts again at its end";
    EXPECT_TRUE(forward->IsMoving);

    // A later move starts its timer where the object stands.
    halfway->Move();
    w.Seconds(0.3f);
    EXPECT_TRUE(halfway->IsMoving);
    w.Seconds(0.3f);
    EXPECT_FALSE(halfway->IsMoving) << "half a pass was left, so it takes half the time";
    EXPECT_NEAR(X(halfway->gameObject()), 2.0f, 1e-3f);
}

TEST_F(MovingObjectTest, KinematicBodiesKeepTheirTypeAndSetUpPutsThemBack) {
    MovingObject* platform = Mover("Platform", {0, 0}, {1, 0.2f}, {0, 2, 0}, 1, InteractionWithLine::Push);
    platform->startOnAwake = true;
    SetUpAndStart();
    auto* body = platform->GetComponent<lark::Rigidbody2D>();
    EXPECT_EQ(body->GetBodyType(), lark::RigidbodyType2D::Kinematic) << "switching physics on made it fall";
    w.Seconds(1.2f);
    EXPECT_NEAR(Y(platform->gameObject()), 2.0f, 1e-3f);
    segment->SetPhysicsEnabled(false);
    EXPECT_EQ(body->GetBodyType(), lark::RigidbodyType2D::Kinematic);

    Replay();
    EXPECT_NEAR(Y(platform->gameObject()), 0.0f, 1e-4f);
    // The object and its physics body each report a position, so both are checked: one could be
    // put back without the other.
    EXPECT_NEAR(body->position().y, 0.0f, 1e-4f);
    EXPECT_TRUE(platform->IsMoving) << "it starts on its own again";
}

}  // namespace
