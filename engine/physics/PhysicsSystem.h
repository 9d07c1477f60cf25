#pragma once
// Plugs the physics world into the runtime's fixed step. Each step: objects moved by game
// code push their new pose to their bodies, the world steps, bodies write their pose back to
// their objects, then contact callbacks go to the components of both objects.
//
// Create it after the Runtime (PhysicsSystem physics(runtime);) and destroy it before.

#include <limits>
#include <span>
#include <vector>

#include "engine/physics/Components2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"

namespace lark {

class ComponentRegistry;

class PhysicsSystem : public RuntimeSystem {
public:
    explicit PhysicsSystem(Runtime& runtime, Vec2 gravity = {0, -9.81f});
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The most recently created system still alive (what components and Physics2D use).
    static PhysicsSystem* Current();

    PhysicsWorld& world() { return world_; }
    const PhysicsWorld& world() const { return world_; }
    bool queriesHitTriggers = true;

    void FixedStep(Runtime&, float dt) override;
    // Everything FixedStep does, callable directly (tests).
    void Step(float dt);

    Collider2D* ColliderOf(ColliderId id) const;
    Rigidbody2D* BodyOf(BodyId id) const;

    // Registers the physics component types for content files.
    static void RegisterComponents(ComponentRegistry& registry);

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;

    void Add(Rigidbody2D* rb);
    void Add(Collider2D* c);
    void Add(Joint2D* j);
    void Remove(Rigidbody2D* rb);
    void Remove(Collider2D* c);
    void Remove(Joint2D* j);
    // Puts a collider on the right body with the right pose (creating it the first time).
    void Attach(Collider2D& c);
    // Re-attaches the enabled colliders at and below `root` (a body came or went).
    void ReattachBelow(GameObject* root);
    ShapePose PoseFor(const Collider2D& c, const GameObject* bodyObject) const;
    void PushTransforms(float dt);
    void PullTransforms();
    void Dispatch();
    void Deliver(Collider2D* self, Collider2D* other, const ContactEvent& e, bool selfIsA);

    Runtime* runtime_;
    PhysicsSystem* previous_;
    PhysicsWorld world_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Joint2D*> joints_;
    std::vector<Component*> receivers_;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Vec2 point{};
    Vec2 normal{};
    float distance = 0;
    float fraction = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// Queries and settings of the current physics system. Casts ignore colliders that contain
// their starting point. With no physics system they find nothing.
namespace Physics2D {
constexpr float kInfinity = std::numeric_limits<float>::infinity();

RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                     uint32_t layerMask = kAllLayers);
int RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
               std::vector<RaycastHit2D>& out);
// The nearest solid (not trigger) hit that `keep(const RaycastHit2D&)` accepts; the hits it
// refuses let the ray through. Cheaper than sorting every hit when only the first counts.
template <class Keep>
RaycastHit2D RaycastSolid(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask, const Keep& keep);
RaycastHit2D RaycastSolid(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                          bool (*keep)(const void* context, const RaycastHit2D& hit), const void* context);
// RaycastSolid from each origin along one direction and length (wind across a box), with one
// look into the world for all of them: out[i] for origins[i] (an empty hit: nothing).
template <class Keep>
void RaycastSolidParallel(std::span<const Vec2> origins, Vec2 direction, float distance, uint32_t layerMask,
                          std::span<RaycastHit2D> out, const Keep& keep);
void RaycastSolidParallel(std::span<const Vec2> origins, Vec2 direction, float distance, uint32_t layerMask,
                          std::span<RaycastHit2D> out,
                          bool (*keep)(const void* context, const RaycastHit2D& hit), const void* context);
RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                        uint32_t layerMask = kAllLayers);
RaycastHit2D BoxCast(Vec2 origin, Vec2 size, float angleDegrees, Vec2 direction, float distance = kInfinity,
                     uint32_t layerMask = kAllLayers);
// Sweeps the collider's own shape from its current pose; one hit per other collider, nearest
// first, at most out.size(). Colliders of its own body and those it already overlaps are
// left out. Returns the count.
int ColliderCast(const Collider2D* collider, Vec2 direction, float distance, std::span<RaycastHit2D> out,
                 uint32_t layerMask = kAllLayers);
// The distinct solid colliders touching this one now, at most out.size(); returns the count.
int GetTouching(const Collider2D* collider, std::span<Collider2D*> out);
Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = kAllLayers);
int OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& out,
                     uint32_t layerMask = kAllLayers);
Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDegrees, uint32_t layerMask = kAllLayers);
int OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, std::vector<Collider2D*>& out,
                  uint32_t layerMask = kAllLayers);
int OverlapPolygonAll(std::span<const Vec2> polygon, std::vector<Collider2D*>& out,
                      uint32_t layerMask = kAllLayers);

void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);
void SetLayerCollision(int layerA, int layerB, bool collide);
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
Vec2 gravity();
void SetGravity(Vec2 g);

template <class Keep>
RaycastHit2D RaycastSolid(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask, const Keep& keep) {
    auto call = [](const void* k, const RaycastHit2D& hit) { return (*static_cast<const Keep*>(k))(hit); };
    return RaycastSolid(origin, direction, distance, layerMask, +call, &keep);
}
template <class Keep>
void RaycastSolidParallel(std::span<const Vec2> origins, Vec2 direction, float distance, uint32_t layerMask,
                          std::span<RaycastHit2D> out, const Keep& keep) {
    auto call = [](const void* k, const RaycastHit2D& hit) { return (*static_cast<const Keep*>(k))(hit); };
    RaycastSolidParallel(origins, direction, distance, layerMask, out, +call, &keep);
}
}  // namespace Physics2D

}  // namespace lark
