#pragma once
// The root component of a level template. A copy of the template is placed in the scene for
// each round; on the copy the segment switches the level's physics off and on, puts its
// objects back for a replay, runs the timed spawns and events once the player has started the
// level, and answers the game manager's questions (lead allowance, stars, colours, art).
//
// The lists of the level's own parts (bodies, resettable objects, cannons, ...) are gathered
// once when the copy is created, in depth-first order, inactive objects included, so the
// authored poses of the bodies are the ones the copy was made with.

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/core/ContentModel.h"
#include "game/level/LevelParts.h"

namespace lark {
class Collider2D;
class LineRenderer;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace lark

namespace Larkmoor {

class LevelSegment;

// Shows and hides a level's hint; the hint code installs one. Without it the hint node is
// only switched on and off.
class LevelHintDriver {
public:
    virtual ~LevelHintDriver() = default;
    virtual void SetHintsEnabled(LevelSegment& _segment, bool _enable) = 0;
    // The level copy became inactive: stop tracing and give the pencil back.
    virtual void OnLevelDisabled(LevelSegment& _segment) { (void)_segment; }
};

class LevelSegment : public lark::Component {
    LARK_COMPONENT(LevelSegment)
public:
    struct SpawnSpec {
        float delay = 0;
        std::string prefab;  // template file, relative to the content root
        lark::Vec3 position{};
        void Fields(lark::FieldVisitor& _v);
    };
    struct EventSpec {
        float delay = 0;
        lark::AuthoredEvent levelEvent;
        void Fields(lark::FieldVisitor& _v);
    };

    // --- authored ---------------------------------------------------------------------------
    Environment environment = Environment::Metro;
    bool staticLevel = false;
    bool noDeathCountdown = false;
    lark::Vec3 playerSpawnPos{};
    std::string screenshotSprite;
    lark::AuthoredEvent onReset;
    int pctPlayersBeaten = 0;
    float leadFor3Stars = 0;
    std::vector<SpawnSpec> objectSpawns;
    std::vector<EventSpec> events;
    float completionTime = std::numeric_limits<float>::infinity();
    std::vector<lark::GameObject*> blockedCountdownOverrideRigidbodies;
    bool showTutorialHint = false;
    int numDeathsForHint = 0;
    std::string audioAmbience, audioMusic, audioObstacleLoop, audioObstacleLoop2;
    lark::GameObject* hintParent = nullptr;

    // --- gathered from the level's descendants ------------------------------------------------
    std::vector<ILevelRope*> ropes;
    lark::GameObject* scratchiePickup = nullptr;
    std::vector<ILevelUndrawable*> undrawables;
    std::vector<ILevelButton*> buttons;
    std::vector<ResettableObject*> resettableObjects;
    std::vector<ILevelCannon*> cannons;
    std::vector<ILevelExplosiveTrigger*> explosiveTriggers;
    std::vector<lark::Rigidbody2D*> rigidbodies;
    std::vector<lark::Vec3> initRigidbodyPositions;
    std::vector<float> initRigidbodyRotations;
    std::vector<lark::SpriteRenderer*> referenceOverrideRenderers;
    std::vector<lark::LineRenderer*> hintLineRenderers;

    // --- run-time -------------------------------------------------------------------------------
    bool PhysicsEnabled() const { return physicsEnabled_; }
    bool HintUsed = false;
    int currentHintIndex = 0;
    float hintLength = 0;
    lark::Color pulseColor{0, 0, 0, 1};
    static constexpr int MaxCollidersPerBody = 100;

    // The hint code of the game, if any.
    static LevelHintDriver* hintDriver;

    // --- operations -----------------------------------------------------------------------------
    // Readies the copy for a run (new or replayed); returns the full lead distance.
    float Init();
    void SetPhysicsEnabled(bool _enable);
    // Spawns, events, survival time and cannon fire, counted from now.
    void StartTimers();
    // A survival level is won when its time is up, not at a goal.
    bool IsSurvival() const { return !std::isinf(completionTime); }
    void Survived();
    void ResetRigidbodies();
    void EnableScratchie(bool _enable);
    void FlashUndrawable();
    void CheckForButtonReleases();
    float FullLeadDistance() const;
    int CurrentStarsAwarded() const;
    // Whether any override body moves faster than the character's blocked threshold.
    bool BlockedCountdownOverrideRigidbodiesMoving() const;
    bool BlockedCountdownOverrideRigidbodiesMoving(float _minMovementSpeed) const;
    // The character art template of the level's environment, and its background colour.
    std::string CharacterArt() const;
    lark::Color BgColor() const;

    void SetHintsEnabled(bool _enable);
    bool HintEnabled() const;

    // Gathers the lists above from the descendants (the copy does this once when created).
    void GatherLevelParts();

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void OnDisable() override;

private:
    bool physicsEnabled_ = false;
    bool gathered_ = false;
    // Per body of `rigidbodies`: authored kinematic, driven along a path by its level object
    // (a mover, a claw), so switching physics leaves its type alone as it does a trap door's.
    std::vector<bool> authoredKinematic_;
    static std::vector<lark::Collider2D*> colliders_;
};

// The segment of the level copy now in play, or null between levels.
LevelSegment* CurrentSegment();

}  // namespace Larkmoor
