/*
 * Connects the scene's 2D bodies, colliders and joints to the PhysicsWorld owned by a
 * PhysicsSystem. Each component keeps its settings in public fields and a handle to its world
 * object in state_; setters write the field first and forward it only when the handle exists, so a
 * change made earlier is kept for creation. Enabling joins the current system and creates or
 * attaches the world object, disabling takes it out of play, and destroying frees it and leaves
 * the system. Joints need their bodies first, so they call EnsureBody themselves instead of
 * relying on enable order. Angles are degrees here and radians in the world.
 */
#include "engine/physics/Components2D.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/GameObject.h"

namespace lark {

namespace {

// Looks the system up once and caches it in the component's own slot, so a component stays with
// the system it first joined. While there is none, each call warns and returns null, and callers
// must stop there.
PhysicsSystem* Join(PhysicsSystem*& slot, const char* what) {
    if (!slot) slot = PhysicsSystem::Current();
    if (!slot) Log::Warning(std::string("Physics: no physics system; ") + what + " does nothing");
    return slot;
}

// Copies as many points as the shorter span holds. The tangent impulse is written as 0, so callers
// do not see what their buffer held before.
void ToContactPoints(std::span<const ContactPoint> in, std::span<ContactPoint2D> out) {
    for (size_t i = 0; i < in.size() && i < out.size(); ++i) {
        out[i].point = in[i].point;
        out[i].normal = in[i].normal;
        out[i].normalImpulse = in[i].normalImpulse;
        out[i].tangentImpulse = 0;
    }
}

// Size of the stack buffer used by both GetContacts methods, and so the most contacts either can
// return in one call.
constexpr int kMaxContactScratch = 64;

}  // namespace

// --- Rigidbody2D ------------------------------------------------------------------------------------

void Rigidbody2D::Fields(FieldVisitor& v) {
    v.Field("bodyType", bodyType);
    v.Field("simulated", simulated);
    v.Field("useAutoMass", useAutoMass);
    v.Field("mass", mass);
    v.Field("gravityScale", gravityScale);
    v.Field("drag", drag);
    v.Field("angularDrag", angularDrag);
    v.Field("freezeRotation", freezeRotation);
    v.Field("freezePositionX", freezePositionX);
    v.Field("freezePositionY", freezePositionY);
    v.Field("continuous", continuous);
    v.Field("meetsDynamic", meetsDynamic);
}

namespace {
BodyType ToBodyType(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return BodyType::Kinematic;
        case RigidbodyType2D::Static:
            return BodyType::Static;
        default:
            return BodyType::Dynamic;
    }
}
}  // namespace

// Creates the world body at most once; further calls return at the first line. A joint may call it
// before this component's own OnEnable, so it takes everything from the fields and the transform
// and relies on nothing that OnEnable does.
void Rigidbody2D::EnsureBody() {
    if (state_.body || !gameObject()) return;
    PhysicsSystem* sys = Join(state_.system, "Rigidbody2D");
    if (!sys) return;
    sys->Add(this);
    const Transform& t = transform();
    BodyDef d;
    d.type = ToBodyType(bodyType);
    d.position = t.position().xy();
    d.rotation = t.rotation() * kDeg2Rad;
    d.gravityScale = gravityScale;
    d.linearDamping = drag;
    d.angularDamping = angularDrag;
    d.freezeRotation = freezeRotation;
    d.freezeX = freezePositionX;
    d.freezeY = freezePositionY;
    d.bullet = continuous;
    d.meetsDynamic = meetsDynamic;
    // A joint can create the body while this component is disabled. It then stays out of the
    // simulation until OnEnable turns it on.
    d.simulated = simulated && isActiveAndEnabled();
    // Lets code that holds only a world body find its way back to this component, which is why
    // OnDestroy has to destroy the body.
    d.userData = reinterpret_cast<uintptr_t>(this);
    state_.body = sys->world().CreateBody(d);
    state_.syncedPosition = d.position;
    state_.syncedRotation = t.rotation();
    // An explicit mass is not part of the BodyDef, so it needs its own call once the body exists.
    if (!useAutoMass) sys->world().SetMass(state_.body, mass);
}

void Rigidbody2D::OnEnable() {
    EnsureBody();
    if (!state_.body) return;
    PhysicsWorld& w = state_.system->world();
    const Transform& t = transform();
    // The body outlives a disable, and the transform may have moved meanwhile, so the body is put
    // at the transform's pose before it takes part again.
    w.SetTransform(state_.body, t.position().xy(), t.rotation() * kDeg2Rad);
    state_.syncedPosition = t.position().xy();
    state_.syncedRotation = t.rotation();
    w.SetSimulated(state_.body, simulated);
    // Colliders enabled earlier may have attached elsewhere while this body was out of play, so
    // the choice is made anew for them.
    state_.system->ReattachBelow(gameObject());
}

// The body is kept, only taken out of the simulation, so its handle stays valid and the getters
// still read from the world.
void Rigidbody2D::OnDisable() {
    if (state_.body) state_.system->world().SetSimulated(state_.body, false);
}

void Rigidbody2D::OnDestroy() {
    PhysicsSystem* sys = state_.system;
    if (!sys) return;
    // Raised before ReattachBelow, so that the search for a new body can tell that this one is
    // going away.
    state_.dying = true;
    if (state_.body) {
        sys->ReattachBelow(gameObject());  // its colliders fall back to an ancestor or go static
        sys->world().DestroyBody(state_.body);
    }
    sys->Remove(this);
    // With both handles cleared, a second OnDestroy returns early and the other methods take their
    // path without a body.
    state_.body = {};
    state_.system = nullptr;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType = type;
    if (!state_.body) return;
    PhysicsWorld& w = state_.system->world();
    w.SetBodyType(state_.body, ToBodyType(type));
    // Applies the chosen mass again after the switch to Dynamic, so the body does not depend on
    // what the type change left behind. With useAutoMass the world's own value stands.
    if (!useAutoMass && type == RigidbodyType2D::Dynamic) w.SetMass(state_.body, mass);
}
void Rigidbody2D::SetSimulated(bool on) {
    simulated = on;
    // The field stores what the caller asked for; the world gets it only while the component is
    // active and enabled. Turned on while disabled, it takes effect at the next OnEnable.
    if (state_.body) state_.system->world().SetSimulated(state_.body, on && isActiveAndEnabled());
}
// The body's pose wins over the transform's when both exist, so this can differ from
// transform().position() if the two have not been brought into line.
Vec2 Rigidbody2D::position() const {
    return state_.body ? state_.system->world().GetPosition(state_.body) : transform().position().xy();
}
float Rigidbody2D::rotation() const {
    return state_.body ? state_.system->world().GetRotation(state_.body) * kRad2Deg : transform().rotation();
}
void Rigidbody2D::SetPosition(Vec2 p) {
    Vec3 old = transform().position();
    transform().SetPosition({p.x, p.y, old.z});
    if (!state_.body) return;
    state_.system->world().SetPosition(state_.body, p);
    // Read back from the transform instead of using p, so the remembered value is exactly what the
    // transform now reports. Only x and y go to physics; z stays as it was.
    state_.syncedPosition = transform().position().xy();
}
void Rigidbody2D::SetRotation(float degrees) {
    transform().SetRotation(degrees);
    if (!state_.body) return;
    state_.system->world().SetRotation(state_.body, degrees * kDeg2Rad);
    state_.syncedRotation = transform().rotation();
}
// Only notes the target: neither the body nor the transform moves in this call. A second call
// replaces the first target, and MoveRotation queues separately, so both can be pending together.
void Rigidbody2D::MovePosition(Vec2 p) {
    state_.moveQueued = true;
    state_.moveTarget = p;
}
void Rigidbody2D::MoveRotation(float degrees) {
    state_.rotateQueued = true;
    state_.rotateTarget = degrees;
}
Vec2 Rigidbody2D::velocity() const {
    return state_.body ? state_.system->world().GetLinearVelocity(state_.body) : Vec2{};
}
// No field backs the velocity, so a call made before the body exists is lost, unlike drag or
// gravity scale, which EnsureBody picks up later.
void Rigidbody2D::SetVelocity(Vec2 v) {
    if (state_.body) state_.system->world().SetLinearVelocity(state_.body, v);
}
float Rigidbody2D::angularVelocity() const {
    return state_.body ? state_.system->world().GetAngularVelocity(state_.body) * kRad2Deg : 0.0f;
}
void Rigidbody2D::SetAngularVelocity(float d) {
    // 180 degrees per second goes to the world as about 3.14 radians per second.
    if (state_.body) state_.system->world().SetAngularVelocity(state_.body, d * kDeg2Rad);
}
float Rigidbody2D::GetMass() const {
    // The world's value can differ from the field, above all with useAutoMass, when the field is
    // not applied.
    return state_.body ? state_.system->world().GetMass(state_.body) : mass;
}
void Rigidbody2D::SetMass(float m) {
    mass = m;
    // Choosing a mass ends automatic mass for good; otherwise a body created later would ignore
    // the value.
    useAutoMass = false;
    if (state_.body) state_.system->world().SetMass(state_.body, m);
}
Vec2 Rigidbody2D::centerOfMass() const {
    return state_.body ? state_.system->world().GetCenterOfMass(state_.body) : Vec2{};
}
// Kept only in the world body, so it has to be set after the body exists and again if the
// component gets a new one.
void Rigidbody2D::SetCenterOfMass(Vec2 local) {
    if (state_.body) state_.system->world().SetCenterOfMass(state_.body, local);
}
Vec2 Rigidbody2D::worldCenterOfMass() const {
    return state_.body ? state_.system->world().GetWorldCenterOfMass(state_.body) : position();
}
void Rigidbody2D::SetGravityScale(float s) {
    gravityScale = s;
    if (state_.body) state_.system->world().SetGravityScale(state_.body, s);
}
void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation = f;
    if (state_.body) state_.system->world().SetFreezeRotation(state_.body, f);
}
void Rigidbody2D::SetFreezePosition(bool x, bool y) {
    freezePositionX = x;
    freezePositionY = y;
    if (state_.body) state_.system->world().SetFreezePosition(state_.body, x, y);
}
void Rigidbody2D::SetContinuous(bool on) {
    continuous = on;
    if (state_.body) state_.system->world().SetBullet(state_.body, on);
}
void Rigidbody2D::SetDrag(float linear, float angular) {
    drag = linear;
    angularDrag = angular;
    if (!state_.body) return;
    state_.system->world().SetLinearDamping(state_.body, linear);
    state_.system->world().SetAngularDamping(state_.body, angular);
}
// A force acts over the time step, while an impulse changes the velocity at once. Each mode other
// than Impulse is treated as a force, here and in the two methods below.
void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
    if (!state_.body) return;
    PhysicsWorld& w = state_.system->world();
    if (mode == ForceMode2D::Impulse)
        w.ApplyLinearImpulseToCenter(state_.body, f);
    else
        w.ApplyForceToCenter(state_.body, f);
}
void Rigidbody2D::AddForceAtPosition(Vec2 f, Vec2 p, ForceMode2D mode) {
    if (!state_.body) return;
    PhysicsWorld& w = state_.system->world();
    if (mode == ForceMode2D::Impulse)
        w.ApplyLinearImpulse(state_.body, f, p);
    else
        w.ApplyForce(state_.body, f, p);
}
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (!state_.body) return;
    PhysicsWorld& w = state_.system->world();
    if (mode == ForceMode2D::Impulse)
        w.ApplyAngularImpulse(state_.body, t);
    else
        w.ApplyTorque(state_.body, t);
}
Vec2 Rigidbody2D::GetPointVelocity(Vec2 p) const {
    return state_.body ? state_.system->world().GetPointVelocity(state_.body, p) : Vec2{};
}
bool Rigidbody2D::IsAwake() const {
    return state_.body && state_.system->world().IsAwake(state_.body);
}
void Rigidbody2D::WakeUp() {
    if (state_.body) state_.system->world().SetAwake(state_.body, true);
}
void Rigidbody2D::Sleep() {
    if (state_.body) state_.system->world().SetAwake(state_.body, false);
}
int Rigidbody2D::GetContacts(std::span<ContactPoint2D> out) const {
    if (!state_.body) return 0;
    std::array<ContactPoint, kMaxContactScratch> buf;
    // The world fills a scratch array, since its contact type differs from the public one. Room
    // for 100 points is cut to 64, room for 4 stays 4. The returned count is used as a span
    // length, so the world must not report more than max.
    size_t max = std::min(out.size(), buf.size());
    int n = state_.system->world().GetContacts(state_.body, std::span(buf.data(), max));
    ToContactPoints(std::span(buf.data(), static_cast<size_t>(n)), out);
    return n;
}

// --- Collider2D -----------------------------------------------------------------------------------------

void Collider2D::Fields(FieldVisitor& v) {
    v.Field("isTrigger", isTrigger);
    v.Field("density", density);
    v.Record("sharedMaterial", sharedMaterial);
    v.Field("offset", offset);
}

void Collider2D::OnEnable() {
    PhysicsSystem* sys = Join(state_.system, TypeName());
    if (!sys) return;
    sys->Add(this);
    // Attach picks the body this collider belongs to, so the component has to be registered and
    // hold its system first.
    sys->Attach(*this);
}
void Collider2D::OnDisable() {
    // The collider stays in the world, only switched off, and its handle remains usable.
    if (state_.id) state_.system->world().SetEnabled(state_.id, false);
}
void Collider2D::OnDestroy() {
    PhysicsSystem* sys = state_.system;
    if (!sys) return;
    // The collider goes before the static body it may own, as the body carries it. Reset comes
    // last because the calls above still need the handles.
    sys->world().DestroyCollider(state_.id);
    if (state_.ownStatic) sys->world().DestroyBody(state_.ownStatic);
    sys->Remove(this);
    state_.Reset();
}
// Rebuilds the shape from the fields into a buffer reused by each call, so the reference shows new
// content after the next one. A BuildShape must therefore set each value its kind uses, as old
// ones remain from before.
const ShapeDef& Collider2D::CurrentShape() const {
    BuildShape(state_.shape);
    return state_.shape;
}

// Setters call this after changing a field that affects the outline. Writing such a field directly
// does not reach the world until the shape is built again.
void Collider2D::ShapeChanged() {
    if (state_.id) state_.system->world().SetShape(state_.id, CurrentShape());
}
void Collider2D::SetTrigger(bool trigger) {
    isTrigger = trigger;
    if (state_.id) state_.system->world().SetTrigger(state_.id, trigger);
}
void Collider2D::SetMaterial(const PhysicsMaterial2D& m) {
    sharedMaterial = m;
    if (!state_.id) return;
    // Friction and bounciness are copied to the world here, so changing sharedMaterial later
    // without this call leaves the live collider as it was.
    state_.system->world().SetFriction(state_.id, m.friction);
    state_.system->world().SetBounciness(state_.id, m.bounciness);
}
void Collider2D::SetDensity(float d) {
    density = d;
    if (state_.id) state_.system->world().SetDensity(state_.id, d);
}
void Collider2D::SetOffset(Vec2 o) {
    offset = o;
    ShapeChanged();
}
bool Collider2D::OverlapPoint(Vec2 p) const {
    return state_.id && state_.system->world().OverlapPoint(state_.id, p);
}
bool Collider2D::IsTouching(const Collider2D* other) const {
    return other && state_.id && state_.system->world().IsTouching(state_.id, other->state_.id);
}
int Collider2D::GetContacts(std::span<ContactPoint2D> out) const {
    if (!state_.id) return 0;
    std::array<ContactPoint, kMaxContactScratch> buf;
    size_t max = std::min(out.size(), buf.size());
    int n = state_.system->world().GetContacts(state_.id, std::span(buf.data(), max));
    ToContactPoints(std::span(buf.data(), static_cast<size_t>(n)), out);
    return n;
}
Rect Collider2D::bounds() const {
    return state_.id ? state_.system->world().GetBounds(state_.id) : Rect{};
}
int Collider2D::PieceCount() const {
    return state_.id ? state_.system->world().PieceCount(state_.id) : 0;
}

void BoxCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v.Field("size", size);
}
void BoxCollider2D::SetSize(Vec2 s) {
    size = s;
    ShapeChanged();
}
void BoxCollider2D::BuildShape(ShapeDef& out) const {
    out.kind = ShapeDef::Kind::Box;
    out.size = size;
    // A box and a circle pass the offset on as their centre; the polygon and the edge add it to
    // their points instead.
    out.center = offset;
    out.angle = 0;
    out.points.clear();
}

void CircleCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v.Field("radius", radius);
}
void CircleCollider2D::SetRadius(float r) {
    radius = r;
    ShapeChanged();
}
void CircleCollider2D::BuildShape(ShapeDef& out) const {
    out.kind = ShapeDef::Kind::Circle;
    out.radius = radius;
    out.center = offset;
    out.points.clear();
}

void PolygonCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v.Field("points", points);
}
void PolygonCollider2D::SetPath(std::span<const Vec2> path) {
    // The path must not view this collider's own points: assigning a vector from its own elements
    // is undefined. SetPoints of the edge collider has the same rule.
    points.assign(path.begin(), path.end());
    ShapeChanged();
}
namespace {
void OffsetPoints(const std::vector<Vec2>& points, Vec2 offset, std::vector<Vec2>& out) {
    out.reserve(points.capacity());  // the room the owner keeps, so a growing outline does not allocate
    out.assign(points.begin(), points.end());
    // With offset (0.5, 0) the point (1, 2) becomes (1.5, 2). Only the copy moves, so repeated
    // builds do not add the offset up.
    if (offset != Vec2{})
        for (Vec2& q : out) q += offset;
}
}  // namespace

void PolygonCollider2D::BuildShape(ShapeDef& out) const {
    out.kind = ShapeDef::Kind::Polygon;
    OffsetPoints(points, offset, out.points);
}

void EdgeCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v.Field("points", points);
}
void EdgeCollider2D::SetPoints(std::span<const Vec2> pts) {
    points.assign(pts.begin(), pts.end());
    ShapeChanged();
}
void EdgeCollider2D::BuildShape(ShapeDef& out) const {
    out.kind = ShapeDef::Kind::Edge;
    OffsetPoints(points, offset, out.points);
}

// --- joints -----------------------------------------------------------------------------------------------

void Joint2D::Fields(FieldVisitor& v) {
    v.Ref("connectedBody", connectedBody);
    v.Field("enableCollision", enableCollision);
    v.Field("anchor", anchor);
    v.Field("connectedAnchor", connectedAnchor);
    v.Field("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
}
PhysicsWorld* Joint2D::World() const {
    return state_.system ? &state_.system->world() : nullptr;
}
Rigidbody2D* Joint2D::attachedRigidbody() const {
    return GetComponent<Rigidbody2D>();
}
Vec2 Joint2D::reactionForce() const {
    return state_.id ? state_.system->world().GetReactionForce(state_.id, 60.0f) : Vec2{};
}
void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody = body;
    // Without a live joint only the field changes, and the next Rebuild uses it.
    if (state_.id) Rebuild();
}
void Joint2D::OnEnable() {
    PhysicsSystem* sys = Join(state_.system, TypeName());
    if (!sys) return;
    sys->Add(this);
    Rebuild();
}
void Joint2D::OnDisable() {
    if (state_.id) state_.system->world().DestroyJoint(state_.id);
    // Unlike bodies and colliders, a joint is destroyed on disable. Clearing the handle keeps
    // later calls off the dead joint, and OnEnable builds a new one from the bodies' poses at that
    // time.
    state_.id = {};
}
void Joint2D::OnDestroy() {
    PhysicsSystem* sys = state_.system;
    if (!sys) return;
    sys->world().DestroyJoint(state_.id);
    sys->Remove(this);
    state_.Reset();
}
// Replaces the joint with one made from the current fields. The old one is dropped and its handle
// cleared first, so each early exit below leaves no stale handle. On the first enable the handle
// is still unset when it reaches DestroyJoint.
void Joint2D::Rebuild() {
    PhysicsSystem* sys = state_.system;
    if (!sys) return;
    sys->world().DestroyJoint(state_.id);
    state_.id = {};
    Rigidbody2D* rb = attachedRigidbody();
    if (!rb) {
        Log::Warning(std::string(TypeName()) + " on [" + name() + "] has no Rigidbody2D");
        return;
    }
    // Enable order between components is not relied on: both bodies are made here if they do not
    // exist yet.
    rb->EnsureBody();
    // Stays unset without a connected body, which ties the joint to a fixed place in the world.
    BodyId other;
    if (connectedBody) {
        connectedBody->EnsureBody();
        other = connectedBody->body();
    }
    if (rb->body()) state_.id = Create(*sys, rb->body(), other);
}
// Also overwrites the connectedAnchor field when it is automatic. With self unrotated at (3, 0)
// and anchor (1, 0), the world point is (4, 0); for an unrotated other body at (1, 0) the result
// is (3, 0). Without another body the world point itself is the anchor.
Vec2 Joint2D::ConnectedAnchorFor(PhysicsSystem& sys, BodyId self, BodyId other) {
    if (autoConfigureConnectedAnchor) {
        Vec2 world = sys.world().LocalToWorld(self, anchor);
        connectedAnchor = other ? sys.world().WorldToLocal(other, world) : world;
    }
    return connectedAnchor;
}

void DistanceJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    v.Field("distance", distance);
    v.Field("autoConfigureDistance", autoConfigureDistance);
    v.Field("maxDistanceOnly", maxDistanceOnly);
}
JointId DistanceJoint2D::Create(PhysicsSystem& sys, BodyId self, BodyId other) {
    DistanceJointDef d;
    d.bodyA = other;
    d.anchorA = ConnectedAnchorFor(sys, self, other);
    d.bodyB = self;
    d.anchorB = anchor;
    // The negative length leaves the choice to the world, and the length it settled on is read
    // back below so the field shows the real value. The flag stays on, so a later Rebuild measures
    // again.
    d.distance = autoConfigureDistance ? -1.0f : distance;
    d.maxDistanceOnly = maxDistanceOnly;
    d.collideConnected = enableCollision;
    JointId id = sys.world().CreateDistanceJoint(d);
    if (id) distance = sys.world().GetDistance(id);
    return id;
}
void DistanceJoint2D::SetDistance(float d) {
    distance = d;
    // Without this, the next Rebuild would measure the length again and lose d.
    autoConfigureDistance = false;
    if (PhysicsWorld* w = World()) w->SetDistance(id(), d);
}
float DistanceJoint2D::GetDistance() const {
    return distance;
}

void HingeJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    v.Field("useLimits", useLimits);
    v.Field("lowerAngle", lowerAngle);
    v.Field("upperAngle", upperAngle);
    v.Field("useMotor", useMotor);
    v.Field("motorSpeed", motorSpeed);
    v.Field("maxMotorTorque", maxMotorTorque);
}
JointId HingeJoint2D::Create(PhysicsSystem& sys, BodyId self, BodyId other) {
    HingeJointDef d;
    d.bodyA = other;
    d.bodyB = self;
    d.worldAnchor = sys.world().LocalToWorld(self, anchor);
    // Called only to refresh the connectedAnchor field; the hinge itself is placed by the world
    // point above.
    ConnectedAnchorFor(sys, self, other);
    d.useLimits = useLimits;
    // Limits and motor speed convert on the way in, so 90 degrees becomes about 1.571. SetLimits
    // and SetMotor convert the same way, and the fields keep degrees.
    d.lowerAngle = lowerAngle * kDeg2Rad;
    d.upperAngle = upperAngle * kDeg2Rad;
    d.useMotor = useMotor;
    d.motorSpeed = motorSpeed * kDeg2Rad;
    d.maxMotorTorque = maxMotorTorque;
    d.collideConnected = enableCollision;
    return sys.world().CreateHingeJoint(d);
}
void HingeJoint2D::SetMotor(bool on, float speed, float torque) {
    useMotor = on;
    motorSpeed = speed;
    maxMotorTorque = torque;
    if (PhysicsWorld* w = World()) w->SetMotor(id(), on, speed * kDeg2Rad, torque);
}
void HingeJoint2D::SetLimits(bool on, float lower, float upper) {
    useLimits = on;
    lowerAngle = lower;
    upperAngle = upper;
    if (PhysicsWorld* w = World()) w->SetLimits(id(), on, lower * kDeg2Rad, upper * kDeg2Rad);
}
float HingeJoint2D::jointAngle() const {
    const PhysicsWorld* w = World();
    // Gives 0 before the joint has joined a system, the same value as a hinge at its reference
    // angle.
    return w ? w->GetJointAngle(id()) * kRad2Deg : 0.0f;
}

void TargetJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    v.Field("target", target);
    v.Field("autoConfigureTarget", autoConfigureTarget);
    v.Field("maxForce", maxForce);
    v.Field("frequency", frequency);
    v.Field("dampingRatio", dampingRatio);
}
// Pulls one body toward a world point, so the connected body handed in by Rebuild is ignored.
JointId TargetJoint2D::Create(PhysicsSystem& sys, BodyId self, BodyId) {
    if (autoConfigureTarget) {
        // Starting at the anchor's present place means the joint does not pull at first. Because
        // the flag is then cleared, disabling and enabling keeps the last target instead of taking
        // a new one.
        target = sys.world().LocalToWorld(self, anchor);
        autoConfigureTarget = false;  // from now on the target is what the game sets
    }
    TargetJointDef d;
    d.body = self;
    d.anchor = anchor;
    d.target = target;
    d.maxForce = maxForce;
    d.frequency = frequency;
    d.dampingRatio = dampingRatio;
    return sys.world().CreateTargetJoint(d);
}
void TargetJoint2D::SetTarget(Vec2 t) {
    target = t;
    // Keeps a target set before the joint exists from being replaced by the anchor's position in
    // Create.
    autoConfigureTarget = false;
    if (PhysicsWorld* w = World()) w->SetTarget(id(), t);
}
// Stores the three values even without a system, so a joint created later starts with them.
void TargetJoint2D::SetSpring(float f, float damping, float force) {
    frequency = f;
    dampingRatio = damping;
    maxForce = force;
    if (PhysicsWorld* w = World()) w->SetTargetSpring(id(), f, damping, force);
}

}  // namespace lark
