#pragma once
// The character the player keeps alive: a pooled object with a body and a collider. It walks
// right at a constant speed over whatever it stands on, stops pushing on ground that is too
// steep, and dies on killing objects, on heavy falling objects and loose lines, or after
// standing still too long. A death leaves blood around the spot and replays the level.

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Contact.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"
#include "game/foundation/PooledObject.h"

namespace lark {
class Collider2D;
class GameObject;
class Rigidbody2D;
}  // namespace lark

namespace Larkmoor {

class BloodSplat;
class CharacterArt;
class LevelSegment;

// What a run of the level has made of the character; a copy starts from these.
struct PlayerRun {
    CharacterArt* CurrentArt = nullptr;
    float acceleration = 0;
    float directionMultiplier = 1;
    float initScaleX = 1;
    float lastNonSteepStep = 0;
};

class Player : public PooledObject, public lark::RunState<PlayerRun> {
    LARK_COMPONENT(Player)
public:
    static constexpr int MaxContacts = 30;

    // --- authored -------------------------------------------------------------------------------
    lark::GameObject* artContainer = nullptr;  // the character's own object when unset
    lark::Rigidbody2D* rb = nullptr;           // found on the object when unset
    lark::Collider2D* collider = nullptr;
    float speed = 1;
    float maxIncline = 45;
    float deathImpactSpeed = 3;
    float deathImpactImpulse = 1;
    float deathDelay = 0.5f;
    float tooSteepCooldown = 0.2f;
    float minMovementSpeed = 0.1f;
    float maxBlockageTime = 2;
    std::string deathPfx;                  // template of a TimedDestroy effect
    std::vector<std::string> splatDecals;  // BloodSplat templates
    float splatCastDistance = 1.5f;
    float splatDecalDistance = 0.2f;
    int numSplatCasts = 4;
    int hintPromptDeaths = 3;
    std::vector<std::string> splatCastLayers;  // layer names the blood casts hit; empty: all

    // Oldest first: the splats each death left.
    static std::vector<std::vector<BloodSplat*>> splatSets;

    // The character of the running level (Game::PlayerInstance), or null.
    static Player* Instance();

    // --- operations -----------------------------------------------------------------------------
    // Readies the character for a run of the level made from this template.
    void Restart(const LevelSegment* currentLevelSegmentPrefab);
    void StartBlockedCheck();
    // Ends the run (once): blood, analytics, then a death cutscene or the death effect and a
    // replay after deathDelay. killer may be null.
    void Kill(lark::GameObject* killer);
    void SetDirection(bool movingForward);
    // Returns every blood splat to its pool.
    static void ClearAllBlood();
    // Drops a splat that is going away for good from the sets.
    static void ForgetSplat(const BloodSplat* splat);

    // The body moves (or an override body does): the blocked check's measure.
    bool IsMovingForBlockedCheck() const;

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const lark::Collision2D& _collision) override;
    void OnCollisionStay2D(const lark::Collision2D& _collision) override;
    void OnTriggerEnter2D(lark::Collider2D* _other) override;
    void OnTriggerStay2D(lark::Collider2D* _other) override;

private:
    void HandleContact(const lark::Collision2D& _collision);
    void SpawnBloodDecals(lark::GameObject* killer);
    void SpawnBlood(lark::GameObject* target, lark::Vec2 position);
    void SendFailAnalytics();
    LevelSegment* CurrentLevel() const;

    struct State {
        std::array<lark::ContactPoint2D, MaxContacts> contacts{};
        bool walkInitialised = false;
        lark::RoutineHandle blockedIe;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
