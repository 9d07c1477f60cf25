/*
 * Checks that scene components and the physics world stay in step over whole frames of the
 * runtime. Tests build objects with bodies, colliders and joints, run some frames, then compare
 * transforms, world queries and the callbacks logged by a listener component. Control passes both
 * ways: simulation moves the objects, while game code moves, pools, copies or relayers them and
 * expects physics to follow. Most tests share one wide static ground whose top is y = 0, so
 * resting heights follow from shape sizes. The last part also covers components that outlive their
 * physics system.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/physics/StrokeFixtures.h"

namespace lark {
namespace {

// Writes down every contact callback its object receives.
class Recorder : public Component {
    LARK_COMPONENT(Recorder)
public:
    struct Entry {
        // Tags are compared whole, so "enter" (a collision) never counts a "tenter" (a trigger).
        std::string what;
        Collider2D* other = nullptr;
        // Stays default-made for trigger callbacks, which pass only the other collider.
        Collision2D collision;
    };
    // Grows in order of arrival and is never cleared, so counts run over the whole test, not since
    // the last check.
    std::vector<Entry> log;
    int Count(std::string_view what) const {
        int n = 0;
        for (const Entry& e : log) n += e.what == what;
        return n;
    }
    // Returns a pointer into the log, or null when nothing matches. A later callback may make the
    // vector reallocate, so don't keep the pointer across more frames.
    const Entry* First(std::string_view what) const {
        for (const Entry& e : log)
            if (e.what == what) return &e;
        return nullptr;
    }
    // The collision is copied into the entry, so tests can read it after the callback has
    // returned.
    void OnCollisionEnter2D(const Collision2D& c) override { log.push_back({"enter", c.collider, c}); }
    void OnCollisionStay2D(const Collision2D& c) override { log.push_back({"stay", c.collider, c}); }
    void OnCollisionExit2D(const Collision2D& c) override { log.push_back({"exit", c.collider, c}); }
    void OnTriggerEnter2D(Collider2D* o) override { log.push_back({"tenter", o, {}}); }
    void OnTriggerStay2D(Collider2D* o) override { log.push_back({"tstay", o, {}}); }
    void OnTriggerExit2D(Collider2D* o) override { log.push_back({"texit", o, {}}); }
};

// Declares itself but hears contacts only through the handlers it inherits.
class InheritingRecorder : public Recorder {
    // Adds no handlers on purpose: an override here would defeat the test that relies on inherited
    // ones.
    LARK_COMPONENT(InheritingRecorder)
};

class Components : public ::testing::Test {
protected:
    // Must stay declared before the physics system, which is built on it: members are constructed
    // in this order and destroyed in reverse, so the runtime outlives the system.
    Runtime runtime;
    PhysicsSystem physics{runtime};
    GameObject* ground = nullptr;
    BoxCollider2D* groundBox = nullptr;

    // The box is 1 high and centred at y = -0.5, which puts its top at 0; it spans x from -20 to
    // 20. With no Rigidbody2D on the object, it is static.
    void SetUp() override {
        ground = Object("Ground", {0, -0.5f});
        groundBox = ground->AddComponent<BoxCollider2D>();
        groundBox->SetSize({40, 1});
    }
    // The position is set after parenting and is in world space, so a child is placed by where it
    // should appear, not by its offset from the parent.
    GameObject* Object(std::string name, Vec2 at, GameObject* parent = nullptr) {
        GameObject* o = runtime.scene().CreateObject(std::move(name), parent);
        o->transform().SetPosition({at.x, at.y, 0});
        return o;
    }
    // At the default size half the height is 0.25, so a crate lying flat on the ground has its
    // centre at y = 0.25. Other tests reuse that number.
    GameObject* Crate(Vec2 at, Vec2 size = {0.5f, 0.5f}) {
        GameObject* o = Object("Crate", at);
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return o;
    }
    void Frames(int n) { runtime.RunFrames(n); }
};

TEST_F(Components, BodiesMoveTheirObjectsAndCollisionsReachBothSides) {
    GameObject* crate = Crate({0, 3});
    auto* crateLog = crate->AddComponent<Recorder>();
    auto* groundLog = ground->AddComponent<Recorder>();
    Frames(90);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.01f);
    // Asserted rather than expected, because First returns null when no entry exists and the lines
    // below dereference it.
    ASSERT_EQ(crateLog->Count("enter"), 1);
    ASSERT_EQ(groundLog->Count("enter"), 1);

    const Collision2D& c = crateLog->First("enter")->collision;
    EXPECT_EQ(c.collider, groundBox);  // the other collider
    EXPECT_EQ(c.otherCollider, crate->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.rigidbody, nullptr);  // the ground is static
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);  // from the ground up into the crate
    EXPECT_GT(c.contacts[0].normalImpulse, 0);
    // Relative velocity is the other side's minus the receiver's own: the ground's 0 minus a
    // downward speed gives a positive y. The ground's entry below sees the same impact with the
    // sign reversed, as it does the normal.
    EXPECT_GT(c.relativeVelocity.y, 5);  // the ground rushes up at the falling crate

    const Collision2D& g = groundLog->First("enter")->collision;
    EXPECT_EQ(g.gameObject, crate);
    EXPECT_EQ(g.rigidbody, crate->GetComponent<Rigidbody2D>());
    EXPECT_NEAR(g.contacts[0].normal.y, -1, 1e-3f);
    EXPECT_LT(g.relativeVelocity.y, -5);
}

TEST_F(Components, ChildCollidersRideTheNearestBodyAndLoneCollidersAreStatic) {
    GameObject* cart = Crate({0, 3}, {1, 0.2f});
    // The wheel's lowest point is 2.7 - 0.2 = 2.5, below the cart's underside at 3 - 0.1 = 2.9, so
    // the wheel touches down first and rests with its centre at its radius, 0.2.
    GameObject* wheel = Object("Wheel", {0.8f, 2.7f}, cart);
    auto* wheelCircle = wheel->AddComponent<CircleCollider2D>();
    wheelCircle->SetRadius(0.2f);
    auto* rb = cart->GetComponent<Rigidbody2D>();
    EXPECT_EQ(wheelCircle->attachedRigidbody(), rb);
    EXPECT_EQ(physics.world().GetBody(wheelCircle->id()), rb->body());
    // The cart's own box plus the wheel's circle, both on the one body.
    EXPECT_EQ(physics.world().ColliderCount(rb->body()), 2);

    // A lone collider follows its object when game code moves it.
    GameObject* post = Object("Post", {5, 1});
    auto* postBox = post->AddComponent<BoxCollider2D>();
    EXPECT_EQ(postBox->attachedRigidbody(), nullptr);
    // Moved by 2 through the transform alone; no collider call tells the physics about it.
    post->transform().SetPosition({7, 1, 0});
    Frames(60);
    EXPECT_EQ(Physics2D::OverlapPoint({7, 1}), postBox);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 1}), nullptr);
    // The wheel landed first and carried its place with the cart.
    Vec2 wheelAt = wheel->transform().position().xy();
    EXPECT_NEAR(wheelAt.y, 0.2f, 0.02f);
    EXPECT_EQ(Physics2D::OverlapPoint(wheelAt), wheelCircle);

    // Taking the body away makes its colliders static where they are.
    runtime.scene().Destroy(rb);
    // The collider is checked after a frame has run, by which time it must have left the destroyed
    // body for a static one.
    Frames(1);
    EXPECT_EQ(wheelCircle->attachedRigidbody(), nullptr);
    EXPECT_EQ(physics.world().GetBodyType(physics.world().GetBody(wheelCircle->id())), BodyType::Static);
}

// The zone covers y from 1.75 to 2.25. The ball, of radius 0.1, starts touching it at a centre
// height of 2.35 and is clear again below 1.65, then lands on the ground, so one fall gives one
// enter and one exit on each side.
TEST_F(Components, TriggersCallEnterAndExitOncePerPass) {
    GameObject* zone = Object("Zone", {0, 2});
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    zoneBox->SetSize({2, 0.5f});
    zoneBox->SetTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    GameObject* ball = Object("Ball", {0, 4});
    ball->AddComponent<Rigidbody2D>();
    auto* ballCircle = ball->AddComponent<CircleCollider2D>();
    ballCircle->SetRadius(0.1f);
    auto* ballLog = ball->AddComponent<Recorder>();
    Frames(120);
    EXPECT_EQ(zoneLog->Count("tenter"), 1);
    EXPECT_EQ(zoneLog->Count("texit"), 1);
    EXPECT_EQ(ballLog->Count("tenter"), 1);
    EXPECT_EQ(ballLog->Count("texit"), 1);
    EXPECT_EQ(zoneLog->First("tenter")->other, ballCircle);
    EXPECT_EQ(ballLog->First("tenter")->other, zoneBox);
    // A trigger reports overlaps only, so the pass must not also show up as a collision.
    EXPECT_EQ(zoneLog->Count("enter"), 0);
}

TEST_F(Components, PoolingAnObjectEndsItsContactsAndReturningItStartsThemAgain) {
    GameObject* crate = Crate({0, 0.3f});
    auto* groundLog = ground->AddComponent<Recorder>();
    Frames(30);
    ASSERT_EQ(groundLog->Count("enter"), 1);
    crate->SetActive(false);
    Frames(5);
    // The ground hears the exit although it was the crate that was switched off.
    EXPECT_EQ(groundLog->Count("exit"), 1);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0.25f}), nullptr);
    // Repositioned while inactive, 0.05 above its resting height, so that the return has to make a
    // fresh contact.
    crate->transform().SetPosition({0, 0.3f, 0});
    crate->SetActive(true);
    Frames(10);
    // Two in total: the first landing and the one after the return.
    EXPECT_EQ(groundLog->Count("enter"), 2);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.01f);
}

TEST_F(Components, GameCodeMovesAndLayersTakeEffectNextStep) {
    int ui = physics.world().RegisterLayer("UI");
    Physics2D::IgnoreLayerCollision(ui, 0, true);
    // Asked with the layers in the opposite order from the call above, since the setting belongs
    // to the pair.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(0, ui));
    GameObject* crate = Crate({0, 0.3f});
    Frames(20);
    ASSERT_NEAR(crate->transform().position().y, 0.25f, 0.01f);
    crate->transform().SetPosition({3, 0.3f, 0});  // a teleport by game code
    Frames(1);
    // The body must take the new place from the transform; writing its old pose back would undo
    // the teleport.
    EXPECT_NEAR(crate->GetComponent<Rigidbody2D>()->position().x, 3, 1e-4f);
    // A plain field write on a crate already resting on the ground, so the existing contact has to
    // be dropped as well as new ones prevented.
    crate->layer = ui;  // the preview layers: falls through the ground now
    Frames(30);
    EXPECT_LT(crate->transform().position().y, -0.5f);
}

TEST_F(Components, HandlersInheritedFromABaseStillHearTheirContacts) {
    GameObject* crate = Crate({0, 0.3f});
    auto* crateLog = crate->AddComponent<InheritingRecorder>();
    GameObject* zone = Object("Zone", {3, 2});
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    zoneBox->SetTrigger(true);
    auto* zoneLog = zone->AddComponent<InheritingRecorder>();
    GameObject* ball = Object("Ball", {3, 4});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    Frames(120);
    EXPECT_EQ(crateLog->Count("enter"), 1);
    // The crate stays on the ground, so its contact must go on being reported after the single
    // enter.
    EXPECT_GT(crateLog->Count("stay"), 0);
    EXPECT_EQ(zoneLog->Count("tenter"), 1);
    EXPECT_EQ(zoneLog->Count("texit"), 1);
}

// Bodies and lone colliders are only looked at again when their transform (or a parent's)
// changed: a change after a long still spell must still reach the physics.
TEST_F(Components, CollidersFollowWhatGameCodeChangesAfterStandingStill) {
    struct Case {
        const char* name;
        // The x values are offsets from the case's column, while the y values are world heights.
        Vec2 from, to;  // where the post's centre is before and after the change
        // A plain function pointer, so the lambdas in the table can't capture anything; they work
        // only on the two objects passed in.
        void (*change)(GameObject* holder, GameObject* post);
    };
    const Case cases[] = {
        {"the post moved",
         {1, 1},
         {3, 1},
         [](GameObject*, GameObject* post) {
             // The holder is at height 1, so local {3, 0} puts the post 3 to its right at an
             // unchanged height.
             post->transform().SetLocalPosition({3, 0, 0});
         }},
        {"its holder moved",
         {1, 1},
         {1, 3},
         [](GameObject* holder, GameObject*) {
             holder->transform().SetLocalPosition({holder->transform().localPosition().x, 3, 0});
         }},
        {"its holder turned",
         {1, 1},
         {0, 2},
         [](GameObject* holder, GameObject*) { holder->transform().SetLocalRotation(90); }},
        {"its holder stretched",
         {1, 1},
         {2, 1},
         [](GameObject* holder, GameObject*) {
             // Doubles the offset from 1 to 2 and also widens the box from 0.4 to 0.8. It then
             // covers 1.6 to 2.4, which still leaves the old point at 1 empty.
             holder->transform().SetLocalScale({2, 1, 1});
         }},
    };
    float x = -15;
    for (const Case& k : cases) {
        GameObject* holder = Object("Holder", {x, 1});
        GameObject* post = Object("Post", {x + 1, 1}, holder);
        auto* box = post->AddComponent<BoxCollider2D>();
        box->SetSize({0.4f, 0.4f});
        // Lets the objects stand still first, so the change has to be noticed after an idle spell
        // and not during setup.
        Frames(30);
        ASSERT_EQ(Physics2D::OverlapPoint({x + k.from.x, k.from.y}), box) << k.name;
        k.change(holder, post);
        Frames(1);
        EXPECT_EQ(Physics2D::OverlapPoint({x + k.to.x, k.to.y}), box) << k.name;
        EXPECT_EQ(Physics2D::OverlapPoint({x + k.from.x, k.from.y}), nullptr) << k.name;
        // Earlier posts stay in the scene. Columns at -15, -7, 1 and 9 keep them out of each
        // other's query points and over the ground.
        x += 8;
    }

    // A collider moved on a body that has fallen asleep on the ground.
    GameObject* cart = Crate({0, 0.3f}, {1, 0.2f});
    GameObject* flag = Object("Flag", {0, 0.9f}, cart);
    auto* flagBox = flag->AddComponent<BoxCollider2D>();
    flagBox->SetSize({0.2f, 0.2f});
    Frames(240);
    auto* rb = cart->GetComponent<Rigidbody2D>();
    // Without this the test could pass on an awake body and never cover the sleeping case.
    ASSERT_FALSE(physics.world().IsAwake(rb->body()));
    // Read after settling: the cart has dropped from 0.3 to 0.1 and taken the flag down with it.
    const Vec2 at = flag->transform().position().xy();
    // The shift of 0.3 is more than the flag's half width of 0.1, so its old centre must come up
    // empty.
    flag->transform().SetLocalPosition(flag->transform().localPosition() + Vec3{0.3f, 0, 0});
    Frames(1);
    EXPECT_EQ(Physics2D::OverlapPoint(at + Vec2{0.3f, 0}), flagBox);
    EXPECT_EQ(Physics2D::OverlapPoint(at), nullptr);
}

TEST_F(Components, QueriesAndPairIgnoringSpeakInComponents) {
    GameObject* a = Crate({0, 0.25f});
    GameObject* b = Crate({0, 1.0f});
    auto* boxA = a->GetComponent<BoxCollider2D>();
    auto* boxB = b->GetComponent<BoxCollider2D>();
    RaycastHit2D hit = Physics2D::Raycast({-3, 0.25f}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, boxA);
    EXPECT_EQ(hit.rigidbody, a->GetComponent<Rigidbody2D>());
    // From x = -3 to the crate's left face at -0.25. No frame has run yet, so queries must see
    // colliders as soon as they are set up.
    EXPECT_NEAR(hit.distance, 2.75f, 0.01f);
    // Starting inside a collider skips it: the ray from inside box A finds nothing in front.
    EXPECT_FALSE(Physics2D::Raycast({0, 0.25f}, {1, 0}, 10));
    std::vector<Collider2D*> found;
    // The query box spans y from 0.1 to 1.1. It reaches A (0 to 0.5) and B (0.75 to 1.25) but
    // stays clear of the ground.
    EXPECT_EQ(Physics2D::OverlapBoxAll({0, 0.6f}, {0.2f, 1}, 0, found), 2);

    Physics2D::IgnoreCollision(boxA, boxB);
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(boxB, boxA));
    Frames(60);
    // Had the pair still collided, B would have come to rest on top of A at about 0.75.
    EXPECT_NEAR(b->transform().position().y, 0.25f, 0.03f);  // fell through A
}

TEST_F(Components, JointComponentsDoTheirJobs) {
    GameObject* pointer = Object("Pointer", {0, 3});
    auto* rb = pointer->AddComponent<Rigidbody2D>();
    pointer->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    auto* pull = pointer->AddComponent<TargetJoint2D>();
    pull->SetTarget({2, 4});
    Frames(90);
    EXPECT_NEAR(pointer->transform().position().x, 2, 0.05f);
    EXPECT_NEAR(pointer->transform().position().y, 4, 0.05f);

    // Authored joints: configured while the object is inactive, built when it activates.
    GameObject* bob = Object("Bob", {-3, 3});
    bob->SetActive(false);
    bob->AddComponent<Rigidbody2D>();
    bob->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    auto* rope = bob->AddComponent<DistanceJoint2D>();
    // Turned off so that the anchor given on the next line is kept. With no connected body, it is
    // a point in the world.
    rope->autoConfigureConnectedAnchor = false;
    rope->connectedAnchor = {-3, 5};
    bob->SetActive(true);
    // Measured on activation, before any frame: from the bob at height 3 to the anchor at 5.
    EXPECT_NEAR(rope->GetDistance(), 2, 1e-3f);
    GameObject* door = Object("Door", {5, 3});
    door->SetActive(false);
    door->AddComponent<Rigidbody2D>();
    door->AddComponent<BoxCollider2D>()->SetSize({1, 0.1f});
    auto* hinge = door->AddComponent<HingeJoint2D>();
    // In the door's own space: half its width to the left, which is {4.5, 3} in the world. The
    // door's centre can then only circle that point at 0.5.
    hinge->anchor = {-0.5f, 0};
    door->SetActive(true);
    Frames(60);
    EXPECT_NEAR(Vec2::Distance(bob->transform().position().xy(), {-3, 5}), 2, 0.03f);
    EXPECT_NEAR(Vec2::Distance(door->transform().position().xy(), {4.5f, 3}), 0.5f, 0.02f);
    // In degrees, negative being clockwise: 0 is the level start and -90 would be hanging straight
    // down.
    EXPECT_LT(hinge->jointAngle(), -45);  // swung down about its left end
    EXPECT_EQ(rb->GetComponent<TargetJoint2D>(), pull);
}

TEST_F(Components, CopiesGetBodiesOfTheirOwn) {
    GameObject* original = Crate({0, 3});
    GameObject* copy = runtime.scene().Instantiate(*original, nullptr, {2, 3, 0});
    auto* rbA = original->GetComponent<Rigidbody2D>();
    auto* rbB = copy->GetComponent<Rigidbody2D>();
    // The copy must have its body at once, with no frame run in between.
    ASSERT_TRUE(rbB->body());
    EXPECT_NE(rbA->body(), rbB->body());
    EXPECT_NE(original->GetComponent<BoxCollider2D>()->id(), copy->GetComponent<BoxCollider2D>()->id());
    Frames(60);
    EXPECT_NEAR(copy->transform().position().x, 2, 0.01f);
    EXPECT_NEAR(copy->transform().position().y, 0.25f, 0.01f);
}

TEST_F(Components, DrawnLineOutlineMirroredAndLoose) {
    // A line body built from its outline, on an object mirrored the way the character turns.
    GameObject* line = Object("Line", {0, 12});
    auto* rb = line->AddComponent<Rigidbody2D>();
    auto* poly = line->AddComponent<PolygonCollider2D>();
    poly->SetPath(test::StrokeOutline(test::RandomWalk(11, 300), 0.1f));
    EXPECT_GT(poly->PieceCount(), 0);
    // The outline is merged into fewer pieces than this bound, which keeps a long line affordable
    // as a body.
    EXPECT_LT(poly->PieceCount(), 300);
    rb->SetMass(3);
    // Mirroring comes after the mass is set, so the check below also proves that an explicit mass
    // survives the change of shape.
    line->transform().SetLocalScale({-1, 1, 1});
    Frames(240);
    EXPECT_FLOAT_EQ(rb->GetMass(), 3);
    EXPECT_GT(poly->PieceCount(), 0);
    std::array<ContactPoint2D, 30> contacts;
    EXPECT_GT(rb->GetContacts(contacts), 0);  // it came to rest on the ground
    EXPECT_GT(poly->bounds().y, -0.05f);
}

// Uses no fixture, because the system has to be destroyed while the runtime and its objects live
// on. The inner scope does that.
TEST(PhysicsSystemLifetime, ComponentsOutlivingTheSystemGoQuiet) {
    Runtime runtime;
    GameObject* o = runtime.scene().CreateObject("Thing");
    {
        PhysicsSystem physics(runtime);
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>();
        EXPECT_TRUE(o->GetComponent<Rigidbody2D>()->body());
    }
    EXPECT_EQ(PhysicsSystem::Current(), nullptr);
    runtime.RunFrames(3);
    o->SetActive(false);
    // Switching off and on again runs the components' activation with no system present; they must
    // end up with a null body handle instead of the old one.
    o->SetActive(true);
    EXPECT_FALSE(o->GetComponent<Rigidbody2D>()->body());
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}));
}

TEST_F(Components, AKinematicBodyAtRestRidesAlongWithAMovingParent) {
    GameObject* carrier = Object("Carrier", {0, 4});
    auto* carrierBody = carrier->AddComponent<Rigidbody2D>();
    carrierBody->SetBodyType(RigidbodyType2D::Kinematic);
    carrier->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
    // The load's top is at 3.65 and the carrier's underside at 3.75, so they never touch: only
    // parenting can carry the load along.
    GameObject* load = Object("Load", {0, 3.5f}, carrier);
    load->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    load->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.3f});
    for (int i = 1; i <= 30; ++i) {
        // Moves 0.05 a frame, reaching 1.5 after 30 frames.
        carrierBody->MovePosition({0.05f * static_cast<float>(i), 4});
        Frames(1);
    }
    EXPECT_NEAR(carrier->transform().position().x, 1.5f, 1e-3f);
    // The tolerance is just over one frame's travel of 0.05, so the load may trail its parent by a
    // single frame but no more.
    EXPECT_NEAR(load->transform().position().x, 1.5f, 0.06f) << "the load stayed behind";
    EXPECT_NEAR(load->GetComponent<Rigidbody2D>()->position().x, 1.5f, 0.06f);
}

}  // namespace
}  // namespace lark
