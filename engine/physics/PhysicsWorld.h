#pragma once
// The 2D physics world. Box2D stays behind this class: its quirks (asserting polygon code,
// 8-point polygons, polygon skin, 16-bit filters, per-fixture mass recompute, callbacks
// during the step, zero-stiffness mouse joints) are handled here once.
//
// Contacts are collected while Box2D steps and handed out afterwards through Events():
// one Enter, Stay or Exit per collider pair per step. Nothing calls out of Box2D callbacks.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeBuilder.h"

class b2World;

namespace lark {

struct DistanceJointDef {
    BodyId bodyA;  // null: anchored to the world at anchorA
    BodyId bodyB;
    Vec2 anchorA{};                // local to A (world point when A is null)
    Vec2 anchorB{};                // local to B
    float distance = -1;           // < 0: the current distance between the anchors
    bool maxDistanceOnly = false;  // a rope: may get shorter, never longer
    float frequency = 0;           // 0: rigid
    float dampingRatio = 0;
    bool collideConnected = false;
};

struct HingeJointDef {
    BodyId bodyA;  // null: pinned to the world
    BodyId bodyB;
    Vec2 worldAnchor{};
    bool useLimits = false;
    float lowerAngle = 0, upperAngle = 0;  // radians, relative to the angle at creation
    bool useMotor = false;
    float motorSpeed = 0;  // radians per second
    float maxMotorTorque = 0;
    bool collideConnected = false;
};

struct TargetJointDef {
    BodyId body;
    Vec2 anchor{};  // local to the body
    Vec2 target{};  // world
    float maxForce = 1000;
    float frequency = 5;
    float dampingRatio = 1;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Vec2 gravity = {0, -9.81f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- World ---------------------------------------------------------------------------
    void SetGravity(Vec2 g);
    Vec2 Gravity() const;
    // Advances the world; afterwards Events() holds this step's contact events.
    void Step(float dt, int velocityIterations = 8, int positionIterations = 3);
    const std::vector<ContactEvent>& Events() const;
    uint64_t StepCount() const;
    // The Box2D world itself, for benchmarks that copy it and step raw Box2D beside ours.
    const b2World& Box2DWorld() const;

    // --- Layers: 32 named layers, all colliding with all until told otherwise -------------
    int LayerIndex(std::string_view name) const;  // -1 when unknown
    // Returns the layer's index: an existing one of that name, else the first unnamed one (-1 if full).
    int RegisterLayer(std::string_view name);
    bool SetLayerName(int layer, std::string_view name);
    const std::string& LayerName(int layer) const;
    uint32_t LayerMask(std::initializer_list<std::string_view> names) const;
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    void IgnoreCollision(ColliderId a, ColliderId b, bool ignore = true);
    bool IsCollisionIgnored(ColliderId a, ColliderId b) const;

    // --- Bodies ----------------------------------------------------------------------------
    BodyId CreateBody(const BodyDef& def);
    // Also destroys the body's colliders and joints.
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;
    size_t BodyCount() const;

    BodyType GetBodyType(BodyId b) const;
    void SetBodyType(BodyId b, BodyType type);
    bool IsSimulated(BodyId b) const;
    void SetSimulated(BodyId b, bool simulated);  // off: no contacts, no queries, no motion

    Vec2 GetPosition(BodyId b) const;
    float GetRotation(BodyId b) const;  // radians
    void SetTransform(BodyId b, Vec2 position, float rotation);
    void SetPosition(BodyId b, Vec2 position);
    void SetRotation(BodyId b, float rotation);
    Vec2 GetLinearVelocity(BodyId b) const;
    void SetLinearVelocity(BodyId b, Vec2 v);
    float GetAngularVelocity(BodyId b) const;
    void SetAngularVelocity(BodyId b, float w);
    Vec2 GetPointVelocity(BodyId b, Vec2 worldPoint) const;
    Vec2 LocalToWorld(BodyId b, Vec2 local) const;
    Vec2 WorldToLocal(BodyId b, Vec2 world) const;

    void ApplyForce(BodyId b, Vec2 force, Vec2 worldPoint);
    void ApplyForceToCenter(BodyId b, Vec2 force);
    void ApplyLinearImpulse(BodyId b, Vec2 impulse, Vec2 worldPoint);
    void ApplyLinearImpulseToCenter(BodyId b, Vec2 impulse);
    void ApplyTorque(BodyId b, float torque);
    void ApplyAngularImpulse(BodyId b, float impulse);

    // Mass comes from the colliders' densities unless set; a set mass or centre survives
    // later collider changes until ResetMass.
    float GetMass(BodyId b) const;
    void SetMass(BodyId b, float mass);
    Vec2 GetCenterOfMass(BodyId b) const;  // body-local
    void SetCenterOfMass(BodyId b, Vec2 local);
    Vec2 GetWorldCenterOfMass(BodyId b) const;
    float GetInertia(BodyId b) const;  // about the centre of mass
    void ResetMass(BodyId b);

    float GetGravityScale(BodyId b) const;
    void SetGravityScale(BodyId b, float scale);
    float GetLinearDamping(BodyId b) const;
    void SetLinearDamping(BodyId b, float d);
    float GetAngularDamping(BodyId b) const;
    void SetAngularDamping(BodyId b, float d);
    bool IsRotationFrozen(BodyId b) const;
    void SetFreezeRotation(BodyId b, bool freeze);
    // Frozen axes keep the body's world x (or y) and zero that part of its velocity.
    void SetFreezePosition(BodyId b, bool freezeX, bool freezeY);
    bool IsXFrozen(BodyId b) const;
    bool IsYFrozen(BodyId b) const;
    bool IsBullet(BodyId b) const;
    void SetBullet(BodyId b, bool bullet);
    bool IsAwake(BodyId b) const;
    void SetAwake(BodyId b, bool awake);
    void SetSleepingAllowed(BodyId b, bool allowed);
    uintptr_t GetUserData(BodyId b) const;
    void SetUserData(BodyId b, uintptr_t data);
    // Touching contacts of every collider of the body; returns how many were written.
    int GetContacts(BodyId b, std::span<ContactPoint> out) const;
    int ColliderCount(BodyId b) const;

    // --- Colliders ---------------------------------------------------------------------------
    ColliderId CreateCollider(BodyId body, const ColliderDef& def, const ShapeDef& shape,
                              const ShapePose& pose = {});
    // Takes the shape's points over instead of copying them.
    ColliderId CreateCollider(BodyId body, const ColliderDef& def, ShapeDef&& shape,
                              const ShapePose& pose = {});
    void DestroyCollider(ColliderId c);
    bool IsValid(ColliderId c) const;
    void SetShape(ColliderId c, const ShapeDef& shape);
    const ShapeDef& GetShape(ColliderId c) const;
    void SetPose(ColliderId c, const ShapePose& pose);
    const ShapePose& GetPose(ColliderId c) const;
    // Moves the collider onto another body (its shape and pose stay in the new body's space).
    void AttachCollider(ColliderId c, BodyId body, const ShapePose& pose);
    BodyId GetBody(ColliderId c) const;

    bool IsTrigger(ColliderId c) const;
    void SetTrigger(ColliderId c, bool trigger);
    float GetFriction(ColliderId c) const;
    void SetFriction(ColliderId c, float friction);
    float GetBounciness(ColliderId c) const;
    void SetBounciness(ColliderId c, float bounciness);
    float GetDensity(ColliderId c) const;
    void SetDensity(ColliderId c, float density);
    int GetLayer(ColliderId c) const;
    void SetLayer(ColliderId c, int layer);
    bool IsEnabled(ColliderId c) const;
    void SetEnabled(ColliderId c, bool enabled);
    uintptr_t GetUserData(ColliderId c) const;
    void SetUserData(ColliderId c, uintptr_t data);

    // Convex pieces (Box2D fixtures) the collider's shape became.
    int PieceCount(ColliderId c) const;
    Rect GetBounds(ColliderId c) const;  // world, including the polygon skin
    bool OverlapPoint(ColliderId c, Vec2 worldPoint) const;
    int GetContacts(ColliderId c, std::span<ContactPoint> out) const;
    bool IsTouching(ColliderId a, ColliderId b) const;

    // --- Queries (layer masks; triggers included unless told otherwise) -----------------------
    // Casts ignore colliders that contain their starting point.
    std::optional<RayHit> Raycast(Vec2 origin, Vec2 direction, float distance,
                                  uint32_t layerMask = kAllLayers, bool hitTriggers = true) const;
    // The nearest hit the filter keeps; the hits it refuses let the ray through.
    std::optional<RayHit> Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                  bool hitTriggers, RayFilter filter) const;
    // Rays of one direction and length from each origin (wind across a box): out[i] is the
    // nearest hit from origins[i] that the filter keeps (a null collider: none), as Raycast
    // finds it, with one look into the broadphase for all of them.
    void RaycastParallel(std::span<const Vec2> origins, Vec2 direction, float distance, uint32_t layerMask,
                         bool hitTriggers, RayFilter filter, std::span<RayHit> out) const;
    // One hit per collider, nearest first; returns the count.
    int RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask, std::vector<RayHit>& out,
                   bool hitTriggers = true) const;
    std::optional<RayHit> CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                     uint32_t layerMask = kAllLayers, bool hitTriggers = true) const;
    std::optional<RayHit> BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                                  uint32_t layerMask = kAllLayers, bool hitTriggers = true) const;
    // Sweeps a collider's own shape from where it is now: one hit per other collider, nearest
    // first, at most out.size(); its own body's colliders are never hit. Returns the count.
    int ColliderCast(ColliderId collider, Vec2 direction, float distance, uint32_t layerMask,
                     std::span<RayHit> out, bool hitTriggers = true) const;
    ColliderId OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers, bool hitTriggers = true) const;
    int OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<ColliderId>& out,
                        bool hitTriggers = true) const;
    int OverlapCircle(Vec2 center, float radius, uint32_t layerMask, std::vector<ColliderId>& out,
                      bool hitTriggers = true) const;
    int OverlapBox(Vec2 center, Vec2 size, float angle, uint32_t layerMask, std::vector<ColliderId>& out,
                   bool hitTriggers = true) const;
    // Any simple polygon, concave allowed.
    int OverlapPolygon(std::span<const Vec2> polygon, uint32_t layerMask, std::vector<ColliderId>& out,
                       bool hitTriggers = true) const;

    // --- Joints -------------------------------------------------------------------------------
    JointId CreateDistanceJoint(const DistanceJointDef& def);
    JointId CreateHingeJoint(const HingeJointDef& def);
    JointId CreateTargetJoint(const TargetJointDef& def);
    void DestroyJoint(JointId j);
    bool IsValid(JointId j) const;  // false once either body is gone
    void SetTarget(JointId targetJoint, Vec2 worldTarget);
    Vec2 GetTarget(JointId targetJoint) const;
    void SetTargetSpring(JointId targetJoint, float frequency, float dampingRatio, float maxForce);
    void SetDistance(JointId distanceJoint, float distance);
    float GetDistance(JointId distanceJoint) const;
    void SetMotor(JointId hinge, bool enabled, float speed, float maxTorque);
    void SetLimits(JointId hinge, bool enabled, float lower, float upper);
    float GetJointAngle(JointId hinge) const;  // radians
    Vec2 GetReactionForce(JointId j, float invDt) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace lark
