// Objects that react to contact: breakables, bumpers, trap doors, fragile floors and pressure
// buttons, and everything back at its start when the level is replayed.

#include <gtest/gtest.h>

#include "DeviceWorld.h"
#include "game/hazards/Breakable.h"
#include "game/hazards/Bumper.h"
#include "game/hazards/EffectSounds.h"
#include "game/hazards/FragileFloor.h"
#include "game/hazards/PhysicsButton.h"
#include "game/hazards/TrapDoor.h"
#include "game/level/TimedDestroy.h"

using namespace Larkmoor;
using namespace DeviceTest;

namespace {

// Puts reactive level objects through contacts and checks what they switch, play or move, then
// that a replay restores them. Contacts come about in two ways: either bodies really fall or fly
// into each other while w.Seconds runs, or a test hands a made-up Collision2D straight to
// OnCollisionEnter2D to control the tag and impulse exactly. Objects are built before
// SetUpAndStart, and "broken" shows as the game object being inactive. The button tests add a
// plate wired to a door, so that a press and a release can be seen in the door's movement.
class ReactiveObjectsTest : public ::testing::Test, public DeviceWorld {
protected:
    // Builds the report of a single contact with `_other`, so that a test can deliver a hit of
    // known strength without simulating it. The two bodies need not be near each other.
    lark::Collision2D HitBy(lark::GameObject* _other, float _impulse) {
        lark::Collision2D c;
        c.gameObject = _other;
        c.collider = _other->GetComponent<lark::Collider2D>();
        c.rigidbody = _other->GetComponent<lark::Rigidbody2D>();
        c.contactCount = 1;
        c.contacts[0].normalImpulse = _impulse;
        return c;
    }
};

// --- Breakable ------------------------------------------------------------------------------------

struct BreakCase {
    // Becomes part of the test's name, so it must be unique in its list and hold only letters,
    // digits and underscores.
    const char* name;
    const char* tag;
    float impulse;
    bool breaks;
    // GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
    // instead of the raw bytes of the struct.
    friend void PrintTo(const BreakCase& _c, std::ostream* _os) { *_os << _c.name; }
};

class BreakableThreshold : public ::testing::TestWithParam<BreakCase>, public DeviceWorld {};

TEST_P(BreakableThreshold, ShattersOnlyAboveItsThresholdFromAListedTag) {
    const BreakCase& c = GetParam();
    auto* breakable = Box("Glass", {0, 0}, {1, 0.2f})->AddComponent<Breakable>();
    // Far from the glass and never simulated after set-up, so the hand-made hit below is the only
    // one.
    lark::GameObject* hitter = Loose("Rock", {3, 3}, {0.3f, 0.3f}, c.tag);
    SetUpAndStart();
    lark::Collision2D hit;
    hit.gameObject = hitter;
    hit.contactCount = 2;
    // The first contact carries nothing and the second the whole impulse, so a breakable that
    // looked at the first contact alone would fail the breaking cases.
    hit.contacts[0].normalImpulse = 0;
    hit.contacts[1].normalImpulse = c.impulse;
    breakable->OnCollisionEnter2D(hit);
    EXPECT_EQ(!breakable->gameObject()->activeSelf(), c.breaks);
}

// An impulse of exactly 0.1 leaves the glass whole and 0.11 breaks it, so the comparison is
// strict. The character and a drawn line hit with 5, far above that, and still do nothing because
// of their tags.
INSTANTIATE_TEST_SUITE_P(Impacts, BreakableThreshold,
                         ::testing::Values(BreakCase{"Gentle", "FallingKill", 0.05f, false},
                                           BreakCase{"ExactlyTheThreshold", "FallingKill", 0.1f, false},
                                           BreakCase{"JustAbove", "FallingKill", 0.11f, true},
                                           BreakCase{"AKiller", "Kill", 2, true},
                                           BreakCase{"TheCharacter", "Player", 5, false},
                                           BreakCase{"ALine", "Drawn", 5, false}),
                         [](const ::testing::TestParamInfo<BreakCase>& _i) {
                             return std::string(_i.param.name);
                         });

TEST_F(ReactiveObjectsTest, AFallingCrateShattersAGlassShelfAndTheEffectAppearsWhereItBroke) {
    // Placed at x 2 rather than the origin, so that an effect left at its default position would
    // be noticed.
    lark::GameObject* shelf = Box("Shelf", {2, 0}, {1.2f, 0.15f});
    auto* breakable = shelf->AddComponent<Breakable>();
    breakable->destructionPfx = "fx/shards.json";
    lark::GameObject shards("Shards");
    shards.AddComponent<TimedDestroy>();
    RegisterLevelTemplate("fx/shards.json", &shards);
    Loose("Crate", {2, 2}, {0.4f, 0.4f}, "FallingKill");
    SetUpAndStart();
    // The crate has 2 - 0.2 - 0.075 = 1.725 units to fall, about 0.6 s under normal gravity.
    w.Seconds(1);
    EXPECT_FALSE(shelf->activeSelf());
    auto* effect = w.scene().FindComponent<TimedDestroy>();
    ASSERT_NE(effect, nullptr) << "no pieces were shown";
    EXPECT_NEAR(X(effect->gameObject()), 2.0f, 1e-4f) << "the pieces are not where it broke";
}

// --- Bumper ---------------------------------------------------------------------------------------

struct BounceCase {
    const char* name;
    // Velocity of the arriving body as seen from the pad: {0, -2} is a body falling onto it.
    lark::Vec2 relative;
    // The pad's turn in degrees, counter-clockwise: at 0 its face looks up, at 90 left, at -90
    // right.
    float rotation;
    lark::Vec2 expected;
    friend void PrintTo(const BounceCase& _c, std::ostream* _os) { *_os << _c.name; }
};

class BumperBounce : public ::testing::TestWithParam<BounceCase> {};

// The part of the velocity that runs into the face is reversed, the part along it is kept, and the
// result is scaled by 1.5. For {1, -2} on a floor pad that gives {1, 2}, then {1.5, 3}.
TEST_P(BumperBounce, MirrorsAboutThePadFace) {
    const BounceCase& c = GetParam();
    const lark::Vec2 v = Bumper::Bounced(c.relative, c.rotation, 1.5f);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Pads, BumperBounce,
                         ::testing::Values(BounceCase{"FloorPadStraightDown", {0, -2}, 0, {0, 3}},
                                           BounceCase{"FloorPadAtAnAngle", {1, -2}, 0, {1.5f, 3}},
                                           BounceCase{"WallPadFacingLeftHeadOn", {2, 0}, 90, {-3, 0}},
                                           BounceCase{"WallPadFacingRightHeadOn", {-2, 0}, -90, {3, 0}}),
                         [](const ::testing::TestParamInfo<BounceCase>& _i) {
                             return std::string(_i.param.name);
                         });

TEST_F(ReactiveObjectsTest, ABumperHitHeadOnSendsTheCharacterBackFasterFacingTheOtherWay) {
    lark::GameObject* pad = Box("Bumper", {2, 0}, {1.5f, 0.3f});
    // Turned, the pad is 0.3 wide, so its face is at x 1.85 and the character, 0.2 from centre to
    // side, touches it at x 1.65 after about 0.8 s.
    pad->transform().SetRotation(90);  // its face looks left, at the character
    pad->AddComponent<Bumper>();
    lark::GameObject* c = Loose("Character", {0, 0}, {0.4f, 0.6f}, "Player");
    auto* rb = c->GetComponent<lark::Rigidbody2D>();
    // With neither gravity nor rotation the character arrives exactly head on, so all of its speed
    // is turned back.
    rb->SetGravityScale(0);
    rb->SetFreezeRotation(true);
    Player* player = c->AddComponent<Player>();
    SetUpAndStart();
    rb->SetVelocity({2, 0});
    w.Seconds(1);
    // The arriving speed of 2 comes back multiplied by 1.5.
    EXPECT_NEAR(rb->velocity().x, -3.0f, 0.05f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    // The facing is held twice, as the sign of the x scale and in directionMultiplier, and the two
    // have to agree.
    EXPECT_LT(c->transform().localScale().x, 0) << "it still faces the bumper";
    EXPECT_EQ(player->directionMultiplier, -1.0f);
    EXPECT_EQ(audio.PlayCount("Train_SpringButton"), 1);
}

// --- Trap door ------------------------------------------------------------------------------------

TEST_F(ReactiveObjectsTest, ATrapDoorHoldsUntilOpenedThenSwingsAndShutsAgainOnReplay) {
    // Built whole before it wakes, as a level file makes it.
    lark::GameObject* hatch = w.scene().CreateObject("Hatch", level);
    hatch->SetActive(false);
    hatch->transform().SetPosition({0.5f, 0, 0});
    hatch->layer = lark::Layers::NameToLayer("TrapDoor");
    hatch->AddComponent<lark::Rigidbody2D>()->SetBodyType(lark::RigidbodyType2D::Static);
    hatch->AddComponent<lark::BoxCollider2D>()->SetSize({1, 0.15f});
    // The anchor is local to the hatch: half its width to the left of a centre at x 0.5 puts the
    // hinge at x 0 in the world.
    hatch->AddComponent<lark::HingeJoint2D>()->anchor = {-0.5f, 0};
    auto* door = hatch->AddComponent<TrapDoor>();
    hatch->SetActive(true);
    SetUpAndStart();
    auto* body = hatch->GetComponent<lark::Rigidbody2D>();
    // Starting the level's physics must leave the body static, since nothing else holds the hatch
    // up before Open.
    EXPECT_EQ(body->GetBodyType(), lark::RigidbodyType2D::Static) << "starting physics opened it";
    w.Seconds(0.5f);
    EXPECT_NEAR(hatch->transform().rotation(), 0.0f, 1e-3f);

    door->Open();
    EXPECT_TRUE(door->IsOpen());
    w.Seconds(1);
    // Hinged at its left edge, the free right end drops clockwise, which counts as a negative
    // angle.
    EXPECT_LT(hatch->transform().rotation(), -30.0f) << "it did not swing down on its hinge";
    EXPECT_EQ(audio.PlayCount("SFX_TrapDoor_Open"), 1);

    segment->SetPhysicsEnabled(false);
    Replay();
    EXPECT_FALSE(door->IsOpen());
    EXPECT_EQ(body->GetBodyType(), lark::RigidbodyType2D::Static);
    EXPECT_NEAR(hatch->transform().rotation(), 0.0f, 1e-3f);
    // The right angle straight after the replay is not enough: a body left free to swing would
    // only show once time has passed.
    w.Seconds(0.5f);
    EXPECT_NEAR(hatch->transform().rotation(), 0.0f, 1e-3f) << "it fell open by itself after the replay";
}

// --- Fragile floor --------------------------------------------------------------------------------

TEST_F(ReactiveObjectsTest, AFragileFloorCracksUnderTheCharacterAndGivesWayOnItsNextStep) {
    lark::GameObject* floor = Box("Floor", {0, 0}, {2, 0.2f});
    auto* fragile = floor->AddComponent<FragileFloor>();
    fragile->spriteRenderer = w.scene().CreateObject("Whole", floor);
    fragile->triggerSprite = w.scene().CreateObject("Cracked", floor);
    // Its feet start at 0.45 - 0.3 = 0.15, just above the floor's top at 0.1, so it lands within a
    // few frames.
    lark::GameObject* c = Loose("Character", {0, 0.45f}, {0.4f, 0.6f}, "Player");
    SetUpAndStart();
    EXPECT_FALSE(fragile->triggerSprite->activeSelf());

    // The frame limit ends the loop when the floor never cracks, and the assertion then reports
    // it.
    int frames = 0;
    while (!fragile->triggered && frames++ < 60) w.runtime.RunFrames(1);
    ASSERT_TRUE(fragile->triggered) << "the character never cracked it";
    const float crackedAt = w.now();
    EXPECT_TRUE(fragile->triggerSprite->activeSelf());
    EXPECT_FALSE(fragile->spriteRenderer->activeSelf());
    EXPECT_TRUE(floor->activeSelf());
    // The character keeps standing there meanwhile, so this contact must not count as the second
    // step yet.
    w.runtime.RunFrames(3);
    EXPECT_TRUE(floor->activeSelf()) << "it broke within the cooldown of the crack";

    while (floor->activeSelf() && w.now() < crackedAt + 1) w.runtime.RunFrames(1);
    // The character has not been moved, so resting on the floor is enough to break it once the
    // cooldown is over.
    EXPECT_FALSE(floor->activeSelf()) << "standing on the cracked floor did not break it";
    EXPECT_GE(w.now() - crackedAt, FragileFloor::TriggerCooldown - 1e-4f);
    w.Seconds(0.5f);
    // Standing, its centre was at about 0.4. Half a second of free fall is roughly 1.2 units,
    // which takes it well below -0.5.
    EXPECT_LT(Y(c), -0.5f) << "the character did not fall through";

    Replay();
    EXPECT_TRUE(floor->activeSelf());
    EXPECT_FALSE(fragile->triggered);
    EXPECT_TRUE(fragile->spriteRenderer->activeSelf());
    EXPECT_FALSE(fragile->triggerSprite->activeSelf());
}

TEST_F(ReactiveObjectsTest, TwoTouchesInTheSameInstantOnlyCrackAFragileFloor) {
    auto* fragile = Box("Floor", {0, 0}, {2, 0.2f})->AddComponent<FragileFloor>();
    lark::GameObject* a = Loose("A", {5, 5}, {0.2f, 0.2f}, "Player");
    SetUpAndStart();
    fragile->OnCollisionEnter2D(HitBy(a, 1));
    // No time passes between the two calls, as when two contacts are reported in one step, so the
    // cooldown holds back the second.
    fragile->OnCollisionEnter2D(HitBy(a, 1));
    EXPECT_TRUE(fragile->triggered);
    EXPECT_TRUE(fragile->gameObject()->activeSelf());
    fragile->OnCollisionEnter2D(HitBy(Loose("Line", {6, 5}, {0.2f, 0.2f}, "Drawn"), 1));
    // Long enough for the cooldown to run out, so the crate is turned away because of its tag; the
    // character's touch at the end proves that the floor was ready to break.
    w.Seconds(0.2f);
    fragile->OnCollisionEnter2D(HitBy(Loose("Crate", {7, 5}, {0.2f, 0.2f}, "FallingKill"), 1));
    EXPECT_TRUE(fragile->gameObject()->activeSelf()) << "only the listed tags break it";
    fragile->OnCollisionEnter2D(HitBy(a, 1));
    EXPECT_FALSE(fragile->gameObject()->activeSelf());
}

// --- Pressure button ------------------------------------------------------------------------------

class ButtonTest : public ReactiveObjectsTest {
protected:
    // Wires a plate to a door that rises 2 units in 0.5 s. SetUpAndStart is left to each test, so
    // that it can still change fields or add objects before the level starts.
    void SetUp() override {
        lark::GameObject* plate = Box("Button", {0, 0}, {1, 0.2f});
        button = plate->AddComponent<PhysicsButton>();
        door = Mover("Door", {3, 0}, {0.3f, 2}, {0, 2, 0}, 0.5f, InteractionWithLine::Push);
        button->buttonMovement = door;
        // Set very low because a thin line dropped from just above the plate lands with little
        // force.
        button->minImpactForce = 0.001f;
    }
    // A line dropped on the plate, as drawn above it.
    lark::GameObject* DropLine() { return Loose("Line", {0, 0.4f}, {0.8f, 0.1f}, "Drawn"); }
    // The line returned to the pool: the drawing side tells the level.
    void Erase(lark::GameObject* _line) {
        // The line has to be inactive before the segment looks for releases, or the check would
        // still find it on the button.
        _line->SetActive(false);
        segment->CheckForButtonReleases();
    }
    PhysicsButton* button = nullptr;
    MovingObject* door = nullptr;
};

TEST_F(ButtonTest, ALineOnTheButtonOpensTheDoorAndErasingItClosesItAfterTheCooldown) {
    SetUpAndStart();
    lark::GameObject* line = DropLine();
    // The line falls from 0.35 to the plate's top at 0.1, which takes about a quarter of a second.
    w.Seconds(0.5f);
    ASSERT_TRUE(button->pushed) << "the line's landing did not press it";
    EXPECT_EQ(audio.PlayCount("Train_ButtonPress"), 1);
    // Covers the door's 0.5 s pass and the 0.5 s of rest after it, so the button is free to let go
    // as soon as the line is erased.
    w.Seconds(1);
    EXPECT_NEAR(Y(door->gameObject()), 2.0f, 1e-3f) << "the door did not open";
    EXPECT_TRUE(button->pushed) << "the resting line let go of it";

    Erase(line);
    w.Seconds(0.1f);
    EXPECT_FALSE(button->pushed);
    // The way back takes 0.5 s as well, and it starts at some point within the 0.1 s before.
    w.Seconds(0.6f);
    EXPECT_NEAR(Y(door->gameObject()), 0.0f, 1e-3f) << "the door did not close again";
}

TEST_F(ButtonTest, ItHoldsWhileItsDoorStillMovesAndForHalfASecondAfter) {
    SetUpAndStart();
    lark::GameObject* line = DropLine();
    int frames = 0;
    while (!button->pushed && frames++ < 60) w.runtime.RunFrames(1);
    ASSERT_TRUE(button->pushed);
    const float pressedAt = w.now();
    // Erased while the door has only begun to move. The segment is told once and the button may
    // not let go yet, so it has to remember to check again by itself later.
    Erase(line);
    while (button->pushed && w.now() < pressedAt + 3) w.runtime.RunFrames(1);
    EXPECT_FALSE(button->pushed);
    // The door's pass takes 0.5 s, then it must rest 0.5 s more.
    EXPECT_GT(w.now() - pressedAt, 1.0f);
    // The tenth of a second above the expected 1.0 s leaves room for whole frames.
    EXPECT_LT(w.now() - pressedAt, 1.1f);
}

TEST_F(ButtonTest, AnUnlistedBodyOrASoftTouchDoesNotPressIt) {
    // Far more than a short drop can deliver, so even the line, which presses the button in the
    // other tests, is refused here.
    button->minImpactForce = 1000;
    SetUpAndStart();
    DropLine();
    Loose("Rock", {0.2f, 1}, {0.2f, 0.2f}, "FallingKill");
    // Time enough for both bodies to come down, so an unpressed button is not merely one that was
    // not reached.
    w.Seconds(1);
    EXPECT_FALSE(button->pushed);
}

// --- The level replayed ---------------------------------------------------------------------------

TEST_F(ButtonTest, ReplayingPutsEveryObjectBackAsItWas) {
    auto* glass = Box("Glass", {-3, 0}, {1, 0.2f})->AddComponent<Breakable>();
    auto* floor = Box("Floor", {-3, 3}, {1, 0.2f})->AddComponent<FragileFloor>();
    MovingObject* lift = Mover("Lift", {5, 0}, {1, 0.2f}, {0, 3, 0}, 2, InteractionWithLine::Push);
    // A quarter of the 3 unit way: set-up rests the lift at y 0.75, not at the start of its path.
    lift->initCurvePos = 0.25f;
    SetUpAndStart();
    DropLine();
    lift->Move();
    // The line lands after about a quarter of a second, so the door is still on its 0.5 s way up,
    // and the lift on its 2 s pass, when the level is replayed.
    w.Seconds(0.6f);
    lark::GameObject* hitter = Loose("Rock", {9, 9}, {0.1f, 0.1f}, "FallingKill");
    glass->OnCollisionEnter2D(HitBy(hitter, 5));
    floor->OnCollisionEnter2D(HitBy(Loose("Walker", {9, 7}, {0.1f, 0.1f}, "Player"), 1));
    // Makes sure that everything has really changed, since otherwise the checks after the replay
    // would pass without proving anything.
    ASSERT_TRUE(button->pushed);
    ASSERT_FALSE(glass->gameObject()->activeSelf());
    ASSERT_TRUE(floor->triggered);

    segment->SetPhysicsEnabled(false);
    Replay();
    EXPECT_FALSE(button->pushed);
    EXPECT_TRUE(glass->gameObject()->activeSelf());
    EXPECT_FALSE(floor->triggered);
    EXPECT_NEAR(Y(door->gameObject()), 0.0f, 1e-4f);
    // The replay has to end the pass that was under way, or the door would go on rising from its
    // start.
    EXPECT_FALSE(door->IsMoving);
    EXPECT_NEAR(Y(lift->gameObject()), 0.75f, 1e-4f) << "not back at its set-up pose";
    // The place on the curve is restored along with the pose, because the next move sets out from
    // it.
    EXPECT_FLOAT_EQ(lift->currentPos, 0.25f);
}

// --- Sounds on appearance -------------------------------------------------------------------------

TEST_F(ReactiveObjectsTest, AKegEruptsWheneverItAppears) {
    lark::GameObject* keg = Box("Keg", {0, 0}, {0.3f, 0.3f});
    keg->AddComponent<BeerAudio>();
    keg->SetActive(false);
    keg->SetActive(true);
    // Once when the component is added to the active keg and once when the keg is switched on
    // again; switching it off plays nothing.
    EXPECT_EQ(audio.PlayCount("SFX_Obstacle_Keg_Erupt"), 2);
}

}  // namespace
