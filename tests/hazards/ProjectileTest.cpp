// Fireworks in flight: bouncing, steering, exploding by contact or on demand, the blast's push,
// its kill test in plain view, and the explosive triggers it sets off.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "game/hazards/ExplosiveTrigger.h"
#include "tests/hazards/HazardWorld.h"

using namespace Larkmoor;
using namespace HazardTest;

namespace {

class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override {
        rocket = w.ProjectileTemplate("hazards/rocket.json");
        boom = w.EffectTemplate();
    }
    HazardWorld w;
    std::unique_ptr<lark::GameObject> rocket, boom;
};

TEST(ProjectileRules, BounceModesReplaceTheVelocity) {
    // Coming down at 45 degrees onto a floor: relative velocity r is the floor's minus ours.
    const lark::Vec2 v{3, -4};
    const lark::Vec2 r = -v, n{0, 1};
    struct Case {
        Projectile::BounceMode mode;
        lark::Vec2 expected;
        bool replaced;
    };
    const Case cases[] = {{Projectile::BounceMode::Forward, {1.5f, 2}, true},
                          {Projectile::BounceMode::Backward, {-1.5f, 2}, true},
                          {Projectile::BounceMode::UpNormal, {0, 2.5f}, true},
                          {Projectile::BounceMode::None, {0, 0}, false}};
    for (const Case& c : cases) {
        lark::Vec2 out{};
        EXPECT_EQ(Projectile::BouncedVelocity(c.mode, r, n, 0.5f, out), c.replaced);
        if (!c.replaced) continue;
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << static_cast<int>(c.mode);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << static_cast<int>(c.mode);
    }
}

TEST(ProjectileRules, TheNoseTurnsTowardsTheFlightByTheShareItsSpeedAllows) {
    // Flying right: up axis along +x is -90 degrees; at full speed it turns all the way.
    EXPECT_NEAR(Projectile::SteeredAngle(0, {5, 0}, 1, 4), -90, 1e-4f);
    // Half way between the thresholds: half the turn.
    EXPECT_NEAR(Projectile::SteeredAngle(0, {2.5f, 0}, 1, 4), -45, 1e-4f);
    // Too slow: it keeps its angle.
    EXPECT_EQ(Projectile::SteeredAngle(30, {0.5f, 0}, 1, 4), 30);
    // The target is taken to the turn nearest the current angle: 350 goes on to 360, not back.
    EXPECT_NEAR(Projectile::SteeredAngle(350, {0, 5}, 1, 4), 360, 1e-3f);
}

TEST_F(ProjectileTest, BouncesOffADrawnLineAndItsBlastPushesTheLine) {
    lark::GameObject* line = w.Line({1, 0}, {0.1f, 2}, lark::RigidbodyType2D::Dynamic);
    auto* lineBody = line->GetComponent<lark::Rigidbody2D>();
    lineBody->mass = 1;
    Projectile* p = w.Launch(*rocket, {0, 0}, {6, 0});
    w.Seconds(0.5f);
    ASSERT_TRUE(p->InUse) << "the line is no detonation layer: the rocket bounces off it";
    EXPECT_LT(p->rb->velocity().x, -3) << "it bounced back";

    // Explode it close to the line: the blast rays that meet the line push it away.
    p->rb->SetPosition({0.6f, 0});
    lineBody->SetVelocity({0, 0});
    const float before = lineBody->position().x;
    p->Detonate();
    EXPECT_FALSE(p->InUse);
    w.Seconds(0.1f);
    EXPECT_GT(lineBody->position().x, before + 0.01f) << "the blast did not push the line";
    EXPECT_GT(lineBody->velocity().x, 0.1f);
}

TEST_F(ProjectileTest, ContactWithADetonationLayerExplodesAtOnce) {
    w.Box("Wall", {1, 0}, {0.2f, 2}, w.level, false);
    Projectile* p = w.Launch(*rocket, {0, 0}, {6, 0});
    for (int frame = 0; frame < 60 && p->InUse; ++frame) w.runtime.RunFrames(1);
    ASSERT_FALSE(p->InUse) << "it flew on past the wall";
    EXPECT_LT(p->transform().position().x, 1.0f);
    EXPECT_EQ(Pooling::AvailableCount(boom.get()), 0) << "the explosion effect is showing";
}

struct KillCase {
    const char* name;
    float distance;  // from the blast to the character's centre
    bool shielded;   // a line stands between them
    bool killed;
};

class BlastKill : public ProjectileTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(BlastKill, KillsOnlyACharacterInReachAndInPlainView) {
    const KillCase& c = GetParam();
    Player* player = w.Character({c.distance, 0});
    if (c.shielded) w.Line({c.distance / 2, 0}, {0.06f, 1.2f}, lark::RigidbodyType2D::Static);
    Projectile* p = w.Launch(*rocket, {0, 0}, {0, 0});
    ASSERT_EQ(p->explosionRadius, 1.5f);
    p->Detonate();
    EXPECT_EQ(Game::levelDeaths, c.killed ? 1 : 0);
    EXPECT_EQ(Game::PlayerInstance == nullptr, c.killed);
    if (c.killed) EXPECT_EQ(Game::lastDeathCause.rfind("Rocket", 0), 0u) << Game::lastDeathCause;
    // The effect shows only when nobody was killed (the death has its own).
    EXPECT_EQ(Pooling::FindPool(boom.get()) != nullptr, !c.killed);
    (void)player;
}

INSTANTIATE_TEST_SUITE_P(Cases, BlastKill,
                         ::testing::Values(KillCase{"InPlainView", 1.0f, false, true},
                                           KillCase{"ExactlyAtTheBlastRadius", 1.5f, false, true},
                                           KillCase{"JustOutOfReach", 1.55f, false, false},
                                           KillCase{"BehindADrawnLine", 1.0f, true, false}),
                         [](const ::testing::TestParamInfo<KillCase>& _i) {
                             return std::string(_i.param.name);
                         });

TEST_F(ProjectileTest, TriggersInRadiusFireTheirActionsEachTimeAndResetWithTheLevel) {
    lark::ComponentRegistry::Global().Register<ExplosiveTrigger>();
    auto* segment = w.level->AddComponent<LevelSegment>();
    lark::GameObject* latch = w.scene().CreateObject("Latch", w.level);
    auto trigger = [&](const char* name, lark::Vec2 at) {
        lark::GameObject* o = w.scene().CreateObject(name, w.level);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* t = o->AddComponent<ExplosiveTrigger>();
        t->onTrigger.calls.push_back({latch, "SetActive", "false"});
        t->onReset.calls.push_back({latch, "SetActive", "true"});
        return t;
    };
    ExplosiveTrigger* near = trigger("Keg", {0.9f, 0});
    ExplosiveTrigger* edge = trigger("FarKeg", {-1.0f, 0});  // exactly the trigger radius away
    segment->GatherLevelParts();
    ASSERT_EQ(segment->explosiveTriggers.size(), 2u);

    w.Launch(*rocket, {0, 0}, {0, 0})->Detonate();
    EXPECT_EQ(near->timesTriggered, 1);
    EXPECT_EQ(edge->timesTriggered, 0) << "a trigger exactly at the radius stays";
    EXPECT_FALSE(latch->activeSelf()) << "the trigger's action did not run";
    w.Launch(*rocket, {0.1f, 0}, {0, 0})->Detonate();
    EXPECT_EQ(near->timesTriggered, 2) << "each explosion runs the actions again";

    segment->Init();
    EXPECT_TRUE(latch->activeSelf()) << "setting the level up runs the reset actions";
    EXPECT_EQ(near->timesTriggered, 0);
}

TEST_F(ProjectileTest, ExplodesOncePerFlight) {
    Projectile* p = w.Launch(*rocket, {0, 0}, {0, 0});
    p->Detonate();
    p->Detonate();
    EXPECT_EQ(Pooling::AvailableCount(rocket.get()), 1);
}

}  // namespace
