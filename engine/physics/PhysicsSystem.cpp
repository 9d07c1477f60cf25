/*
 * Keeps scene objects and a physics world in agreement and answers spatial queries against that
 * world. Components are listed by raw pointer, and each collider's address travels through the
 * world as user data, which is how contact events and query hits find their way back to
 * components. A step runs push, simulate, pull and dispatch in that order, and the synced pose and
 * stamps kept in component state let a push tell moves by game code from the system's own writes.
 * The free query functions work on whichever system is current and turn the world's raw hits into
 * component pointers, giving an empty answer when there is no system.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace lark {

namespace Physics2D {
void ReserveQueryScratch();
}

namespace {
// Systems form a stack: a new one takes this slot and remembers the one it displaced in previous_.
PhysicsSystem* gCurrent = nullptr;

// Turns counter-clockwise for positive radians: (1, 0) by a quarter turn gives (0, 1).
Vec2 Rotate(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
// The lengths are compared squared, so 1e-10 means a distance of 1e-5. Angles are not wrapped:
// poses a full turn apart count as different, which merely costs an extra update.
bool SamePose(const ShapePose& a, const ShapePose& b) {
    return (a.offset - b.offset).SqrLength() < 1e-10f && std::abs(a.angle - b.angle) < 1e-5f &&
           (a.scale - b.scale).SqrLength() < 1e-10f;
}
// The root counts as below itself, and a null object is below nothing.
bool IsBelow(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
}  // namespace

PhysicsSystem::PhysicsSystem(Runtime& runtime, Vec2 gravity)
    : runtime_(&runtime), previous_(gCurrent), world_(gravity) {
    // previous_ was initialised from gCurrent before this line overwrites it, so the older system
    // can be restored later.
    gCurrent = this;
    receivers_.reserve(32);  // contact handlers of both objects, filled per event
    Physics2D::ReserveQueryScratch();
    runtime.AddSystem(this);
}

// The components are reset here, in the destructor body, because world_ is a member and is still
// alive until the body has finished.
PhysicsSystem::~PhysicsSystem() {
    // Components outliving the system go inert rather than touch a dead world.
    for (Rigidbody2D* rb : bodies_) rb->state_.Reset();
    for (Collider2D* c : colliders_) c->state_.Reset();
    for (Joint2D* j : joints_) j->state_.Reset();
    // runtime_ is called only while it is still the current runtime; the comparison itself does
    // not touch the object behind the pointer.
    if (Runtime::Current() == runtime_) runtime_->RemoveSystem(this);
    // A system that is not the current one leaves the slot alone when it goes.
    if (gCurrent == this) gCurrent = previous_;
}

PhysicsSystem* PhysicsSystem::Current() {
    return gCurrent;
}

void PhysicsSystem::RegisterComponents(ComponentRegistry& r) {
    r.Register<Rigidbody2D>();
    r.Register<BoxCollider2D>();
    r.Register<CircleCollider2D>();
    r.Register<PolygonCollider2D>();
    r.Register<EdgeCollider2D>();
    r.Register<DistanceJoint2D>();
    r.Register<HingeJoint2D>();
    r.Register<TargetJoint2D>();
}

// Adding the same component twice keeps a single entry, so a step handles it once. The search is
// linear, and the Remove overloads do nothing for a component that is not listed.
void PhysicsSystem::Add(Rigidbody2D* rb) {
    if (std::find(bodies_.begin(), bodies_.end(), rb) == bodies_.end()) bodies_.push_back(rb);
}
void PhysicsSystem::Add(Collider2D* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}
void PhysicsSystem::Add(Joint2D* j) {
    if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
}
void PhysicsSystem::Remove(Rigidbody2D* rb) {
    std::erase(bodies_, rb);
}
void PhysicsSystem::Remove(Collider2D* c) {
    std::erase(colliders_, c);
}
void PhysicsSystem::Remove(Joint2D* j) {
    std::erase(joints_, j);
}

// The user data was stored by Attach from a Collider2D reference, so it must be cast back to
// exactly that type. A handle the world no longer accepts gives null, which callers use to drop
// stale results.
Collider2D* PhysicsSystem::ColliderOf(ColliderId id) const {
    return world_.IsValid(id) ? reinterpret_cast<Collider2D*>(world_.GetUserData(id)) : nullptr;
}
// The static bodies that Attach makes for colliders without a rigidbody carry no user data, so
// they give null here even while valid.
Rigidbody2D* PhysicsSystem::BodyOf(BodyId id) const {
    return world_.IsValid(id) ? reinterpret_cast<Rigidbody2D*>(world_.GetUserData(id)) : nullptr;
}

// Computes where the collider sits as seen from its body. Take a body at (1, 0) turned 90 degrees
// and a collider at (1, 2): the difference (0, 2) turned back by 90 degrees gives the offset (2,
// 0). The offset stays in world units, as the object's scale is handed on separately, with its
// sign, so mirroring survives.
ShapePose PhysicsSystem::PoseFor(const Collider2D& c, const GameObject* bodyObject) const {
    const Transform& ct = c.gameObject()->transform();
    Vec3 s = ct.lossyScale();
    ShapePose pose;
    pose.scale = {s.x, s.y};
    // On the body's own object there is no offset or turn to work out; just the scale matters.
    if (bodyObject == c.gameObject()) return pose;
    const Transform& bt = bodyObject->transform();
    float bodyRot = bt.rotation() * kDeg2Rad;
    pose.offset = Rotate(ct.position().xy() - bt.position().xy(), -bodyRot);
    pose.angle = ct.rotation() * kDeg2Rad - bodyRot;
    return pose;
}

// Finds the body first, then either creates the collider there or moves the existing one. It can
// be called repeatedly: for a collider that already exists it updates body, pose, layer and the
// enabled flag, but not the shape, material or trigger setting.
void PhysicsSystem::Attach(Collider2D& c) {
    GameObject* go = c.gameObject();
    if (!go) return;
    Collider2D::State& st = c.state_;
    Rigidbody2D* rb = nullptr;
    // The nearest rigidbody wins, starting at the object itself. One marked dying is passed over,
    // so colliders can move on to a body further up while it is being taken down.
    for (GameObject* o = go; o && !rb; o = o->parent()) {
        Rigidbody2D* r = o->GetComponent<Rigidbody2D>();
        if (r && !r->state_.dying) rb = r;
    }
    // The rigidbody may not have made its body yet, so it is asked to before body() is tested.
    if (rb) rb->EnsureBody();
    BodyId body;
    const GameObject* bodyObject = go;
    if (rb && rb->body()) {
        body = rb->body();
        bodyObject = rb->gameObject();
    } else {
        // Without a usable body the collider counts as unattached, and attachedTo must end up null
        // to match the static body chosen below.
        rb = nullptr;
        // A static body from an earlier call is reused where it stands; PushTransforms moves it
        // when the object has moved.
        if (!st.ownStatic) {
            BodyDef d;
            d.type = BodyType::Static;
            d.position = go->transform().position().xy();
            d.rotation = go->transform().rotation() * kDeg2Rad;
            st.ownStatic = world_.CreateBody(d);
        }
        body = st.ownStatic;
    }
    ShapePose pose = PoseFor(c, bodyObject);
    if (!st.id) {
        ColliderDef def;
        def.isTrigger = c.isTrigger;
        def.friction = c.sharedMaterial.friction;
        def.bounciness = c.sharedMaterial.bounciness;
        def.density = c.density;
        // Layers index 32 slots, so -1 becomes 0 and 40 becomes 31.
        def.layer = std::clamp(go->layer, 0, kLayerCount - 1);
        def.userData = reinterpret_cast<uintptr_t>(&c);
        st.id = world_.CreateCollider(body, def, c.CurrentShape(), pose);
    } else {
        // The world is asked to move the collider just when its body or pose really differs, so
        // calling this for an unaffected collider disturbs nothing.
        if (world_.GetBody(st.id) != body || !SamePose(pose, st.pose))
            world_.AttachCollider(st.id, body, pose);
        world_.SetLayer(st.id, std::clamp(go->layer, 0, kLayerCount - 1));
        world_.SetEnabled(st.id, true);
    }
    st.attachedTo = rb;
    st.pose = pose;
    // The unclamped value is stored, because PushTransforms compares it with the object's own
    // layer; a clamped one would look changed on each step if the object's layer were out of
    // range.
    st.layer = go->layer;
    // This comes last: by now the collider hangs on the rigidbody's body, so its former static
    // body has no more use.
    if (rb && st.ownStatic) {
        world_.DestroyBody(st.ownStatic);
        st.ownStatic = {};
    }
}

void PhysicsSystem::ReattachBelow(GameObject* root) {
    for (Collider2D* c : colliders_) {
        // Colliders not yet created or currently disabled are left out; they pick their body when
        // Attach is next called for them.
        if (!c->state_.id || !world_.IsEnabled(c->state_.id)) continue;
        if (IsBelow(c->gameObject(), root)) Attach(*c);
    }
}

void PhysicsSystem::FixedStep(Runtime&, float dt) {
    Step(dt);
}

// The callbacks run last, so handlers see objects at their new poses. What a handler moves reaches
// the bodies with the next step's push.
void PhysicsSystem::Step(float dt) {
    PushTransforms(dt);
    world_.Step(dt);
    PullTransforms();
    Dispatch();
}

void PhysicsSystem::PushTransforms(float dt) {
    // Only objects whose transform (or a parent's) changed since they were last in step with
    // their body are looked at again.
    const uint64_t now = Transform::Now();
    for (Rigidbody2D* rb : bodies_) {
        Rigidbody2D::State& st = rb->state_;
        // A skipped body keeps its old syncedAt, so a change made while the object was inactive is
        // still noticed once it is active.
        if (!st.body || !rb->gameObject()->activeInHierarchy()) continue;
        const Transform& t = rb->transform();
        // The stamp is a cheap first test. The pose is compared as well, because a change may
        // leave the object where it was, for instance when it is moved and put back.
        if (t.ChangedSince(st.syncedAt)) {
            Vec2 p = t.position().xy();
            float r = t.rotation();
            // Game code moved the object: the body follows (a teleport).
            if ((p - st.syncedPosition).SqrLength() > 1e-10f || std::abs(r - st.syncedRotation) > 1e-4f) {
                // The synced pose is updated just here, so moves below the tolerance are not lost:
                // they add up against the old value until their sum passes it. The body is woken
                // because a sleeping one would be skipped by PullTransforms.
                world_.SetTransform(st.body, p, r * kDeg2Rad);
                world_.SetAwake(st.body, true);
                st.syncedPosition = p;
                st.syncedRotation = r;
            }
            st.syncedAt = now;
        }
        if (!st.moveQueued && !st.rotateQueued) continue;
        bool kinematic = world_.GetBodyType(st.body) == BodyType::Kinematic;
        // Queued moves come after the teleport check, so they start from the pose the body has
        // just been given.
        if (st.moveQueued) {
            if (kinematic && dt > 0) {
                // A kinematic body travels to its target with a velocity that covers the distance
                // in one step: 1 unit with dt 0.02 gives 50 units per second. The flag stays set
                // so that PullTransforms knows to stop the body afterwards.
                world_.SetLinearVelocity(st.body, (st.moveTarget - t.position().xy()) / dt);
            } else {
                // Other bodies, and kinematic ones when dt is not positive, jump to the target at
                // once, which uses the request up.
                world_.SetPosition(st.body, st.moveTarget);
                st.moveQueued = false;
            }
        }
        if (st.rotateQueued) {
            float delta = st.rotateTarget - t.rotation();
            if (kinematic && dt > 0) {
                // Same idea in radians: 90 degrees with dt 0.02 gives about 78.5 radians per
                // second.
                world_.SetAngularVelocity(st.body, delta * kDeg2Rad / dt);
            } else {
                world_.SetRotation(st.body, st.rotateTarget * kDeg2Rad);
                st.rotateQueued = false;
            }
        }
    }
    for (Collider2D* c : colliders_) {
        Collider2D::State& st = c->state_;
        if (!st.id || !world_.IsEnabled(st.id)) continue;
        GameObject* go = c->gameObject();
        // Changing the layer does not go through the transform, so it is checked before the early
        // exit below.
        if (go->layer != st.layer) {
            world_.SetLayer(st.id, std::clamp(go->layer, 0, kLayerCount - 1));
            st.layer = go->layer;
        }
        // The body it hangs on is the object itself or a parent: its moves are seen here too.
        if (!go->transform().ChangedSince(st.posedAt)) continue;
        // A collider without a rigidbody has no entry in bodies_ to move it, so its static body
        // follows the object here.
        if (st.ownStatic) {
            Vec2 p = go->transform().position().xy();
            float r = go->transform().rotation() * kDeg2Rad;
            if ((world_.GetPosition(st.ownStatic) - p).SqrLength() > 1e-10f ||
                std::abs(world_.GetRotation(st.ownStatic) - r) > 1e-6f)
                world_.SetTransform(st.ownStatic, p, r);
        }
        // With no rigidbody the object is its own body object, so PoseFor yields nothing but the
        // scale.
        const GameObject* bodyObject = st.attachedTo ? st.attachedTo->gameObject() : go;
        ShapePose pose = PoseFor(*c, bodyObject);
        if (!SamePose(pose, st.pose)) {  // moved relative to its body, or rescaled (mirrored)
            world_.SetPose(st.id, pose);
            st.pose = pose;
        }
        st.posedAt = now;
    }
}

// Ends the velocities that queued kinematic moves were given, then copies body poses to the
// objects. Only position and rotation in the plane are written.
void PhysicsSystem::PullTransforms() {
    for (Rigidbody2D* rb : bodies_) {
        Rigidbody2D::State& st = rb->state_;
        if (!st.body) continue;
        bool kinematic = world_.GetBodyType(st.body) == BodyType::Kinematic;
        // A kinematic body that nothing moved this step stood still: its object may have been
        // carried by a moving parent meanwhile, and the next step's push follows that.
        const bool still = kinematic && !st.moveQueued && !st.rotateQueued &&
                           world_.GetLinearVelocity(st.body) == Vec2{} &&
                           world_.GetAngularVelocity(st.body) == 0;
        if (kinematic && st.moveQueued) {
            // Without this the body would keep gliding past its target in the next step. A
            // velocity set by game code is also cleared once a move was queued.
            world_.SetLinearVelocity(st.body, {});
            st.moveQueued = false;
        }
        if (kinematic && st.rotateQueued) {
            world_.SetAngularVelocity(st.body, 0);
            st.rotateQueued = false;
        }
        // Skipped objects keep their synced pose too, so a later change by game code is still
        // measured from the last agreed one.
        if (still || world_.GetBodyType(st.body) == BodyType::Static || !world_.IsSimulated(st.body) ||
            !world_.IsAwake(st.body) || !rb->gameObject()->activeInHierarchy())
            continue;
        Transform& t = rb->transform();
        Vec2 p = world_.GetPosition(st.body);
        // The simulation is flat, so the object's own z is carried over.
        t.SetPosition({p.x, p.y, t.position().z});
        t.SetRotation(world_.GetRotation(st.body) * kRad2Deg);
        // Read back, so rounding through parent transforms does not look like a move.
        st.syncedPosition = t.position().xy();
        st.syncedRotation = t.rotation();
        // Taken after both writes, so the next push does not treat them as changes made since.
        st.syncedAt = Transform::Now();
    }
}

// Tells one side of a pair about an event; Dispatch calls it once per side with the roles swapped.
// The receivers are collected before any handler runs, since a handler may add or remove
// components and so upset a loop over the component list.
void PhysicsSystem::Deliver(Collider2D* self, Collider2D* other, const ContactEvent& e, bool selfIsA) {
    // Only the components whose type has this callback hear it.
    const unsigned wanted = e.isTrigger ? (e.phase == ContactPhase::Enter  ? Component::kTriggerEnter
                                           : e.phase == ContactPhase::Stay ? Component::kTriggerStay
                                                                           : Component::kTriggerExit)
                                        : (e.phase == ContactPhase::Enter  ? Component::kCollisionEnter
                                           : e.phase == ContactPhase::Stay ? Component::kCollisionStay
                                                                           : Component::kCollisionExit);
    receivers_.clear();
    GameObject* go = self->gameObject();
    for (auto& comp : go->components())
        if (comp->CallbackMask() & wanted) receivers_.push_back(comp.get());
    // A collider on a child object also reports to the object that holds its rigidbody. When both
    // are the same object the second pass is skipped, or its components would hear the event
    // twice.
    Rigidbody2D* rb = self->attachedRigidbody();
    if (rb && rb->gameObject() != go)
        for (auto& comp : rb->gameObject()->components())
            if (comp->CallbackMask() & wanted) receivers_.push_back(comp.get());
    if (receivers_.empty()) return;

    // Filled once and shared by the receivers of this side. Trigger callbacks get just the other
    // collider, so it stays empty for them.
    Collision2D col;
    if (!e.isTrigger) {
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = other->gameObject();
        // Event data runs from A to B; a receiver sees the other body relative to itself.
        col.relativeVelocity = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
        col.contactCount = e.pointCount;
        // The event's normal points from A to B, while a receiver wants it pointing from the other
        // collider to itself. For box A resting on ground B it is (0, -1): the box hears (0, 1)
        // and the ground (0, -1). Exits have no points, so the loop does not run for them.
        for (int i = 0; i < e.pointCount; ++i) {
            col.contacts[i].point = e.points[i];
            col.contacts[i].normal = selfIsA ? -e.normal : e.normal;
            col.contacts[i].normalImpulse = e.normalImpulses[i];
        }
    }
    for (Component* comp : receivers_) {
        // Handlers may deactivate or destroy things; skip what they took away.
        if (comp->destroyed() || !comp->gameObject() || !comp->gameObject()->activeInHierarchy()) continue;
        // An earlier handler may have destroyed one of the pair. That ends the whole delivery
        // rather than one turn of the loop, because the remaining receivers would be told about a
        // collider that is gone.
        if (!world_.IsValid(self->id()) || !world_.IsValid(other->id())) return;
        if (e.isTrigger) {
            if (e.phase == ContactPhase::Enter)
                comp->OnTriggerEnter2D(other);
            else if (e.phase == ContactPhase::Stay)
                comp->OnTriggerStay2D(other);
            else
                comp->OnTriggerExit2D(other);
        } else {
            if (e.phase == ContactPhase::Enter)
                comp->OnCollisionEnter2D(col);
            else if (e.phase == ContactPhase::Stay)
                comp->OnCollisionStay2D(col);
            else
                comp->OnCollisionExit2D(col);
        }
    }
}

// Works through the events of the step just made, A's side before B's.
void PhysicsSystem::Dispatch() {
    for (const ContactEvent& e : world_.Events()) {
        // Pairs whose collider was destroyed meanwhile are dropped: its component is gone.
        Collider2D* a = ColliderOf(e.colliderA);
        Collider2D* b = ColliderOf(e.colliderB);
        if (!a || !b) continue;
        Deliver(a, b, e, true);
        // A's handlers have run in between, so both handles are looked up again, and B's side is
        // told only if they still lead to the same components.
        if (ColliderOf(e.colliderA) == a && ColliderOf(e.colliderB) == b) Deliver(b, a, e, false);
    }
}

// --- Physics2D --------------------------------------------------------------------------------------------

namespace Physics2D {
namespace {
// A hit counts as true only if its collider still has a component. The rigidbody stays null for
// colliders that stand on their own static body.
RaycastHit2D ToHit(const PhysicsSystem& sys, const std::optional<RayHit>& h) {
    RaycastHit2D out;
    if (!h) return out;
    out.collider = sys.ColliderOf(h->collider);
    if (out.collider) out.rigidbody = out.collider->attachedRigidbody();
    out.point = h->point;
    out.normal = h->normal;
    out.distance = h->distance;
    out.fraction = h->fraction;
    return out;
}
// Handles without a component are dropped, so the count can be lower than the number of ids.
int ToColliders(const PhysicsSystem& sys, const std::vector<ColliderId>& ids, std::vector<Collider2D*>& out) {
    out.clear();
    for (ColliderId id : ids)
        if (Collider2D* c = sys.ColliderOf(id)) out.push_back(c);
    return static_cast<int>(out.size());
}
// One pair per thread. A query's results have to be turned into components before the next query
// on that thread overwrites them.
thread_local std::vector<ColliderId> tScratch;
thread_local std::vector<RayHit> tHits;
// Lets the world keep only the hits the caller's test accepts, as the game sees them.
struct SolidKeep {
    const PhysicsSystem* system;
    bool (*keep)(const void*, const RaycastHit2D&);
    const void* context;

    // The filter points back at this object, so the SolidKeep must stay alive, and in place, for
    // as long as the filter is used; callers keep it in a local across the cast.
    RayFilter Filter() const {
        RayFilter filter;
        filter.context = this;
        // A lambda without captures is needed for a plain function pointer, so everything it uses
        // comes in through the context.
        filter.keep = [](const void* c, const RayHit& hit) {
            const SolidKeep& outer = *static_cast<const SolidKeep*>(c);
            const RaycastHit2D h = ToHit(*outer.system, hit);
            // A hit without a component is refused before the caller's test is asked, so that test
            // can rely on a non-null collider.
            return h && outer.keep(outer.context, h);
        };
        return filter;
    }
};
}  // namespace
// Room for the hits of a busy cast, so casting during play allocates nothing.
void ReserveQueryScratch() {
    // A starting capacity, not a limit: a query with more hits makes the vector grow.
    tScratch.reserve(32);
    tHits.reserve(32);
}

RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return {};
    return ToHit(*s, s->world().Raycast(origin, direction, distance, mask, s->queriesHitTriggers));
}
// Hits come out in the order the world lists them. The output is cleared first, so it is empty
// even when there is no system.
int RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask, std::vector<RaycastHit2D>& out) {
    out.clear();
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return 0;
    s->world().RaycastAll(origin, direction, distance, mask, tHits, s->queriesHitTriggers);
    for (const RayHit& h : tHits)
        if (RaycastHit2D r = ToHit(*s, h)) out.push_back(r);
    return static_cast<int>(out.size());
}
RaycastHit2D RaycastSolid(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                          bool (*keep)(const void*, const RaycastHit2D&), const void* context) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return {};
    const SolidKeep k{s, keep, context};
    const RayFilter filter = k.Filter();
    // Triggers are left out whatever queriesHitTriggers says, since this asks for solid hits.
    return ToHit(*s, s->world().Raycast(origin, direction, distance, mask, false, filter));
}
void RaycastSolidParallel(std::span<const Vec2> origins, Vec2 direction, float distance, uint32_t mask,
                          std::span<RaycastHit2D> out, bool (*keep)(const void*, const RaycastHit2D&),
                          const void* context) {
    // Clearing everything first means that misses, and slots beyond the number of origins, end up
    // as empty hits.
    for (RaycastHit2D& h : out) h = {};
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return;
    // The world's answers in small batches, so no list is made for them.
    const SolidKeep k{s, keep, context};
    const RayFilter filter = k.Filter();
    std::array<RayHit, 16> hits;
    const size_t count = std::min(origins.size(), out.size());
    // With 40 origins the batches are 16, 16 and 8, and first + i leads from a batch slot back to
    // its origin. The hits array is reused, so a miss has to come back from the world with a null
    // collider.
    for (size_t first = 0; first < count; first += hits.size()) {
        const size_t n = std::min(hits.size(), count - first);
        s->world().RaycastParallel(origins.subspan(first, n), direction, distance, mask, false, filter,
                                   std::span(hits.data(), n));
        for (size_t i = 0; i < n; ++i)
            if (hits[i].collider) out[first + i] = ToHit(*s, hits[i]);
    }
}
RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t mask) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return {};
    return ToHit(*s, s->world().CircleCast(origin, radius, direction, distance, mask, s->queriesHitTriggers));
}
RaycastHit2D BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance, uint32_t mask) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return {};
    // Angles are degrees in this interface and radians in the world.
    return ToHit(*s, s->world().BoxCast(origin, size, angle * kDeg2Rad, direction, distance, mask,
                                        s->queriesHitTriggers));
}
int ColliderCast(const Collider2D* collider, Vec2 direction, float distance, std::span<RaycastHit2D> out,
                 uint32_t mask) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s || !collider || !collider->id()) return 0;
    std::array<RayHit, 16> hits;
    // The fixed array caps the result at 16 hits, even when the caller offers more room.
    const size_t max = std::min(out.size(), hits.size());
    const int n = s->world().ColliderCast(collider->id(), direction, distance, mask,
                                          std::span(hits.data(), max), s->queriesHitTriggers);
    int kept = 0;
    // Hits without a component are squeezed out, so the first `kept` slots are filled without
    // gaps.
    for (int i = 0; i < n; ++i)
        if (RaycastHit2D r = ToHit(*s, hits[static_cast<size_t>(i)])) out[static_cast<size_t>(kept++)] = r;
    return kept;
}
// Contacts come per point, so a box lying flat may list the ground twice. The part of `out` filled
// so far is searched to count each collider once, and points stop being read when `out` is full.
int GetTouching(const Collider2D* collider, std::span<Collider2D*> out) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s || !collider || !collider->id()) return 0;
    std::array<ContactPoint, 128> points;
    const int n = s->world().GetContacts(collider->id(), points);
    int kept = 0;
    for (int i = 0; i < n && kept < static_cast<int>(out.size()); ++i) {
        Collider2D* other = s->ColliderOf(points[static_cast<size_t>(i)].otherCollider);
        if (!other || std::find(out.begin(), out.begin() + kept, other) != out.begin() + kept) continue;
        out[static_cast<size_t>(kept++)] = other;
    }
    return kept;
}
Collider2D* OverlapPoint(Vec2 point, uint32_t mask) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->ColliderOf(s->world().OverlapPoint(point, mask, s->queriesHitTriggers)) : nullptr;
}
int OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& out, uint32_t mask) {
    out.clear();
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return 0;
    s->world().OverlapCircle(center, radius, mask, tScratch, s->queriesHitTriggers);
    return ToColliders(*s, tScratch, out);
}
// Returns the first collider the world lists, which need not be the nearest.
Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t mask) {
    std::vector<Collider2D*> found;
    OverlapCircleAll(center, radius, found, mask);
    return found.empty() ? nullptr : found.front();
}
int OverlapBoxAll(Vec2 center, Vec2 size, float angle, std::vector<Collider2D*>& out, uint32_t mask) {
    out.clear();
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return 0;
    s->world().OverlapBox(center, size, angle * kDeg2Rad, mask, tScratch, s->queriesHitTriggers);
    return ToColliders(*s, tScratch, out);
}
Collider2D* OverlapBox(Vec2 center, Vec2 size, float angle, uint32_t mask) {
    std::vector<Collider2D*> found;
    OverlapBoxAll(center, size, angle, found, mask);
    return found.empty() ? nullptr : found.front();
}
int OverlapPolygonAll(std::span<const Vec2> polygon, std::vector<Collider2D*>& out, uint32_t mask) {
    out.clear();
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return 0;
    s->world().OverlapPolygon(polygon, mask, tScratch, s->queriesHitTriggers);
    return ToColliders(*s, tScratch, out);
}

void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (s && a && b) s->world().IgnoreCollision(a->id(), b->id(), ignore);
}
bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s && a && b && s->world().IsCollisionIgnored(a->id(), b->id());
}
void SetLayerCollision(int a, int b, bool collide) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().SetLayerCollision(a, b, collide);
}
// The world stores whether layers collide, so the flag is turned round here and again in
// GetIgnoreLayerCollision.
void IgnoreLayerCollision(int a, int b, bool ignore) {
    SetLayerCollision(a, b, !ignore);
}
// With no system nothing counts as ignored.
bool GetIgnoreLayerCollision(int a, int b) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s && !s->world().LayersCollide(a, b);
}
// The fallback equals the constructor's default, so callers see the same value before a system
// with default gravity exists.
Vec2 gravity() {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->world().Gravity() : Vec2{0, -9.81f};
}
// With no system the value is dropped, not kept for one created later.
void SetGravity(Vec2 g) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().SetGravity(g);
}
}  // namespace Physics2D

}  // namespace lark
