// The claw: it drops only onto a listed tag below it, kills on the way down, and keeps what
// it carried off until the level is set up again.

#include <gtest/gtest.h>

#include "DeviceWorld.h"
#include "game/hazards/Grabber.h"

using namespace Larkmoor;
using namespace DeviceTest;

namespace {

// The ground's top is at -0.6 + 0.1 = -0.5 and the claw waits at 4. Crate and character are placed
// with their undersides on that surface (-0.25 - 0.25 and -0.2 - 0.3), so neither falls before the
// claw looks for it.
class GrabberTest : public ::testing::Test, public DeviceWorld {
protected:
    void SetUp() override {
        Box("Ground", {0, -0.6f}, {8, 0.2f});
        lark::GameObject* claw = Box("Claw", {0, 4}, {0.6f, 0.5f}, true, lark::RigidbodyType2D::Kinematic);
        // A trigger reports overlaps without pushing, so the claw can reach into its target.
        claw->GetComponent<lark::BoxCollider2D>()->SetTrigger(true);
        grabber = claw->AddComponent<Grabber>();
        // Half a second each way makes a full trip about one second; the waits in the tests are
        // chosen from these two times.
        grabber->downMovementTime = 0.5f;
        grabber->upMovementTime = 0.5f;
    }
    lark::GameObject* Crate(const char* _tag) { return Loose("Crate", {0, -0.25f}, {0.5f, 0.5f}, _tag); }
    // A character that walks nowhere: the level is static.
    Player* Character() {
        segment->staticLevel = true;
        lark::GameObject* c = Loose("Character", {0, -0.2f}, {0.4f, 0.6f}, "Player");
        // Keeps the box upright when something touches it.
        c->GetComponent<lark::Rigidbody2D>()->SetFreezeRotation(true);
        Player* p = c->AddComponent<Player>();
        Game::PlayerInstance = c;
        return p;
    }
    float ClawY() const { return Y(grabber->gameObject()); }

    Grabber* grabber = nullptr;
};

TEST_F(GrabberTest, DropsOnlyOntoAListedTagBelow) {
    lark::GameObject* crate = Crate("Untagged");
    SetUpAndStart();
    w.Seconds(1);
    EXPECT_FALSE(grabber->triggered);
    EXPECT_NEAR(ClawY(), 4.0f, 1e-4f);

    // The tag changes while the level runs, so the claw has to look at what is below it
    // continually and not just at set-up. The next wait is half of the descent time.
    crate->tag = "OnDraw";
    w.Seconds(0.25f);
    EXPECT_TRUE(grabber->triggered);
    EXPECT_LT(ClawY(), 3.5f) << "it is on its way down";
}

TEST_F(GrabberTest, WaitsUntilTheLevelStarts) {
    Crate("OnDraw");
    // The steps of SetUpAndStart without SetPhysicsEnabled(true), which is the start the claw
    // waits for.
    segment->GatherLevelParts();
    segment->Init();
    w.Seconds(1);
    EXPECT_FALSE(grabber->triggered) << "it dropped before the first line";
}

TEST_F(GrabberTest, ALineAboveTheTargetBlocksIt) {
    Crate("OnDraw");
    // The line lies between the crate's top at 0 and the claw at 4, and is static so that it stays
    // there. The crate's tag alone is not enough: what lies in between counts too.
    Loose("Line", {0, 1.5f}, {1.2f, 0.1f}, "Drawn", lark::RigidbodyType2D::Static);
    SetUpAndStart();
    w.Seconds(1);
    EXPECT_FALSE(grabber->triggered);
}

TEST_F(GrabberTest, KillsTheCharacterOnTheWayDown) {
    Character();
    SetUpAndStart();
    // Without this the character cannot die and would be carried off, as in the next test.
    Game::LevelStarted = true;
    w.Seconds(1);
    EXPECT_EQ(w.hooks.deaths, 1);
    EXPECT_EQ(Game::lastDeathCause, "Claw");
}

TEST_F(GrabberTest, KeepsWhatItGrabbedUntilTheLevelIsSetUpAgain) {
    Player* character = Character();  // the run is over (LevelStarted false): it cannot die
    SetUpAndStart();
    // The first wait covers the descent with 0.1 s to spare, the second the ascent, so the claw
    // should be home after 1.2 s.
    w.Seconds(0.5f + 0.1f);
    w.Seconds(0.6f);  // up again
    EXPECT_TRUE(grabber->grabbed);
    EXPECT_EQ(grabber->gameObject()->tag, "Untagged") << "a claw that holds something no longer kills";
    // Being a child of the claw and kinematic is what carries the character up: it follows its
    // parent and gravity no longer pulls it.
    EXPECT_EQ(character->transform().parent(), &grabber->transform());
    EXPECT_EQ(character->rb->GetBodyType(), lark::RigidbodyType2D::Kinematic);
    EXPECT_NEAR(ClawY(), 4.0f, 1e-3f);
    EXPECT_GT(Y(character->gameObject()), 3.0f) << "it was lifted away";
    EXPECT_EQ(ReportedState(*grabber), "grabbed");

    Crate("OnDraw");
    // Long enough for two full trips, with a listed target lying below all the while.
    w.Seconds(2);
    EXPECT_NEAR(ClawY(), 4.0f, 1e-3f) << "a claw that grabbed never drops again";

    character->transform().SetParent(nullptr, true);  // the round takes the character back
    Replay();
    EXPECT_FALSE(grabber->triggered);
    EXPECT_FALSE(grabber->grabbed);
    EXPECT_EQ(grabber->gameObject()->tag, "Kill");
    EXPECT_EQ(character->rb->GetBodyType(), lark::RigidbodyType2D::Dynamic);
}

TEST_F(GrabberTest, EmptyHandedItGoesBackUpAndDropsAgain) {
    lark::GameObject* crate = Crate("OnDraw");
    SetUpAndStart();
    // Well inside the 0.5 s descent, so the crate vanishes while the claw is committed to its
    // drop.
    w.Seconds(0.2f);
    crate->SetActive(false);  // gone before the claw arrives
    // 1.4 s since the start, past the one-second round trip; triggered must be false again without
    // any Init.
    w.Seconds(1.2f);
    EXPECT_FALSE(grabber->triggered);
    EXPECT_NEAR(ClawY(), 4.0f, 1e-3f);
    crate->SetActive(true);
    w.Seconds(0.2f);
    EXPECT_TRUE(grabber->triggered) << "it is ready again";
}

}  // namespace
