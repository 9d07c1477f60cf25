/*
 * Runs a pooled shot from spawn to blast. While it is in use, each update turns the body towards
 * its velocity, and each collision either detonates it or replaces its velocity by the bounce
 * rule. Detonation works from one position read at its start: it pushes bodies, tests the
 * character, shows an effect, sets off triggers and finally hands the object back to the pool. The
 * InUse flag guards updates, collisions and detonation alike, so a shot lying in the pool does
 * nothing.
 */
#include "game/hazards/Projectile.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Components2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "game/core/Game.h"
#include "game/foundation/Pooling.h"
#include "game/hazards/ExplosiveTrigger.h"
#include "game/hazards/HazardCasts.h"
#include "game/hazards/HazardSupport.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelSegment.h"
#include "game/level/Player.h"
#include "game/level/PlayerRules.h"
#include "game/level/TimedDestroy.h"

namespace Larkmoor {

void Projectile::Fields(lark::FieldVisitor& _v) {
    _v.Ref("rb", rb);
    _v.Ref("collider", collider);
    _v.Field("detonatePfx", detonatePfx);
    _v.Field("explosionRadius", explosionRadius);
    _v.Field("explosionForce", explosionForce);
    _v.Field("detonationCasts", detonationCasts);
    _v.Field("detonationForceLayers", detonationForceLayers);
    _v.Field("autoDetonationLayers", autoDetonationLayers);
    _v.Field("triggerRadius", triggerRadius);
    _v.Field("rotationSpeedMax", rotationSpeedMax);
    _v.Field("rotationSpeedMin", rotationSpeedMin);
    _v.Field("bounceMode", bounceMode);
    _v.Field("bounceMultiplier", bounceMultiplier);
}

// Fills only references that are still null, so authored ones win and calling it again on every
// spawn changes nothing already found.
void Projectile::FindParts() {
    if (!rb) rb = GetComponent<lark::Rigidbody2D>();
    if (!collider) collider = gameObject()->GetComponentInChildren<lark::Collider2D>(true);
}

void Projectile::Awake() {
    FindParts();
}

void Projectile::OnSpawn(const lark::GameObject* _fromTemplate) {
    PooledObject::OnSpawn(_fromTemplate);
    FindParts();
    RestartEffects(*gameObject());
}

void Projectile::OnRecycle() {
    // Cleared so that the next flight of this pooled object doesn't start with the previous
    // cannon.
    firedBy = nullptr;
    PooledObject::OnRecycle();
}

// Worked case, multiplier 1: a shot moving at (3, -4) meets a resting floor with normal (0, 1), so
// r is (-3, 4). Forward mirrors the motion to (3, 4), Backward sends it back along its path at
// (-3, 4), and UpNormal gives (0, 5), the full speed along the normal. None returns false and
// leaves _out untouched.
bool Projectile::BouncedVelocity(BounceMode _mode, lark::Vec2 _r, lark::Vec2 _n, float _multiplier,
                                 lark::Vec2& _out) {
    switch (_mode) {
        case BounceMode::Forward: {
            const lark::Vec2 in = -_r;
            _out = (in - _n * (2.0f * lark::Vec2::Dot(in, _n))) * _multiplier;
            return true;
        }
        case BounceMode::Backward:
            _out = _r * _multiplier;
            return true;
        case BounceMode::UpNormal:
            _out = _n * (_r.Length() * _multiplier);
            return true;
        case BounceMode::None:
            break;
    }
    return false;
}

// With thresholds 0.2 and 2, a body at 350 degrees flying straight up at speed 1.1 has target 0,
// which becomes 360 as the nearest equal turn. The share is 0.9 / 1.8 = 0.5, so the result is 355
// rather than a swing back through 175. At or below the lower threshold the angle is kept, and
// equal thresholds give the full turn at once.
float Projectile::SteeredAngle(float _current, lark::Vec2 _velocity, float _speedMin, float _speedMax) {
    const float speed = _velocity.Length();
    if (speed <= _speedMin) return _current;
    // The up axis along the flight, taken to the turn nearest the current angle.
    float target = std::atan2(_velocity.y, _velocity.x) * lark::kRad2Deg - 90.0f;
    target += 360.0f * std::round((_current - target) / 360.0f);
    const float span = _speedMax - _speedMin;
    const float t = span > 0 ? lark::Clamp01((speed - _speedMin) / span) : 1.0f;
    return _current + (target - _current) * t;
}

void Projectile::Update() {
    if (!rb || !InUse) return;
    const float current = rb->rotation();
    const float next = SteeredAngle(current, rb->velocity(), rotationSpeedMin, rotationSpeedMax);
    if (next != current) rb->MoveRotation(next);
}

void Projectile::OnCollisionEnter2D(const lark::Collision2D& _collision) {
    if (!InUse || !_collision.gameObject) return;
    // The empty list is caught here because it must mean no layer, whereas an empty
    // detonationForceLayers stands for all of them.
    const uint32_t detonating = autoDetonationLayers.empty() ? 0u : LayerMaskOf(autoDetonationLayers);
    if (detonating & lark::Layers::Mask(_collision.gameObject->layer)) {
        Detonate();
        // Detonating has already given the object back to the pool, so no bounce velocity may be
        // set on it.
        return;
    }
    if (!rb || _collision.contactCount < 1) return;
    lark::Vec2 v;
    if (BouncedVelocity(bounceMode, _collision.relativeVelocity, _collision.contacts[0].normal,
                        bounceMultiplier, v))
        rb->SetVelocity(v);
}

bool Projectile::InPlainView(lark::Vec2 _from, const Player& _player) const {
    const lark::Vec2 to = _player.transform().position().xy();
    const lark::Vec2 d = to - _from;
    const float distance = d.Length();
    if (distance > 0) {
        const lark::RaycastHit2D hit = FirstSolidHit(_from, d / distance, distance, lark::kAllLayers, rb);
        // Whatever solid thing comes first decides: a hit without a rigidbody, or on another body,
        // hides the character.
        if (hit) return hit.rigidbody && hit.rigidbody == _player.rb;
    }
    // The cast starts inside the character (queries skip what holds their start): touching.
    static std::vector<lark::Collider2D*> colliders;
    colliders.clear();
    _player.gameObject()->GetComponents(colliders);
    for (const lark::Collider2D* c : colliders)
        if (c->OverlapPoint(_from)) return true;
    // With no distance there is no direction to cast in, so a blast exactly at the character's
    // position counts as in view even if no collider covers that point.
    return distance == 0;
}

void Projectile::Detonate() {
    if (!InUse) return;
    const lark::Vec2 at = rb ? rb->position() : transform().position().xy();
    auto& random = lark::Random::Global();

    const uint32_t forceMask = LayerMaskOf(detonationForceLayers);
    // The push is the same at any distance within explosionRadius, and it adds up: a wide body met
    // by three rays gets three impulses. Applying it at the blast centre turns the body as much as
    // applying it at the hit point would, since both lie on the ray's line.
    for (int i = 0; i < detonationCasts; ++i) {
        // One ray in each equal sector of the turn, from straight up, jittered within it.
        const lark::Vec2 dir = SplatCastDirection(i, detonationCasts, random.Value());
        const lark::RaycastHit2D hit = FirstSolidHit(at, dir, explosionRadius, forceMask, rb);
        if (hit && hit.rigidbody)
            hit.rigidbody->AddForceAtPosition(dir * explosionForce, at, lark::ForceMode2D::Impulse);
    }

    bool killed = false;
    if (Player* player = Player::Instance()) {
        const float distance = lark::Vec2::Distance(player->transform().position().xy(), at);
        if (distance <= explosionRadius && InPlainView(at, *player)) {
            // Read before Kill, which might change the flag. It also decides the effect below: a
            // kill during a started level shows none, while one outside it still does.
            killed = Game::LevelStarted;  // a finished run is not ended again
            player->Kill(gameObject());
        }
    }

    if (!killed && !detonatePfx.empty()) {
        const std::string& pick =
            detonatePfx[static_cast<size_t>(random.Range(0, static_cast<int>(detonatePfx.size())))];
        if (const lark::GameObject* tmpl = FindLevelTemplate(pick))
            if (auto* fx =
                    Pooling::SpawnAs<TimedDestroy>(tmpl, nullptr, lark::Vec3{at.x, at.y, 0}, std::nullopt,
                                                   std::nullopt, Pooling::OverflowAction::GrowPool))
                fx->Destroy(EffectTime);
    }

    // Triggers are chosen by distance alone, with no view test, so walls don't shield them. One
    // exactly at triggerRadius is left out, unlike the character at explosionRadius.
    lark::GameObject* level = LevelHooks::Current().CurrentLevelSegment();
    if (const LevelSegment* segment = level ? level->GetComponent<LevelSegment>() : nullptr)
        for (ILevelExplosiveTrigger* t : segment->explosiveTriggers) {
            auto* trigger = dynamic_cast<ExplosiveTrigger*>(t);
            if (!trigger || trigger->destroyed()) continue;
            if (lark::Vec2::Distance(trigger->transform().position().xy(), at) < triggerRadius)
                trigger->Trigger();
        }

    // Comes last, because the steps above still read this flight's body and settings.
    Pooling::Recycle(this);
}

}  // namespace Larkmoor
