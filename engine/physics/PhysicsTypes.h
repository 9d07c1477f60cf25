#pragma once
// Plain handle and data types of the physics layer. No Box2D in here: game code may include it.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace lark {

// Handles are an index plus a generation, so a stale handle is detected instead of reused.
template <typename Tag>
struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = no object
    constexpr bool IsNull() const { return generation == 0; }
    constexpr explicit operator bool() const { return generation != 0; }
    constexpr bool operator==(const PhysicsHandle&) const = default;
};
struct BodyTag;
struct ColliderTag;
struct JointTag;
using BodyId = PhysicsHandle<BodyTag>;
using ColliderId = PhysicsHandle<ColliderTag>;
using JointId = PhysicsHandle<JointTag>;

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xffffffffu;

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position{};
    float rotation = 0;  // radians
    Vec2 linearVelocity{};
    float angularVelocity = 0;  // radians per second
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0;
    bool freezeRotation = false;
    bool freezeX = false;
    bool freezeY = false;
    bool bullet = false;
    bool simulated = true;
    bool allowSleep = true;
    bool awake = true;
    // False: the body never meets dynamic bodies; static and kinematic ones still stop it, so
    // it can be held back but can push nothing.
    bool meetsDynamic = true;
    uintptr_t userData = 0;
};

struct ColliderDef {
    bool isTrigger = false;
    float friction = 0.4f;
    float bounciness = 0;
    float density = 1;
    int layer = 0;
    bool enabled = true;
    uintptr_t userData = 0;
};

// What a collider looks like, in its own space (its pose places it in the body).
struct ShapeDef {
    enum class Kind : uint8_t { Box, Circle, Polygon, Line, Edge, Chain };
    Kind kind = Kind::Box;
    Vec2 size{1, 1};      // Box: full size
    Vec2 center{};        // Box, Circle: centre
    float angle = 0;      // Box: rotation in radians
    float radius = 0.5f;  // Circle
    float width = 0.1f;   // Line: stroke width
    bool loop = false;    // Chain: closed
    // Polygon: outline of any length (concave allowed); a stroke outline is recognised.
    // Line: centre polyline. Edge: two-sided polyline. Chain: one-sided polyline, solid on
    // the left of its direction (a ground laid left to right is solid from above; a
    // counter-clockwise loop keeps things inside it).
    std::vector<Vec2> points;

    static ShapeDef Box(Vec2 size, Vec2 center = {}, float angle = 0);
    static ShapeDef Circle(float radius, Vec2 center = {});
    static ShapeDef Polygon(std::vector<Vec2> outline);
    static ShapeDef Line(std::vector<Vec2> centre, float width);
    static ShapeDef Edge(std::vector<Vec2> points);
    static ShapeDef Chain(std::vector<Vec2> points, bool loop = false);
};

struct RayHit {
    ColliderId collider;
    BodyId body;
    uintptr_t colliderUserData = 0;
    Vec2 point{};
    Vec2 normal{};
    float distance = 0;
    float fraction = 0;  // of the cast distance
};

// Which ray hits count: `keep` is asked with `context` for each (none: every hit counts).
struct RayFilter {
    bool (*keep)(const void* context, const RayHit& hit) = nullptr;
    const void* context = nullptr;
};

// One touching point as seen from one collider: the normal points from the other collider
// towards this one (a box resting on the ground sees an upward normal).
struct ContactPoint {
    ColliderId collider;
    ColliderId otherCollider;
    BodyId body;
    BodyId otherBody;
    Vec2 point{};
    Vec2 normal{};
    float separation = 0;
    float normalImpulse = 0;
    Vec2 relativeVelocity{};  // velocity of the other body minus this one's, at the point
};

enum class ContactPhase : uint8_t { Enter, Stay, Exit };

// Reported once per collider pair per step, after the step.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool isTrigger = false;
    ColliderId colliderA, colliderB;
    BodyId bodyA, bodyB;
    uintptr_t userDataA = 0, userDataB = 0;  // collider user data when the pair was last seen
    int pointCount = 0;                      // 0 for triggers and exits
    Vec2 points[2]{};
    float separations[2]{};
    float normalImpulses[2]{};  // largest impulse of this step at each point
    Vec2 normal{};              // from A towards B
    Vec2 relativeVelocity{};    // velocity of B minus A at the first point, before the solve
};

}  // namespace lark
