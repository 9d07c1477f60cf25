// The cannon's schedule: its "Fire" animation ahead of each shot, single and repeated shots,
// timed explosions, and setting the level up again stopping everything.
#include <gtest/gtest.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Animator.h"
#include "game/hazards/Cannon.h"
#include "game/hazards/HazardRegistration.h"
#include "tests/hazards/HazardWorld.h"

using namespace Larkmoor;
using namespace HazardTest;

namespace {

// The cannon is built in SetUp but its schedule stays idle until StartLevel, so each test can set
// delays, intervals and rotation first. Tests that want only Fire set Game::LevelStarted
// themselves and skip the timers.
class CannonTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterHazardComponents(lark::ComponentRegistry::Global());
        rocket = w.ProjectileTemplate("hazards/rocket.json");
        boom = w.EffectTemplate();
        lark::GameObject* o = w.scene().CreateObject("Cannon", w.level);
        // Held inactive until the prefab, muzzle and force are filled in, so activation finds a
        // complete cannon.
        o->SetActive(false);
        o->transform().SetPosition({-2, 0, 0});
        muzzle = w.scene().CreateObject("Muzzle", o);
        muzzle->transform().SetLocalPosition({0, 0.3f, 0});
        w.scene().CreateObject("Fuse", o);
        w.scene().CreateObject("Barrel", o);
        o->AddComponent<lark::Animator>()->preset = "CannonFire";
        cannon = o->AddComponent<Cannon>();
        cannon->projectilePrefab = "hazards/rocket.json";
        cannon->projectileSpawnLocator = muzzle;
        cannon->projectileForce = 4;
        o->SetActive(true);
        // The segment joins the level after the cannon is in the tree, so this Init runs with the
        // cannon already below it.
        segment = w.level->AddComponent<LevelSegment>();
        segment->Init();
    }
    // Starts the level as the first line would.
    void StartLevel() {
        Game::LevelStarted = true;
        segment->SetPhysicsEnabled(true);
        segment->StartTimers();
    }
    bool FireAnimPlaying() const { return cannon->anim && cannon->anim->IsPlaying("Fire"); }

    HazardWorld w;
    // The fixture owns both templates for the whole test. Declared after w, they are destroyed
    // before it.
    std::unique_ptr<lark::GameObject> rocket, boom;
    lark::GameObject* muzzle = nullptr;
    Cannon* cannon = nullptr;
    LevelSegment* segment = nullptr;
};

TEST_F(CannonTest, NoShotBeforeTheLevelStarts) {
    // Fire is called directly, past the timers, so the refusal has to come from Fire itself.
    cannon->Fire();
    EXPECT_EQ(cannon->shotsFired, 0);
    EXPECT_TRUE(cannon->projectileInstances.empty());
}

TEST_F(CannonTest, FiresAlongItsMuzzleAtItsSpeed) {
    cannon->transform().SetRotation(-90);  // the muzzle's up axis points right
    Game::LevelStarted = true;
    cannon->Fire();
    ASSERT_EQ(cannon->projectileInstances.size(), 1u);
    Projectile* p = cannon->projectileInstances.front();
    EXPECT_TRUE(p->InUse);
    EXPECT_EQ(p->gameObject()->parent(), w.level) << "a shot belongs to the level it was fired in";
    // The cannon sits at x = -2 and the muzzle's local offset (0, 0.3) turns to (0.3, 0), so the
    // shot must appear at x = -1.7.
    EXPECT_NEAR(p->transform().position().x, muzzle->transform().position().x, 1e-4f);
    EXPECT_NEAR(p->rb->velocity().x, 4, 1e-4f);
    EXPECT_NEAR(p->rb->velocity().y, 0, 1e-4f);
    EXPECT_EQ(cannon->ProjectilesAlive(), 1);
}

TEST_F(CannonTest, ASingleShotWithItsAnimationFiveTwelfthsOfASecondAhead) {
    cannon->initialFireDelay = 1;
    StartLevel();
    // With a lead of 5/12 s the animation is due at 1 - 0.417 = 0.583 s. The waits look at 0.533 s
    // (not yet), 0.633 s (playing, no shot) and 1.033 s (just past the shot at 1 s).
    w.Seconds(1 - ILevelCannon::AnimationPreempt - 0.05f);
    EXPECT_FALSE(FireAnimPlaying());
    w.Seconds(0.1f);
    EXPECT_TRUE(FireAnimPlaying()) << "the fuse should spark before the shot";
    EXPECT_EQ(cannon->shotsFired, 0);
    w.Seconds(0.4f);
    EXPECT_EQ(cannon->shotsFired, 1);
    w.Seconds(3);
    EXPECT_EQ(cannon->shotsFired, 1) << "no loop interval: one shot only";
}

TEST_F(CannonTest, ALoopFiresAgainEveryIntervalUntilTheLevelIsSetUpAgain) {
    // Subtracting the lead gives a negative start, 0.2 - 0.417; the animation is then due
    // immediately while the shot keeps its own time of 0.2 s.
    cannon->initialFireDelay = 0.2f;  // below the animation lead: it starts at once
    cannon->loopInterval = 1;
    StartLevel();
    w.Seconds(0.02f);
    EXPECT_TRUE(FireAnimPlaying());
    // This brings the clock to 3.02 s, short of a fourth shot at 3.2 s.
    w.Seconds(3.0f);
    EXPECT_EQ(cannon->shotsFired, 3);  // at 0.2, 1.2 and 2.2 s
    EXPECT_GE(cannon->ProjectilesAlive(), 1);

    segment->Init();
    EXPECT_EQ(cannon->ProjectilesAlive(), 0) << "shots in flight go back with the level";
    // Twice the loop interval, so a timer that survived Init would have fired by now and raised
    // the count that Init put back to zero.
    w.Seconds(2);
    EXPECT_EQ(cannon->shotsFired, 0) << "pending shots stopped";
}

TEST_F(CannonTest, TimedExplosionsTakeTheOldestShotAndOnlyWhileItFlies) {
    cannon->detonationDelay = 0.5f;
    Game::LevelStarted = true;
    cannon->Fire();
    Projectile* p = cannon->projectileInstances.front();
    // The two waits bracket the 0.5 s delay: still flying at 0.45 s, gone at 0.55 s.
    w.Seconds(0.45f);
    EXPECT_TRUE(p->InUse);
    w.Seconds(0.1f);
    EXPECT_FALSE(p->InUse) << "the cannon's timer did not explode it";
    EXPECT_TRUE(cannon->projectileInstances.empty());

    // A shot that already exploded by itself stays listed and the timer leaves it be.
    cannon->detonationDelay = 0;
    // With the delay at zero no timer interferes, so the two Detonate calls below are the only
    // ones: first the shot's own, then the cannon's.
    cannon->Fire();
    cannon->projectileInstances.front()->Detonate();
    cannon->Detonate();
    EXPECT_EQ(cannon->projectileInstances.size(), 1u);
}

TEST_F(CannonTest, NoDetonationDelayLeavesTheShotToFly) {
    Game::LevelStarted = true;
    cannon->Fire();
    // detonationDelay is left at its default here.
    w.Seconds(2);
    EXPECT_TRUE(cannon->projectileInstances.front()->InUse);
}

}  // namespace
