#pragma once
// A fireworks cannon: on its own schedule (or when the level's timed events say so) it plays
// its "Fire" animation, then launches a projectile from its muzzle along the muzzle's up axis.
// Shots before the level has started are suppressed; setting the level up again stops every
// pending shot and takes back the projectiles still in flight.

#include <string>
#include <vector>

#include "engine/scene/RunState.h"
#include "game/level/LevelObjectReport.h"
#include "game/level/LevelParts.h"

namespace lark {
class Animator;
class GameObject;
}  // namespace lark

namespace Larkmoor {

class Projectile;

// What a cannon has done since the level was last set up.
struct CannonRun {
    // Fired and not yet exploded by the cannon's timer, oldest first.
    std::vector<Projectile*> projectileInstances;
    LevelSegment* levelSegment = nullptr;
    int shotsFired = 0;
    // Looked up when the level is set up, so a shot loads nothing.
    const lark::GameObject* projectileTemplate = nullptr;
    const lark::GameObject* muzzleTemplate = nullptr;
};

class Cannon : public ResettableObject,
               public ILevelCannon,
               public IReportedLevelObject,
               public lark::RunState<CannonRun> {
    LARK_COMPONENT(Cannon)
public:
    static constexpr size_t ProjectileCapacity = 10;
    static constexpr float MuzzleEffectTime = 2;
    // Copies of each effect made ready with the level.
    static constexpr int EffectPoolSize = 4;

    // --- authored -------------------------------------------------------------------------------
    std::string projectilePrefab;                        // Projectile template
    float projectileForce = 0;                           // launch speed, world units per second
    lark::GameObject* projectileSpawnLocator = nullptr;  // the muzzle; the cannon itself when unset
    lark::Animator* anim = nullptr;                      // the first one below the cannon when unset
    bool fireUsingEventsInstead = false;
    float initialFireDelay = 0;
    float detonationDelay = 0;  // 0 or less: no timed explosion
    float loopInterval = 0;     // 0 or less: a single shot

    // --- operations -----------------------------------------------------------------------------
    void Init(LevelSegment& _segment) override;
    void StartFireAnim() override;
    void Fire() override;
    // The oldest projectile still listed explodes, if it is in use.
    void Detonate();
    bool FireUsingEventsInstead() const override { return fireUsingEventsInstead; }
    float InitialFireDelay() const override { return initialFireDelay; }
    // Projectiles of this cannon in flight.
    int ProjectilesAlive() const;

    const char* ReportKind() const override { return "cannon"; }
    void Describe(LevelObjectReportWriter& _out) const override;
    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;

private:
    lark::GameObject* Muzzle() const;
    // Looks the templates up and makes their copies ready, so shots allocate nothing.
    void PrepareTemplates();
};

}  // namespace Larkmoor
