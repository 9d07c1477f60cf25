/*
 * Exercises a level segment through the life of a level: freezing and resetting in Init, releasing
 * bodies with SetPhysicsEnabled, the spawns, events, cannons and survival timer begun by
 * StartTimers, star scoring, and the goal area. The fixture first builds a level object with a
 * crate, a trap door and resettable objects; each test then adds the segment with MakeSegment,
 * sets its fields and runs frames. Results are read from recorders: reset counts, call times, and
 * the transitions asked of the hooks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LevelTestSupport.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/store/MemorySettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/level/LevelAreas.h"

using namespace Larkmoor;
using namespace LevelTest;

namespace {

// A resettable object that counts its resets.
class CountingResettable : public ResettableObject {
    LARK_COMPONENT(CountingResettable)
public:
    int inits = 0;
    void Init(LevelSegment&) override { ++inits; }
};

// Records when it was told to animate and to fire.
class TestCannon : public lark::Component, public ILevelCannon {
    LARK_COMPONENT(TestCannon)
public:
    // Selects how the cannon is fired: by an authored event that calls Fire, or by the segment
    // once initialDelay has passed.
    bool byEvents = false;
    float initialDelay = 0;
    std::vector<float> animTimes, fireTimes;
    bool FireUsingEventsInstead() const override { return byEvents; }
    float InitialFireDelay() const override { return initialDelay; }
    void StartFireAnim() override { animTimes.push_back(Now()); }
    void Fire() override { fireTimes.push_back(Now()); }
    // Scene time, so a test can subtract a start time taken from w.now().
    float Now() const { return gameObject()->scene()->time().time(); }
};

// Counts calls of an authored event.
class Pinged : public lark::Component {
    LARK_COMPONENT(Pinged)
public:
    // Holds the scene time of each call, so tests can check when a call came as well as how many
    // there were.
    std::vector<float> times;
};

// Has no behaviour of its own; the type lets a test find spawned copies under the level.
class Spawned : public PooledObject {
    LARK_COMPONENT(Spawned)
};

class LevelSegmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Authored events name their operations as text, so the names must be registered before an
        // event runs. The registry is global and SetUp runs for each test, so the same names are
        // registered again every time.
        auto& reg = lark::ComponentRegistry::Global();
        reg.RegisterOperation<TestCannon>("Fire", [](TestCannon& c, const std::string&) { c.Fire(); });
        reg.RegisterOperation<Pinged>("Ping", [](Pinged& p, const std::string&) {
            p.times.push_back(p.gameObject()->scene()->time().time());
        });
        levelObject = w.scene().CreateObject("Level_1");
        // Bodies and parts go in before the segment gathers them.
        crate = w.Box("Crate", {1, 2}, {0.5f, 0.5f}, levelObject, true);
        trapDoor = w.Box("TrapDoor", {3, 0}, {2, 0.2f}, levelObject, true, lark::RigidbodyType2D::Kinematic);
        // The lookup relies on World's constructor, which gave layer 8 this name; w is built
        // before SetUp runs.
        trapDoor->layer = lark::Layers::NameToLayer("TrapDoor");
        resettable = levelObject->AddComponent<CountingResettable>();
        lark::GameObject* hidden = w.scene().CreateObject("Hidden", levelObject);
        hiddenResettable = hidden->AddComponent<CountingResettable>();
        hidden->SetActive(false);
        pinged = w.scene().CreateObject("Target", levelObject)->AddComponent<Pinged>();
        w.hooks.level = levelObject;
    }

    // Objects the segment has to gather must be in the level before this call, as the cannons are
    // in their test. The segment's fields are filled in afterwards, before Init and StartTimers.
    LevelSegment* MakeSegment() {
        segment = levelObject->AddComponent<LevelSegment>();
        return segment;
    }

    // Builds an event with a single call, Ping on the target object. It reads pinged, so it works
    // only after SetUp.
    lark::AuthoredEvent Ping() const {
        lark::AuthoredEvent e;
        e.calls.push_back({pinged->gameObject(), "Ping", ""});
        return e;
    }

    World w;
    lark::GameObject* levelObject = nullptr;
    lark::GameObject* crate = nullptr;
    lark::GameObject* trapDoor = nullptr;
    CountingResettable* resettable = nullptr;
    CountingResettable* hiddenResettable = nullptr;
    Pinged* pinged = nullptr;
    LevelSegment* segment = nullptr;
};

TEST_F(LevelSegmentTest, InitFreezesTheLevelResetsItsObjectsAndRunsOnResetOneStepLater) {
    MakeSegment();
    segment->leadFor3Stars = 2;
    segment->onReset = Ping();
    lark::GameObject* pointerObject = w.scene().CreateObject("Pointer");
    w.hooks.pointer = pointerObject->AddComponent<lark::CircleCollider2D>();

    const float lead = segment->Init();
    // A leadFor3Stars of 2 gives 6, so the default multiplier is 3.
    EXPECT_FLOAT_EQ(lead, 6) << "lead for 3 stars times the default multiplier";
    EXPECT_FALSE(segment->PhysicsEnabled());
    EXPECT_EQ(crate->GetComponent<lark::Rigidbody2D>()->GetBodyType(), lark::RigidbodyType2D::Static);
    EXPECT_EQ(trapDoor->GetComponent<lark::Rigidbody2D>()->GetBodyType(), lark::RigidbodyType2D::Kinematic)
        << "trap doors keep their own body type";
    EXPECT_EQ(resettable->inits, 1);
    EXPECT_EQ(hiddenResettable->inits, 1) << "inactive resettable objects are reset too";
    EXPECT_TRUE(pinged->times.empty()) << "onReset waits for the next physics step";
    w.runtime.RunFrames(1);
    EXPECT_EQ(pinged->times.size(), 1u);

    auto* crateCollider = crate->GetComponent<lark::Collider2D>();
    EXPECT_FALSE(lark::Physics2D::GetIgnoreCollision(w.hooks.pointer, crateCollider))
        << "while the level waits, the drawing tip is stopped by its bodies";
    segment->SetPhysicsEnabled(true);
    EXPECT_TRUE(segment->PhysicsEnabled());
    EXPECT_EQ(crate->GetComponent<lark::Rigidbody2D>()->GetBodyType(), lark::RigidbodyType2D::Dynamic);
    EXPECT_EQ(trapDoor->GetComponent<lark::Rigidbody2D>()->GetBodyType(), lark::RigidbodyType2D::Kinematic);
    EXPECT_TRUE(lark::Physics2D::GetIgnoreCollision(w.hooks.pointer, crateCollider));
    // Freezing again must also undo the ignored collision, or the drawing tip would pass through
    // the crate on the next attempt.
    segment->SetPhysicsEnabled(false);
    EXPECT_FALSE(lark::Physics2D::GetIgnoreCollision(w.hooks.pointer, crateCollider));
}

TEST_F(LevelSegmentTest, ReplayPutsBodiesBackAtTheirAuthoredPose) {
    // Turned before the segment exists, so the 30 degrees belong to the authored pose that the
    // replay has to restore.
    crate->transform().SetRotation(30);
    MakeSegment();
    segment->Init();
    segment->SetPhysicsEnabled(true);
    w.Seconds(1);  // the crate falls
    ASSERT_LT(crate->transform().position().y, 1.0f);

    // The bodies are frozen before they are put back, so gravity cannot pull the crate away again
    // during the frame that follows Init.
    segment->SetPhysicsEnabled(false);
    segment->ResetRigidbodies();
    segment->Init();
    w.runtime.RunFrames(1);
    // The body and the transform each report a pose, so both are checked: a reset that moved only
    // one of them would fail here.
    auto* rb = crate->GetComponent<lark::Rigidbody2D>();
    EXPECT_NEAR(rb->position().x, 1, 1e-4f);
    EXPECT_NEAR(rb->position().y, 2, 1e-4f);
    EXPECT_NEAR(rb->rotation(), 30, 1e-3f);
    EXPECT_NEAR(crate->transform().position().y, 2, 1e-4f);
    EXPECT_EQ(resettable->inits, 2);
}

TEST_F(LevelSegmentTest, TimedSpawnsCountFromEachStart) {
    auto tmpl = std::make_unique<lark::GameObject>("Boulder");
    tmpl->AddComponent<Spawned>();
    // The registration takes a raw pointer while tmpl keeps ownership, so the template has to live
    // until the test's last spawn.
    RegisterLevelTemplate("templates/boulder.json", tmpl.get());
    MakeSegment();
    segment->objectSpawns.push_back({1.5f, "templates/boulder.json", {4, 5, 0}});
    // Returns the copies themselves, not a number, so the test can also read where the spawned one
    // stands.
    auto spawnedCount = [&] {
        std::vector<Spawned*> found;
        levelObject->GetComponentsInChildren(found);
        return found;
    };

    segment->Init();
    segment->StartTimers();
    w.Seconds(1);
    EXPECT_TRUE(spawnedCount().empty());
    // The character dies before the spawn: the transition stops the copy's routines.
    segment->StopAllRoutines();
    // The first start had waited 1 second of its 1.5. Were that wait still alive, it would fire
    // 0.5 seconds into this second run and the check at 1.4 seconds would find a copy. The next
    // 0.2 seconds pass the second start's own 1.5 second mark, so exactly one copy is expected.
    segment->Init();
    segment->StartTimers();
    w.Seconds(1.4f);
    EXPECT_TRUE(spawnedCount().empty()) << "the first start's wait must not fire";
    w.Seconds(0.2f);
    const auto found = spawnedCount();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0]->transform().position().x, 4, 1e-5f);
    EXPECT_NEAR(found[0]->transform().position().y, 5, 1e-5f);
}

TEST_F(LevelSegmentTest, CannonAnimationsRunAheadOfTheirShots) {
    // Both cannons are added before MakeSegment. This one has no delay to go by, so the time of
    // its animation must come from the event below that calls Fire on it at 3 seconds.
    auto* byEvent = w.scene().CreateObject("CannonA", levelObject)->AddComponent<TestCannon>();
    byEvent->byEvents = true;
    auto* byDelay = w.scene().CreateObject("CannonB", levelObject)->AddComponent<TestCannon>();
    byDelay->initialDelay = 2;
    MakeSegment();
    lark::AuthoredEvent fire;
    fire.calls.push_back({byEvent->gameObject(), "Fire", ""});
    segment->events.push_back({3, fire});

    segment->Init();
    const float start = w.now();
    segment->StartTimers();
    w.Seconds(3.5f);

    // The animation leads the shot by about 0.417 seconds: for the event at 3 it is due at about
    // 2.583, for the delay of 2 at about 1.583.
    const float preempt = 5.0f / 12.0f;
    // Work happens on frame boundaries, so a time may be one frame off; the extra 1e-4 absorbs
    // float rounding.
    const float frame = 1 / 60.0f + 1e-4f;
    ASSERT_EQ(byEvent->animTimes.size(), 1u);
    ASSERT_EQ(byEvent->fireTimes.size(), 1u);
    EXPECT_NEAR(byEvent->animTimes[0] - start, 3 - preempt, frame);
    EXPECT_NEAR(byEvent->fireTimes[0] - start, 3, frame);
    ASSERT_EQ(byDelay->animTimes.size(), 1u);
    ASSERT_EQ(byDelay->fireTimes.size(), 1u);
    EXPECT_NEAR(byDelay->animTimes[0] - start, 2 - preempt, frame);
    EXPECT_NEAR(byDelay->fireTimes[0] - start, 2, frame);
}

TEST_F(LevelSegmentTest, AnEmptyEventIsLoggedAndTheOthersStillRun) {
    MakeSegment();
    segment->events.push_back({0.5f, lark::AuthoredEvent{}});
    segment->events.push_back({1, Ping()});
    // The capture must be in place before Init and StartTimers. The message is looked for before
    // any frame runs, so the empty event has to be noticed up front and not at its due time of 0.5
    // seconds.
    lark::ScopedLogCapture log;
    segment->Init();
    const float start = w.now();
    segment->StartTimers();
    EXPECT_TRUE(log.Contains("Dodgy events in level Level_1! are they empty?"));
    w.Seconds(1.1f);
    ASSERT_EQ(pinged->times.size(), 1u);
    EXPECT_NEAR(pinged->times[0] - start, 1, 1 / 60.0f + 1e-4f);
}

TEST_F(LevelSegmentTest, SurvivalTimerCompletesTheLevelAfterItsTime) {
    MakeSegment();
    segment->completionTime = 20;
    segment->Init();
    const float start = w.now();
    segment->StartTimers();
    // At 60 frames a second this is 1194 frames, just short of the 1200 that make 20 seconds; the
    // 12 frames run next go past them.
    w.Seconds(19.9f);
    EXPECT_TRUE(w.hooks.transitions.empty());
    w.Seconds(0.2f);
    ASSERT_EQ(w.hooks.transitions.size(), 1u);
    EXPECT_EQ(w.hooks.transitions[0], (Transition{true, false, false, 0}));
    EXPECT_NEAR(w.hooks.transitions[0].time - start, 20, 1 / 60.0f + 1e-4f);
}

TEST_F(LevelSegmentTest, NoSurvivalTimerByDefault) {
    MakeSegment();
    segment->Init();
    segment->StartTimers();
    // Longer than the 20 seconds of the previous test; here completionTime keeps its default.
    w.Seconds(30);
    EXPECT_TRUE(w.hooks.transitions.empty());
}

// The one scoring rule the game plays by, with the game manager's own multipliers: lead is
// charged 0.05 at a time, as the drawing does, so the sums carry float noise.
TEST_F(LevelSegmentTest, StarsFollowTheLeadUsedAtTheGameManagersThresholds) {
    lark::MemorySettingsStore store;
    ScopedCoreContext context({&store, nullptr, nullptr, {}});
    // The manager is filled in while still detached, so its seasons and pencils are in place by
    // the time it joins the scene.
    auto made = std::make_unique<Game>();
    made->contentFile.clear();
    made->seasonDefinitions.resize(1);
    made->seasonDefinitions[0].sketchbookDefinitions.resize(1);
    made->seasonDefinitions[0].sketchbookDefinitions[0].levelSegments.push_back({"levels/a.json", false});
    made->pencils.resize(1);
    made->pencils[0].nameId = LocIDs::Grey_Pencil;
    // Ownership moves to the new object, and game is only a borrowed pointer to the component. The
    // next check shows that attaching made it the current Game.
    Game* game = static_cast<Game*>(w.scene().CreateObject("Manager")->AttachComponent(std::move(made)));
    ASSERT_EQ(Game::Inst, game);
    MakeSegment();
    segment->leadFor3Stars = 2;
    EXPECT_FLOAT_EQ(segment->FullLeadDistance(), 6);
    struct Case {
        float multiplierFor2Stars;
        int points;  // of 0.05 lead each
        int stars;
    };
    // Three stars allow 2 lead, two stars allow 2 times the multiplier. With multiplier 2 the
    // limits are 2.00 and 4.00: 40 points use 2.00 and keep three stars, 41 use 2.05 and drop to
    // two, 81 use 4.05 and drop to one. With 1.5 the second limit is 3.00, or 60 points. With 3 it
    // is 6.00, the full supply, so only point 121 costs the second star.
    const Case cases[] = {{2, 0, 3},   {2, 40, 3},    {2, 41, 2},    {2, 80, 2},  {2, 81, 1},
                          {2, 120, 1}, {1.5f, 60, 2}, {1.5f, 61, 1}, {3, 120, 2}, {3, 121, 1}};
    for (const Case& c : cases) {
        game->leadMultiplierFor2Stars = c.multiplierFor2Stars;
        // Each case starts from a full supply, so nothing used in the previous case carries over.
        Game::maxLead = segment->FullLeadDistance();
        game->SetLeadLeft(Game::maxLead);
        for (int i = 0; i < c.points; ++i) game->SetLeadLeft(game->LeadLeft() - 0.05f);
        EXPECT_EQ(segment->CurrentStarsAwarded(), c.stars)
            << c.points * 0.05f << " lead used, x" << c.multiplierFor2Stars << " for two stars";
    }
}

TEST_F(LevelSegmentTest, GoalCompletesOncePerRunAndAgainAfterARetry) {
    MakeSegment();
    auto* goal = w.scene().CreateObject("Goal", levelObject)->AddComponent<GoalArea>();
    lark::GameObject* character = w.Box("Character", {0, 0}, {0.4f, 0.6f}, nullptr, true);
    // The tag marks this object as the character; the rock below gets none and must be ignored by
    // the goal.
    character->tag = "Player";
    auto* collider = character->GetComponent<lark::Collider2D>();
    lark::GameObject* rock = w.Box("Rock", {0, 0}, {1, 1}, nullptr, false);

    Game::LevelStarted = false;
    // The trigger handler is called directly, so the boxes need not overlap and no physics step
    // has to run.
    goal->OnTriggerEnter2D(collider);
    EXPECT_TRUE(w.hooks.transitions.empty()) << "the goal does nothing before the level starts";

    Game::LevelStarted = true;
    goal->OnTriggerEnter2D(rock->GetComponent<lark::Collider2D>());
    EXPECT_TRUE(w.hooks.transitions.empty()) << "only the character reaches the goal";
    // Two contacts in the same run: the first clears LevelStarted, which makes the second do
    // nothing.
    goal->OnTriggerEnter2D(collider);
    goal->OnTriggerEnter2D(collider);
    EXPECT_EQ(w.hooks.transitions.size(), 1u);
    EXPECT_FALSE(Game::LevelStarted);

    Game::LevelStarted = true;  // the retry's first line starts the level again
    goal->OnTriggerEnter2D(collider);
    ASSERT_EQ(w.hooks.transitions.size(), 2u);
    EXPECT_EQ(w.hooks.transitions[1], (Transition{true, false, false, 0}));
}

}  // namespace
