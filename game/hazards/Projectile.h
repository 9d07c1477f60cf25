#pragma once
// A firework in flight: a pooled dynamic body that turns its nose into its direction of
// flight, bounces off what it meets (the player's lines among them) and explodes when its
// cannon's timer runs out or at once on touching one of its detonation layers. The blast
// pushes the first body along each of its rays, kills the character when it is within reach
// and in plain view, and sets off explosive triggers nearby.

#include <string>
#include <vector>

#include "engine/scene/RunState.h"
#include "game/foundation/PooledObject.h"

namespace lark {
class Collider2D;
class Rigidbody2D;
}  // namespace lark

namespace Larkmoor {

class Cannon;
class Player;

struct ProjectileRun {
    Cannon* firedBy = nullptr;
};

class Projectile : public PooledObject, public lark::RunState<ProjectileRun> {
    LARK_COMPONENT(Projectile)
public:
    enum class BounceMode { Forward = 0, Backward = 1, UpNormal = 2, None = 3 };
    static constexpr float EffectTime = 2;

    // --- authored -------------------------------------------------------------------------------
    lark::Rigidbody2D* rb = nullptr;       // found on the object when unset
    lark::Collider2D* collider = nullptr;  // found on the object when unset
    std::vector<std::string> detonatePfx;  // TimedDestroy templates, one picked at random
    float explosionRadius = 1;
    float explosionForce = 1;
    int detonationCasts = 8;
    std::vector<std::string> detonationForceLayers;  // layer names the blast rays hit; empty: all
    std::vector<std::string> autoDetonationLayers;   // touching these explodes it; empty: none
    float triggerRadius = 1;
    float rotationSpeedMax = 2, rotationSpeedMin = 0.2f;
    BounceMode bounceMode = BounceMode::Forward;
    float bounceMultiplier = 1;

    // --- operations -----------------------------------------------------------------------------
    // Explodes (once per flight: nothing happens when not in use).
    void Detonate();

    // The velocity after a contact with relative velocity r (the other body's minus this one's)
    // and normal n (towards this body), or nothing when the physics keeps its own.
    static bool BouncedVelocity(BounceMode _mode, lark::Vec2 _r, lark::Vec2 _n, float _multiplier,
                                lark::Vec2& _out);
    // The angle the body turns to this frame: towards the flight direction, by a share that
    // grows with the speed between the two thresholds.
    static float SteeredAngle(float _current, lark::Vec2 _velocity, float _speedMin, float _speedMax);

    void OnSpawn(const lark::GameObject* _fromTemplate) override;
    void OnRecycle() override;
    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const lark::Collision2D& _collision) override;

private:
    void FindParts();
    // Whether nothing solid stands between the blast and the character.
    bool InPlainView(lark::Vec2 _from, const Player& _player) const;
};

}  // namespace Larkmoor
