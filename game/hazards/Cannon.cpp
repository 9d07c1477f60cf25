/*
 * Init clears the last run and fills the object pools, Fire launches a pooled projectile and
 * schedules its explosion and the next shot, and Detonate explodes the oldest one listed. A
 * looping cannon repeats because Fire starts itself again through a routine, so stopping the
 * routines ends the cycle. The methods share projectileInstances: Fire adds at the back and
 * Detonate removes from the front. Entries can outlast a projectile's flight, so destroyed() and
 * InUse are checked before one is used.
 */
#include "game/hazards/Cannon.h"

#include <algorithm>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/physics/Components2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "game/core/Game.h"
#include "game/foundation/Pooling.h"
#include "game/hazards/Projectile.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelSegment.h"
#include "game/level/TimedDestroy.h"

namespace Larkmoor {

void Cannon::Fields(lark::FieldVisitor& _v) {
    _v.Field("projectilePrefab", projectilePrefab);
    _v.Field("projectileForce", projectileForce);
    _v.Object("projectileSpawnLocator", projectileSpawnLocator);
    _v.Ref("anim", anim);
    _v.Field("fireUsingEventsInstead", fireUsingEventsInstead);
    _v.Field("initialFireDelay", initialFireDelay);
    _v.Field("detonationDelay", detonationDelay);
    _v.Field("loopInterval", loopInterval);
}

void Cannon::Awake() {
    // Fire keeps the list within this size, so adding a shot needs no regrowth.
    projectileInstances.reserve(ProjectileCapacity);
}

lark::GameObject* Cannon::Muzzle() const {
    return projectileSpawnLocator ? projectileSpawnLocator : gameObject();
}

namespace {

// Makes `_count` copies of the template wake once and wait in its pool; returns how many
// components they have.
size_t WarmPool(const lark::GameObject* _template, int _count) {
    if (!_template) return 0;
    std::vector<PooledObject*> copies;
    // All the copies are taken out before any goes back. Recycling each one straight away could
    // hand the same copy out again and leave the pool with fewer than asked for.
    for (int i = 0; i < _count; ++i)
        if (PooledObject* copy = Pooling::Spawn(_template)) copies.push_back(copy);
    std::vector<lark::Component*> parts;
    for (PooledObject* copy : copies) copy->gameObject()->GetComponentsInChildren(parts, true);
    for (PooledObject* copy : copies) Pooling::Recycle(copy);
    return parts.size();
}

}  // namespace

void Cannon::PrepareTemplates() {
    projectileTemplate = FindLevelTemplate(projectilePrefab);
    muzzleTemplate =
        Game::Inst && !Game::Inst->cannonPfx.empty() ? FindLevelTemplate(Game::Inst->cannonPfx) : nullptr;
    size_t components = WarmPool(projectileTemplate, static_cast<int>(ProjectileCapacity));
    components += WarmPool(muzzleTemplate, EffectPoolSize);
    // The explosion effects are named on the projectile, so they are read from its template before
    // any shot exists.
    if (const auto* projectile =
            projectileTemplate ? projectileTemplate->GetComponent<Projectile>() : nullptr)
        for (const std::string& effect : projectile->detonatePfx)
            components += WarmPool(FindLevelTemplate(effect), EffectPoolSize);
    // Room in the scene's callback lists for all of them in play at once.
    if (lark::Scene* scene = gameObject()->scene()) scene->ReserveCallbacks(components);
}

void Cannon::Init(LevelSegment& _segment) {
    if (!anim) anim = gameObject()->GetComponentInChildren<lark::Animator>(true);
    // Ends the delayed shots, animations and explosions that Fire started, which would otherwise
    // carry on into the new run.
    StopAllRoutines();
    levelSegment = &_segment;
    // The list keeps its entries: a later timed explosion finds them no longer in use.
    for (Projectile* p : projectileInstances)
        if (p && !p->destroyed() && p->InUse) Pooling::Recycle(p);
    shotsFired = 0;
    PrepareTemplates();
    // Through the firing pose and back, so what it shows (the fuse's sparks) wakes now rather
    // than at the first shot.
    if (anim && anim->HasState("Fire") && anim->HasState("Idle")) {
        anim->Play("Fire");
        anim->Play("Idle");
    }
}

void Cannon::StartFireAnim() {
    if (anim) anim->Play("Fire");
}

namespace {

// The arguments are copied into the coroutine, so nothing refers to the caller's variables after
// the wait. A delay of 0 or less runs the step without waiting, as happens to the animation when
// loopInterval is no longer than AnimationPreempt.
lark::Routine AfterSeconds(float delay, Cannon* cannon, void (Cannon::*step)()) {
    if (delay > 0) co_await lark::WaitForSeconds(delay);
    (cannon->*step)();
}

void SpawnEffect(const lark::GameObject* _template, lark::Vec3 _position, float _seconds) {
    if (!_template) return;
    if (auto* fx = Pooling::SpawnAs<TimedDestroy>(_template, nullptr, _position, std::nullopt, std::nullopt,
                                                  Pooling::OverflowAction::GrowPool))
        fx->Destroy(_seconds);
}

}  // namespace

void Cannon::Fire() {
    // Returns before the scheduling at the end, so a shot suppressed here starts no loop either.
    if (!Game::LevelStarted) return;
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play("Obstacle_Firework_Shoot");

    const lark::Transform& muzzle = Muzzle()->transform();
    SpawnEffect(muzzleTemplate, muzzle.position(), MuzzleEffectTime);

    const lark::GameObject* tmpl = projectileTemplate;
    lark::GameObject* parent = levelSegment ? levelSegment->gameObject() : nullptr;
    auto* projectile = tmpl ? Pooling::SpawnAs<Projectile>(tmpl, parent, muzzle.position(), muzzle.rotation(),
                                                           std::nullopt, Pooling::OverflowAction::GrowPool)
                            : nullptr;
    // A failed spawn only warns. The scheduling below still runs, so a looping cannon tries again
    // at its next interval.
    if (!projectile) {
        lark::Log::Warning("Cannon " + gameObject()->name + " has no projectile to fire ('" +
                           projectilePrefab + "')");
    } else {
        // Marks whose shot this is: a pooled copy can be fired later by another cannon while still
        // listed here, and ProjectilesAlive uses the mark to leave it out.
        projectile->firedBy = this;
        // Full: the oldest entries have long exploded or gone back with the level.
        if (projectileInstances.size() >= ProjectileCapacity)
            projectileInstances.erase(projectileInstances.begin());
        projectileInstances.push_back(projectile);
        // Sets the velocity outright, so the projectile's mass has no part in its launch speed.
        if (projectile->rb) projectile->rb->SetVelocity(muzzle.up() * projectileForce);
        ++shotsFired;
        // Each shot has its own timer, and equal delays keep the timers in the order of the list.
        // With detonationDelay 3 and loopInterval 1, shots at 0, 1 and 2 seconds explode at 3, 4
        // and 5 while they all stay in flight.
        if (detonationDelay > 0) StartRoutine(AfterSeconds(detonationDelay, this, &Cannon::Detonate));
    }

    if (loopInterval > 0) {
        // Both waits begin now, so the animation leads the next shot by AnimationPreempt seconds
        // when the interval is longer than that.
        StartRoutine(AfterSeconds(loopInterval - AnimationPreempt, this, &Cannon::StartFireAnim));
        StartRoutine(AfterSeconds(loopInterval, this, &Cannon::Fire));
    }
}

void Cannon::Detonate() {
    if (projectileInstances.empty()) return;
    Projectile* first = projectileInstances.front();
    if (!first || first->destroyed() || !first->InUse) return;
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play("Obstacle_Firework_Explode");
    first->Detonate();
    // Only the pointer leaves the list; the cannon does not delete the projectile.
    projectileInstances.erase(projectileInstances.begin());
}

int Cannon::ProjectilesAlive() const {
    int alive = 0;
    // For a list of A, B, A with both in flight, the last A is found again at index 0 and skipped,
    // so the result is 2.
    for (size_t i = 0; i < projectileInstances.size(); ++i) {
        const Projectile* p = projectileInstances[i];
        if (!p || p->destroyed() || !p->InUse || p->firedBy != this) continue;
        // A pooled copy handed out again is listed twice; count it once.
        if (std::find(projectileInstances.begin(), projectileInstances.begin() + static_cast<long>(i), p) ==
            projectileInstances.begin() + static_cast<long>(i))
            ++alive;
    }
    return alive;
}

void Cannon::Describe(LevelObjectReportWriter& _out) const {
    _out.Text("state", ProjectilesAlive() > 0 ? "firing" : "idle");
    _out.Number("shotsFired", shotsFired);
    _out.Number("projectilesAlive", ProjectilesAlive());
}

}  // namespace Larkmoor
