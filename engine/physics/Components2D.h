#pragma once
// Physics components: a rigid body, colliders and joints on scene objects. They live in the
// PhysicsSystem's world; the system keeps objects and bodies in step and delivers contacts.
//
// Colliders attach to the Rigidbody2D on their own object or the nearest ancestor; a collider
// with no body above it is static (it gets a static body of its own that follows its object).

#include <span>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeBuilder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Contact.h"
#include "engine/scene/RunState.h"

namespace lark {

class PhysicsSystem;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0;
    void Fields(FieldVisitor& v) {
        v.Field("friction", friction);
        v.Field("bounciness", bounciness);
    }
};

class Rigidbody2D : public Component {
    LARK_COMPONENT(Rigidbody2D)
public:
    // Authored start state; the setters below keep these current.
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    bool simulated = true;
    bool useAutoMass = false;  // false: `mass` is the mass; true: colliders' densities decide
    float mass = 1;
    float gravityScale = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool continuous = false;   // swept against everything (a bullet): fast projectiles, the character
    bool meetsDynamic = true;  // false: stopped by static and kinematic bodies, pushes nothing

    void Fields(FieldVisitor& v) override;

    RigidbodyType2D GetBodyType() const { return bodyType; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    bool IsSimulated() const { return simulated; }
    void SetSimulated(bool on);

    Vec2 position() const;
    float rotation() const;  // degrees
    void SetPosition(Vec2 p);
    void SetRotation(float degrees);
    // Moves there during the next step (kinematic bodies sweep, pushing what is in the way).
    void MovePosition(Vec2 p);
    void MoveRotation(float degrees);
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);

    float GetMass() const;
    void SetMass(float m);
    Vec2 centerOfMass() const;  // body-local
    void SetCenterOfMass(Vec2 local);
    Vec2 worldCenterOfMass() const;
    void SetGravityScale(float s);
    void SetFreezeRotation(bool freeze);
    void SetFreezePosition(bool x, bool y);
    void SetContinuous(bool on);
    void SetDrag(float linear, float angular);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    Vec2 GetPointVelocity(Vec2 worldPoint) const;
    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    // Touching points of all its colliders (normals from the other collider towards this body).
    int GetContacts(std::span<ContactPoint2D> out) const;

    BodyId body() const { return state_.body; }
    // Makes the body now if it does not exist yet (colliders and joints need it early).
    void EnsureBody();
    PhysicsSystem* system() const { return state_.system; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    struct State {
        PhysicsSystem* system = nullptr;
        BodyId body;
        Vec2 syncedPosition{};
        float syncedRotation = 0;
        bool dying = false;
        bool moveQueued = false, rotateQueued = false;
        Vec2 moveTarget{};
        float rotateTarget = 0;
        uint64_t syncedAt = 0;  // transform stamp when the body last matched the object
    };
    RunState<State> state_;
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    float density = 1;
    PhysicsMaterial2D sharedMaterial;
    Vec2 offset{};

    void Fields(FieldVisitor& v) override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool trigger);
    void SetMaterial(const PhysicsMaterial2D& m);
    void SetDensity(float d);
    void SetOffset(Vec2 o);

    // The body this collider moves with (null for a static collider).
    Rigidbody2D* attachedRigidbody() const { return state_.attachedTo; }
    bool OverlapPoint(Vec2 worldPoint) const;
    bool IsTouching(const Collider2D* other) const;
    int GetContacts(std::span<ContactPoint2D> out) const;
    Rect bounds() const;
    // Convex pieces the physics made of it (a drawn line's cost).
    int PieceCount() const;
    ColliderId id() const { return state_.id; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The shape in this object's own space, offset applied, written into `out` (whose point
    // buffer is reused, so reshaping a collider allocates nothing once warm).
    virtual void BuildShape(ShapeDef& out) const = 0;
    void ShapeChanged();
    const ShapeDef& CurrentShape() const;

private:
    friend class PhysicsSystem;
    struct State {
        PhysicsSystem* system = nullptr;
        ColliderId id;
        Rigidbody2D* attachedTo = nullptr;
        BodyId ownStatic;  // when no Rigidbody2D is above it
        ShapePose pose;
        int layer = 0;
        uint64_t posedAt = 0;    // transform stamp when the pose (and own static body) last matched
        mutable ShapeDef shape;  // reused for every rebuild of the shape
    };
    RunState<State> state_;
};

class BoxCollider2D : public Collider2D {
    LARK_COMPONENT(BoxCollider2D)
public:
    Vec2 size{1, 1};
    void Fields(FieldVisitor& v) override;
    void SetSize(Vec2 s);

protected:
    void BuildShape(ShapeDef& out) const override;
};

class CircleCollider2D : public Collider2D {
    LARK_COMPONENT(CircleCollider2D)
public:
    float radius = 0.5f;
    void Fields(FieldVisitor& v) override;
    void SetRadius(float r);

protected:
    void BuildShape(ShapeDef& out) const override;
};

// A closed outline of any length; a drawn line's stroke outline is recognised and built as a
// cheap strip at its drawn width.
class PolygonCollider2D : public Collider2D {
    LARK_COMPONENT(PolygonCollider2D)
public:
    std::vector<Vec2> points;
    void Fields(FieldVisitor& v) override;
    void SetPath(std::span<const Vec2> path);
    const std::vector<Vec2>& GetPath() const { return points; }

protected:
    void BuildShape(ShapeDef& out) const override;
};

// An open polyline, solid from both sides.
class EdgeCollider2D : public Collider2D {
    LARK_COMPONENT(EdgeCollider2D)
public:
    std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
    void Fields(FieldVisitor& v) override;
    void SetPoints(std::span<const Vec2> pts);

protected:
    void BuildShape(ShapeDef& out) const override;
};

class Joint2D : public Component {
public:
    Rigidbody2D* connectedBody = nullptr;  // null: fixed to the world
    bool enableCollision = false;
    Vec2 anchor{};           // on this body, body-local
    Vec2 connectedAnchor{};  // on the connected body (body-local) or in the world
    bool autoConfigureConnectedAnchor = true;

    void Fields(FieldVisitor& v) override;
    Rigidbody2D* attachedRigidbody() const;
    Vec2 reactionForce() const;
    JointId id() const { return state_.id; }
    void SetConnectedBody(Rigidbody2D* body);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual JointId Create(PhysicsSystem& sys, BodyId self, BodyId other) = 0;
    void Rebuild();
    PhysicsWorld* World() const;
    // The connected anchor as a world point or body-local point, per autoConfigure.
    Vec2 ConnectedAnchorFor(PhysicsSystem& sys, BodyId self, BodyId other);

private:
    friend class PhysicsSystem;
    struct State {
        PhysicsSystem* system = nullptr;
        JointId id;
    };
    RunState<State> state_;
};

class DistanceJoint2D : public Joint2D {
    LARK_COMPONENT(DistanceJoint2D)
public:
    float distance = 1;
    bool autoConfigureDistance = true;
    bool maxDistanceOnly = false;
    void Fields(FieldVisitor& v) override;
    void SetDistance(float d);
    float GetDistance() const;

protected:
    JointId Create(PhysicsSystem& sys, BodyId self, BodyId other) override;
};

class HingeJoint2D : public Joint2D {
    LARK_COMPONENT(HingeJoint2D)
public:
    bool useLimits = false;
    float lowerAngle = 0, upperAngle = 0;  // degrees
    bool useMotor = false;
    float motorSpeed = 0;  // degrees per second
    float maxMotorTorque = 10000;
    void Fields(FieldVisitor& v) override;
    void SetMotor(bool on, float speedDegrees, float maxTorque);
    void SetLimits(bool on, float lowerDegrees, float upperDegrees);
    float jointAngle() const;  // degrees

protected:
    JointId Create(PhysicsSystem& sys, BodyId self, BodyId other) override;
};

// Pulls a point of its body towards a world target like a spring.
class TargetJoint2D : public Joint2D {
    LARK_COMPONENT(TargetJoint2D)
public:
    Vec2 target{};
    bool autoConfigureTarget = true;  // start at the anchor's current world position
    float maxForce = 1000;
    float frequency = 5;
    float dampingRatio = 1;
    void Fields(FieldVisitor& v) override;
    void SetTarget(Vec2 worldTarget);
    void SetSpring(float frequencyHz, float damping, float force);

protected:
    JointId Create(PhysicsSystem& sys, BodyId self, BodyId other) override;
};

}  // namespace lark
