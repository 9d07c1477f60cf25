/*
 * Runs the player component in a small test world and checks what its deaths, countdown, blood,
 * restarts and walking do to the game state. A fixture builds a level, a splat template and a
 * character; test hooks and a HUD record the calls that would otherwise reach the rest of the
 * game. Each run must be opened with LevelStarted set and the character registered, because a kill
 * clears both and later kills are then ignored. Time moves only when a test asks the world for
 * frames or seconds, so collisions can be delivered by hand between steps and delays measured
 * exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LevelTestSupport.h"
#include "engine/anim/SkeletonAnimator.h"
#include "game/level/BloodSplat.h"
#include "game/level/CharacterArt.h"
#include "game/level/DeathScene.h"

using namespace Larkmoor;
using namespace LevelTest;

namespace {

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        levelObject = w.scene().CreateObject("Level_1");
        segment = levelObject->AddComponent<LevelSegment>();
        w.hooks.level = levelObject;

        // Registration is handed a raw pointer, so the fixture keeps the template alive in a
        // member for as long as kills may ask for splats.
        splatTemplate = std::make_unique<lark::GameObject>("Splat");
        splatTemplate->AddComponent<SplatRenderer>();
        auto* splat = splatTemplate->AddComponent<BloodSplat>();
        splat->minScale = 0.2f;
        splat->maxScale = 0.3f;
        RegisterLevelTemplate("fx/splat.json", splatTemplate.get());

        character = w.scene().CreateObject("Character");
        character->tag = "Player";
        auto* rb = character->AddComponent<lark::Rigidbody2D>();
        rb->SetFreezeRotation(true);
        character->AddComponent<lark::BoxCollider2D>()->SetSize({0.4f, 0.6f});
        player = character->AddComponent<Player>();
        // The tests below compute with these values: an impact must pass speed 3 and impulse 1, a
        // blockage takes 1 s before the countdown shows, and each death casts 4 splats up to 3
        // units away.
        player->speed = 2;
        player->deathImpactSpeed = 3;
        player->deathImpactImpulse = 1;
        player->minMovementSpeed = 0.1f;
        player->maxBlockageTime = 1;
        player->numSplatCasts = 4;
        player->splatCastDistance = 3;
        player->splatDecalDistance = 0.3f;
        player->splatDecals = {"fx/splat.json"};
        Game::PlayerInstance = character;
    }

    // Starts a run: the level is running and the character is back in play.
    void Run() {
        // A kill sets LevelStarted to false and PlayerInstance to null, so a test with several
        // deaths has to call this before each of them.
        Game::LevelStarted = true;
        Game::PlayerInstance = character;
        character->SetActive(true);
    }

    // Builds the collision by hand, with a single contact whose normal points up, so a test can
    // choose speed and impulse freely without letting bodies really fall. The body and collider
    // are looked up on the other object, which lets the player see its real body type.
    lark::Collision2D HitBy(lark::GameObject* other, lark::Vec2 relativeVelocity, float impulse) {
        lark::Collision2D c;
        c.gameObject = other;
        c.rigidbody = other->GetComponent<lark::Rigidbody2D>();
        c.collider = other->GetComponent<lark::Collider2D>();
        c.relativeVelocity = relativeVelocity;
        c.contactCount = 1;
        c.contacts[0].normal = {0, 1};
        c.contacts[0].normalImpulse = impulse;
        return c;
    }

    World w;
    lark::GameObject* levelObject = nullptr;
    LevelSegment* segment = nullptr;
    lark::GameObject* character = nullptr;
    Player* player = nullptr;
    std::unique_ptr<lark::GameObject> splatTemplate;
};

// The objects stand 5 units to the side and no frame is run, so the collisions passed in by hand
// are the only ones the player gets.
TEST_F(PlayerTest, ContactsKillByTagBodyTypeAndImpact) {
    lark::GameObject* anchoredLine =
        w.Box("AnchoredLine", {5, 5}, {1, 0.1f}, nullptr, true, lark::RigidbodyType2D::Static);
    anchoredLine->tag = "Drawn";
    lark::GameObject* looseLine = w.Box("LooseLine", {5, 7}, {1, 0.1f}, nullptr, true);
    looseLine->tag = "Drawn";
    lark::GameObject* boulder = w.Box("Boulder", {5, 9}, {1, 1}, nullptr, false);
    boulder->tag = "FallingKill";
    lark::GameObject* spikes = w.Box("Spikes", {5, 11}, {1, 1}, nullptr, false);
    spikes->tag = "Kill";
    lark::GameObject* crate = w.Box("Crate", {5, 13}, {1, 1}, nullptr, true);

    struct Case {
        lark::GameObject* other;
        float downSpeed, impulse;
        bool kills;
        const char* what;
    };
    // The loose line needs more than speed 3 and impulse 1: 10 and 10 kill, while 2 and 10 or 10
    // and 0.5 do not. The anchored line has the same tag and the same hit as the first loose one,
    // so its static body makes the difference. The spikes kill even at speed 0 and impulse 0.
    const Case cases[] = {
        {anchoredLine, 10, 10, false, "an anchored line never kills"},
        {looseLine, 10, 10, true, "a loose line falling fast and hard"},
        {looseLine, 2, 10, false, "a loose line falling slowly"},
        {looseLine, 10, 0.5f, false, "a loose line landing softly"},
        {boulder, 10, 10, true, "a falling killer above both thresholds"},
        {boulder, 2, 10, false, "a falling killer below the speed"},
        {spikes, 0, 0, true, "a killer kills on any touch"},
        {crate, 10, 10, false, "an untagged body is only a bump"},
    };
    for (const Case& c : cases) {
        Run();
        // The death count is set back for each case, so the expected value is simply 1 or 0. Run()
        // before it also undoes the kill of the previous case.
        Game::levelDeaths = 0;
        player->OnCollisionEnter2D(HitBy(c.other, {0, -c.downSpeed}, c.impulse));
        EXPECT_EQ(Game::levelDeaths, c.kills ? 1 : 0) << c.what;
        EXPECT_EQ(Game::LevelStarted, !c.kills) << c.what;
    }
}

TEST_F(PlayerTest, KillEndsTheRunOnceAndReplaysAfterTheDeathDelay) {
    Run();
    // A value of -1 stands for no previous level, so the event below carries just the current one,
    // L_5.
    w.hooks.previousLevel = -1;
    player->Kill(nullptr);
    EXPECT_FALSE(Game::LevelStarted);
    EXPECT_EQ(Game::levelDeaths, 1);
    EXPECT_EQ(w.hooks.finishDrawingCalls, 1);
    EXPECT_TRUE(w.hooks.lastHidePencil);
    EXPECT_TRUE(w.hud.hintNotification);
    EXPECT_EQ(w.hooks.deaths, 1);
    EXPECT_EQ(w.hooks.designEvents, (std::vector<std::string>{"LevelFail:L_5"}));
    EXPECT_EQ(Game::PlayerInstance, nullptr);

    // A second kill in the same run, or a killer touched after the goal, does nothing.
    player->Kill(nullptr);
    // The second attempt goes through a trigger with a deadly object, so the guard is tested on
    // the touch path as well as on a direct call.
    lark::GameObject* spikes = w.Box("Spikes", {5, 5}, {1, 1}, nullptr, false);
    spikes->tag = "Kill";
    player->OnTriggerEnter2D(spikes->GetComponent<lark::Collider2D>());
    EXPECT_EQ(Game::levelDeaths, 1);
    EXPECT_EQ(w.hooks.finishDrawingCalls, 1);

    const float killedAt = w.now();
    // The replay is due 0.5 s after the kill: nothing may have happened at 0.45 s, and exactly one
    // transition must exist at 0.55 s.
    w.Seconds(0.45f);
    EXPECT_TRUE(w.hooks.transitions.empty());
    w.Seconds(0.1f);
    ASSERT_EQ(w.hooks.transitions.size(), 1u);
    EXPECT_EQ(w.hooks.transitions[0], (Transition{false, false, false, 0}));
    // Time advances in whole frames, so the transition can be off by up to one of them; the small
    // extra allows for float rounding.
    EXPECT_NEAR(w.hooks.transitions[0].time - killedAt, 0.5f, 1 / 60.0f + 1e-4f);
}

TEST_F(PlayerTest, FailEventsNameThePreviousLevelAndTheChallenge) {
    struct Case {
        bool challenge;
        int previous;
        const char* event;
    };
    // A previous level is put in front of the current one: 3 gives L_3_5, while -1 leaves just
    // L_5. The challenge changes the event's prefix and not the level part.
    const Case cases[] = {
        {false, -1, "LevelFail:L_5"},
        {false, 3, "LevelFail:L_3_5"},
        {true, -1, "ChallengeLevelFail:L_5"},
        {true, 4, "ChallengeLevelFail:L_4_5"},
    };
    for (const Case& c : cases) {
        // The hooks collect events across deaths, so the list is emptied to make the size check
        // below mean one event per death.
        w.hooks.designEvents.clear();
        w.hooks.previousLevel = c.previous;
        Game::InDailyChallenge = c.challenge;
        Run();
        player->Kill(nullptr);
        ASSERT_EQ(w.hooks.designEvents.size(), 1u);
        EXPECT_EQ(w.hooks.designEvents[0], c.event);
    }
}

// The same kill does raise the notification in the run-once test above; the tutorial flag on the
// segment is the only thing changed here.
TEST_F(PlayerTest, TutorialLevelsGetNoHintNotificationOnDeath) {
    segment->showTutorialHint = true;
    Run();
    player->Kill(nullptr);
    EXPECT_FALSE(w.hud.hintNotification);
}

TEST_F(PlayerTest, ACutsceneKillerSkipsTheEffectAndTheDeathDelay) {
    auto cutsceneTemplate = std::make_unique<lark::GameObject>("SwordFall");
    cutsceneTemplate->AddComponent<DeathCutscene>();
    RegisterLevelTemplate("cutscenes/sword.json", cutsceneTemplate.get());
    // The sword is a child of the level, so it goes dark together with the level when the cutscene
    // takes over.
    lark::GameObject* sword = w.Box("Sword", {5, 5}, {0.2f, 1}, levelObject, false);
    sword->tag = "Kill";
    sword->AddComponent<DeathSceneObject>()->deathCutscenePrefab = "cutscenes/sword.json";

    Run();
    player->OnTriggerEnter2D(sword->GetComponent<lark::Collider2D>());
    EXPECT_EQ(Game::levelDeaths, 1);
    EXPECT_FALSE(levelObject->activeSelf()) << "the level copy goes dark behind the cutscene";
    ASSERT_NE(Game::CurrentDeathScene, nullptr);
    EXPECT_NE(Game::CurrentDeathScene->GetComponent<DeathCutscene>(), nullptr);
    EXPECT_EQ(w.hooks.destroyLinesCalls, 1);
    EXPECT_TRUE(w.hooks.delayedRestarts.empty()) << "the restart waits for the next frame";
    // The touch itself must not request the restart; one frame later exactly one request has to be
    // there.
    w.runtime.RunFrames(1);
    EXPECT_EQ(w.hooks.delayedRestarts.size(), 1u);
    // One second is twice the ordinary death delay of 0.5 s, so a replay still scheduled by the
    // kill would have shown up by now.
    w.Seconds(1);
    EXPECT_TRUE(w.hooks.transitions.empty()) << "no ordinary replay after a cutscene";
}

TEST_F(PlayerTest, BlockedCountdownWaitsWhileAnOverrideBodyMoves) {
    segment->staticLevel = true;  // the character stands still by itself
    // Without gravity and with no speed the character counts as blocked from the first frame,
    // which leaves the lift as the only thing that can hold the countdown off.
    character->GetComponent<lark::Rigidbody2D>()->SetGravityScale(0);
    character->GetComponent<lark::Rigidbody2D>()->SetVelocity({0, 0});
    lark::GameObject* lift =
        w.Box("Lift", {-5, 0}, {1, 0.2f}, levelObject, true, lark::RigidbodyType2D::Kinematic);
    auto* liftBody = lift->GetComponent<lark::Rigidbody2D>();
    // 0.5 is above the minMovementSpeed of 0.1, so the lift counts as moving. It rises at x = -5,
    // away from the character, and never touches it.
    liftBody->SetVelocity({0, 0.5f});
    segment->blockedCountdownOverrideRigidbodies = {lift};

    Run();
    player->StartBlockedCheck();
    w.Seconds(4);
    EXPECT_EQ(w.hud.shows, 0) << "a moving override body holds the countdown off";

    // The blockage is measured from the moment the lift stops, not from StartBlockedCheck: nothing
    // shows after 0.9 s, and the countdown is there after 1.1 s.
    liftBody->SetVelocity({0, 0});
    w.Seconds(0.9f);
    EXPECT_EQ(w.hud.shows, 0);
    w.Seconds(0.2f);
    EXPECT_EQ(w.hud.shows, 1);
    EXPECT_TRUE(w.hud.visible);
    // This makes 3.8 s since the lift stopped, short of the 1 s of blockage plus 3 s of countdown.
    // The next 0.4 s passes 4 s and brings the death.
    w.Seconds(2.7f);
    EXPECT_EQ(Game::levelDeaths, 0);
    w.Seconds(0.4f);
    EXPECT_EQ(Game::levelDeaths, 1);
    EXPECT_EQ(w.hud.texts, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(w.hud.visible);
}

TEST_F(PlayerTest, MovingDuringTheCountdownHidesItAndStartsOver) {
    segment->staticLevel = true;
    auto* rb = character->GetComponent<lark::Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({0, 0});
    Run();
    player->StartBlockedCheck();
    // The countdown appears after 1 s, so it has been running for about half a second when the
    // character moves.
    w.Seconds(1.5f);
    ASSERT_EQ(w.hud.shows, 1);

    // Speed 1 is above the 0.1 that counts as movement.
    rb->SetVelocity({1, 0});
    w.runtime.RunFrames(2);
    EXPECT_FALSE(w.hud.visible);
    EXPECT_EQ(w.hud.hides, 1);
    rb->SetVelocity({0, 0});
    // The time blocked before the move no longer counts: 0.9 s is not enough for a second showing,
    // 1.1 s is. A countdown that had merely been hidden would show again at once.
    w.Seconds(0.9f);
    EXPECT_EQ(w.hud.shows, 1);
    w.Seconds(0.2f);
    EXPECT_EQ(w.hud.shows, 2) << "blocked again for the full blockage time";
    EXPECT_EQ(Game::levelDeaths, 0);
}

TEST_F(PlayerTest, BloodIsCastAroundAndOnlyTheLastDeathsStay) {
    // A box of walls around the character catches every cast.
    for (auto [pos, size] : {std::pair{lark::Vec2{-1.2f, 0}, lark::Vec2{0.4f, 6}},
                             {{1.2f, 0}, {0.4f, 6}},
                             {{0, 1.2f}, {6, 0.4f}},
                             {{0, -1.2f}, {6, 0.4f}}})
        w.Box("Wall", pos, size, nullptr, false);
    // The walls' inner faces lie 1 unit from the centre and their corners about 1.41, both within
    // the cast distance of 3. Gravity is off so that the character stays in the centre and these
    // distances hold.
    character->GetComponent<lark::Rigidbody2D>()->SetGravityScale(0);
    w.runtime.RunFrames(1);

    // Keeps its own copy of the first death's pointers, because that set is gone from splatSets
    // when they are checked at the end.
    std::vector<BloodSplat*> first;
    for (int death = 0; death < 6; ++death) {
        Run();
        player->Kill(nullptr);
        // Each death adds one set at the back, so the front is the oldest. Kills alone do not trim
        // the list, which grows to six here.
        ASSERT_EQ(Player::splatSets.size(), static_cast<size_t>(death + 1));
        EXPECT_EQ(Player::splatSets.back().size(), 4u) << "one splat per cast, death " << death;
        if (death == 0) first = Player::splatSets.front();
    }
    // The walls begin at 1 on each axis, so the larger coordinate may not exceed 1. The lower
    // bound is the 0.3 set in the fixture, and the parent check shows that a splat hangs on what
    // it hit.
    for (BloodSplat* s : Player::splatSets.back()) {
        const lark::Vec2 p = s->transform().position().xy();
        EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), 1.0f + 1e-3f) << "splats lie inside the walls";
        EXPECT_GE(p.Length(), 0.3f - 1e-3f) << "and no nearer than splatDecalDistance";
        EXPECT_EQ(s->transform().parent()->gameObject()->name, "Wall");
    }

    w.Seconds(0.5f);
    for (BloodSplat* s : Player::splatSets.back()) {
        // World scale is read, so any scaling inherited from the wall would show up here. The
        // bounds are the template's minScale and maxScale.
        const float size = s->transform().lossyScale().x;
        EXPECT_GE(size, 0.2f - 1e-4f);
        EXPECT_LE(size, 0.3f + 1e-4f);
    }

    auto levelTemplate = std::make_unique<lark::GameObject>("Level_1");
    levelTemplate->AddComponent<LevelSegment>();
    // Restart is what trims the blood: of six sets the newest four stay, so the two oldest go,
    // among them the one remembered in first.
    player->Restart(levelTemplate->GetComponent<LevelSegment>());
    EXPECT_EQ(Player::splatSets.size(), 4u);
    for (BloodSplat* s : first) EXPECT_FALSE(s->InUse) << "the oldest deaths' splats went back to the pool";

    // splatSets is static and so outlives the character, and the size check in the first pass
    // above relies on starting with no sets.
    Player::ClearAllBlood();
    EXPECT_TRUE(Player::splatSets.empty());
}

TEST_F(PlayerTest, ASplatTakenBackWithWhatItLandedOnStaysWithItsNextDeath) {
    // The same box of walls as in the test above, so the four casts all land and the first set has
    // a splat to take back.
    for (auto [pos, size] : {std::pair{lark::Vec2{-1.2f, 0}, lark::Vec2{0.4f, 6}},
                             {{1.2f, 0}, {0.4f, 6}},
                             {{0, 1.2f}, {6, 0.4f}},
                             {{0, -1.2f}, {6, 0.4f}}})
        w.Box("Wall", pos, size, nullptr, false);
    character->GetComponent<lark::Rigidbody2D>()->SetGravityScale(0);
    w.runtime.RunFrames(1);

    Run();
    player->Kill(nullptr);
    BloodSplat* taken = Player::splatSets.front()[0];
    Pooling::Recycle(taken);  // what a line going back to its pool does with the blood on it
    // The set keeps its slot but forgets the splat. A pointer left here would still refer to an
    // object that the pool can give to a later death.
    EXPECT_EQ(Player::splatSets.front()[0], nullptr);

    // With the first one this makes five deaths, one more than Restart keeps, so exactly the first
    // set is dropped below.
    for (int death = 1; death < 5; ++death) {
        Run();
        player->Kill(nullptr);
    }
    // The check further down proves something only if a later death really wears this splat again,
    // so the test stops here if it does not.
    ASSERT_TRUE(taken->InUse) << "the pool hands the splat out again";
    auto levelTemplate = std::make_unique<lark::GameObject>("Level_1");
    levelTemplate->AddComponent<LevelSegment>();
    player->Restart(levelTemplate->GetComponent<LevelSegment>());  // drops the first death's set
    EXPECT_TRUE(taken->InUse) << "the first death's set took back a splat of a later death";
    Player::ClearAllBlood();
}

TEST_F(PlayerTest, APredefinedSplatLandsOnTheKillerInItsOwnSpace) {
    lark::GameObject* saw = w.Box("Saw", {3, 0}, {1, 1}, nullptr, false);
    saw->tag = "Kill";
    saw->transform().SetRotation(90);
    saw->transform().SetLocalScale({2, 2, 1});
    // The position is in the saw's own space. Scaled by 2, (0.5, 0) becomes (1, 0), the turn by 90
    // degrees makes it (0, 1), and the saw's place at (3, 0) brings it to (3, 1).
    saw->AddComponent<PredefinedSplat>()->splatPosns = {{0.5f, 0, 0}};
    // With no casts, the predefined splat is the only one in the set.
    player->numSplatCasts = 0;

    Run();
    player->Kill(saw);
    ASSERT_EQ(Player::splatSets.back().size(), 1u);
    BloodSplat* s = Player::splatSets.back()[0];
    EXPECT_NEAR(s->transform().position().x, 3, 1e-4f);
    EXPECT_NEAR(s->transform().position().y, 1, 1e-4f);
    EXPECT_EQ(s->transform().parent()->gameObject(), saw);
}

TEST_F(PlayerTest, RestartWearsTheLevelsArtAndKeepsItWhenItMatches) {
    w.hooks.artPath = "characters/env_";
    // Holds the art templates for the whole test, since registration gets just a raw pointer to
    // each.
    std::vector<std::unique_ptr<lark::GameObject>> arts;
    // The number serves both as the environment value and as the end of the template's path. The
    // names expected below tie Metro to 0 and Space to 4.
    for (int e : {0, 4}) {
        auto art = std::make_unique<lark::GameObject>("Art_" + std::to_string(e));
        art->AddComponent<CharacterArt>()->look = static_cast<Environment>(e);
        RegisterLevelTemplate("characters/env_" + std::to_string(e), art.get());
        arts.push_back(std::move(art));
    }
    auto metro = std::make_unique<lark::GameObject>("Level_Metro");
    metro->AddComponent<LevelSegment>()->environment = Environment::Metro;
    auto space = std::make_unique<lark::GameObject>("Level_Space");
    space->AddComponent<LevelSegment>()->environment = Environment::Space;

    // Starts mirrored and heading left, so that the checks after Restart show both being put
    // right.
    character->transform().SetLocalScale({-1, 1, 1});
    player->directionMultiplier = -1;
    player->Restart(metro->GetComponent<LevelSegment>());
    ASSERT_NE(player->CurrentArt, nullptr);
    CharacterArt* worn = player->CurrentArt;
    EXPECT_EQ(worn->TemplateName(), "Art_0");
    EXPECT_EQ(worn->transform().parent()->gameObject(), character);
    EXPECT_TRUE(worn->Anim()->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_EQ(player->directionMultiplier, 1);
    EXPECT_GT(character->transform().localScale().x, 0) << "a mirrored character faces right again";
    EXPECT_FALSE(player->rb->IsSimulated());

    // Comparing the pointer shows that the art was kept and not swapped for an equal copy. The
    // following restart in another environment must replace it and give the old one back.
    player->Restart(metro->GetComponent<LevelSegment>());
    EXPECT_EQ(player->CurrentArt, worn) << "the same art stays on";
    player->Restart(space->GetComponent<LevelSegment>());
    EXPECT_EQ(player->CurrentArt->TemplateName(), "Art_4");
    EXPECT_FALSE(worn->InUse);
}

TEST_F(PlayerTest, WalksRightAtItsSpeedOnceTheLevelRuns) {
    // The ground's top is at -0.5 + 0.2 = -0.3, and the character's box, 0.6 high, reaches down to
    // -0.3 when it is placed at 0. It starts out standing and does not drop first.
    w.Box("Ground", {0, -0.5f}, {40, 0.4f}, nullptr, false);
    character->transform().SetPosition({0, 0, 0});
    player->rb->SetVelocity({0, 0});
    Game::LevelStarted = false;
    w.Seconds(0.5f);
    const float before = character->transform().position().x;
    EXPECT_NEAR(player->rb->velocity().x, 0, 0.5f) << "nothing pushes before the start";

    Game::LevelStarted = true;
    w.Seconds(1);
    EXPECT_NEAR(player->rb->velocity().x, 2, 0.1f) << "friction takes a little back each step";
    // At speed 2 one second covers at most about 2 units; asking for 1.5 leaves room for speeding
    // up and for friction.
    EXPECT_GT(character->transform().position().x, before + 1.5f) << character->transform().position().x;

    // Half a second is enough to brake from 2, turn and reach -2, since the speed is again held at
    // the target by the same walking rule.
    player->SetDirection(false);
    w.Seconds(0.5f);
    EXPECT_NEAR(player->rb->velocity().x, -2, 0.1f);
    EXPECT_LT(character->transform().localScale().x, 0) << "mirrored while walking left";
}

}  // namespace
