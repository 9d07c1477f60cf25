/*
 * Wraps Box2D bodies in records addressed by slot index plus generation, and keeps each body's
 * mass under the engine's own control. A call looks up its record first; when the id no longer
 * matches a body, setters do nothing and getters return a neutral value. Mass flows from the
 * colliders' fixtures through MassOf into ApplyMass, which hands Box2D a finished result. Because
 * the fixtures have density 0 in Box2D, an operation that makes Box2D recompute mass has to be
 * followed by ApplyMass. Destroying a body retires its id and recycles its slot.
 */
#include "engine/physics/PhysicsWorldImpl.h"

namespace lark {

namespace {

// One fixture's mass, in double precision and about its own centroid. Box2D works a body's mass
// out in single precision about the body origin, which cancels away the inertia of a small
// piece far from that origin (and then asserts): here nothing is measured far from where it is.
struct PieceMass {
    // The centre (cx, cy) is in body space; the inertia is about that centre, not about the body
    // origin.
    double mass = 0, cx = 0, cy = 0, inertia = 0;
};

// Returns false when the fixture should add nothing to the body's mass. The test is written as a
// negated comparison so that a NaN density is refused along with zero and negative ones.
bool MassOf(const b2Fixture* f, double density, PieceMass& out) {
    if (!(density > 0)) return false;
    if (f->GetType() == b2Shape::e_circle) {
        const auto* cs = static_cast<const b2CircleShape*>(f->GetShape());
        const double r = cs->m_radius;
        out.mass = density * b2_pi * r * r;
        out.cx = cs->m_p.x;
        out.cy = cs->m_p.y;
        out.inertia = 0.5 * out.mass * r * r;
    } else if (f->GetType() == b2Shape::e_polygon) {
        // Triangles fanned from the first vertex, as Box2D does, but in double.
        const auto* ps = static_cast<const b2PolygonShape*>(f->GetShape());
        // Edges are measured from the first vertex, so the numbers stay small even for a piece far
        // from the body origin. The offset is added back to the centre at the end.
        const double sx = ps->m_vertices[0].x, sy = ps->m_vertices[0].y;
        double area = 0, cx = 0, cy = 0, inertia = 0;
        // Takes one triangle per step: vertex 0, i and i + 1. For a 2 by 1 box with corners (0,0),
        // (2,0), (2,1), (0,1), both triangles have d = 2, so the area comes to 2, the centre sums
        // to (2, 1) and the inertia to 13/6 + 7/6 = 10/3.
        for (int i = 1; i + 1 < ps->m_count; ++i) {
            const double ex1 = ps->m_vertices[i].x - sx, ey1 = ps->m_vertices[i].y - sy;
            const double ex2 = ps->m_vertices[i + 1].x - sx, ey2 = ps->m_vertices[i + 1].y - sy;
            const double d = ex1 * ey2 - ey1 * ex2;
            area += 0.5 * d;
            cx += 0.5 * d * (ex1 + ex2) / 3;
            cy += 0.5 * d * (ey1 + ey2) / 3;
            inertia +=
                (0.25 / 3 * d) * (ex1 * ex1 + ex2 * ex1 + ex2 * ex2 + ey1 * ey1 + ey2 * ey1 + ey2 * ey2);
        }
        if (!(area > 0)) return false;  // too small to weigh anything: it still collides
        cx /= area;
        cy /= area;
        out.mass = density * area;
        out.cx = cx + sx;
        out.cy = cy + sy;
        // Moves the inertia from the first vertex to the centroid by the parallel axis theorem.
        // The 2 by 1 box at density 3 has mass 6 and centre (1, 0.5), so this gives 3 * 10/3 - 6 *
        // 1.25 = 2.5, which matches m(w² + h²)/12.
        out.inertia = density * inertia - out.mass * (cx * cx + cy * cy);  // about the centroid
    } else {
        return false;  // edges and chains have no mass
    }
    // One infinite or NaN piece would spoil the sums for the whole body, so such a piece is left
    // out.
    return std::isfinite(out.mass) && std::isfinite(out.inertia) && std::isfinite(out.cx) &&
           std::isfinite(out.cy);
}

}  // namespace

// Recomputes mass, centre and inertia from the attached colliders, then lets a custom mass or
// centre override the computed one. It runs in two passes, because the inertia about the common
// centre can only be summed once that centre is known.
void PhysicsWorld::Impl::ApplyMass(BodyRec& r) {
    r.massDirty = false;
    b2Body* b = r.body;
    if (b->GetType() != b2_dynamicBody) {
        b->ResetMassData();  // no fixture has a density in Box2D: this only zeroes the mass
        return;
    }
    // The body's mass from its fixtures, computed once here, never by Box2D (whose fixtures all
    // keep density 0).
    double mass = 0, mx = 0, my = 0;
    // Holds one entry per weighing fixture in the order mass, cx, cy, inertia; the second pass
    // reads them back as pm[0] to pm[3].
    scratchMasses.clear();
    for (uint32_t ci : r.colliders) {
        const ColliderRec& c = colliders[ci];
        for (const b2Fixture* f : c.fixtures) {
            PieceMass pm;
            if (!MassOf(f, static_cast<double>(c.def.density) * SkinMassFactor(f), pm)) continue;
            scratchMasses.push_back({pm.mass, pm.cx, pm.cy, pm.inertia});
            mass += pm.mass;
            mx += pm.mass * pm.cx;
            my += pm.mass * pm.cy;
        }
    }
    // With no weighing fixture the centre falls back to the body origin, which also avoids
    // dividing by zero.
    const double cx = mass > 0 ? mx / mass : 0, cy = mass > 0 ? my / mass : 0;
    double central = 0;
    for (const auto& pm : scratchMasses) {
        const double dx = pm[1] - cx, dy = pm[2] - cy;
        // Parallel axis theorem again, from each piece's centre to the body's. Two pieces of mass
        // 2 at x = 0 and x = 4 share a centre at x = 2, so each adds 2 * 2² = 8 to its own
        // inertia.
        central += pm[3] + pm[0] * (dx * dx + dy * dy);
    }

    // A custom mass is kept above zero because Box2D turns a mass of 0 or less into 1.
    const float massF = r.customMass ? std::max(r.mass, 1e-6f) : static_cast<float>(mass);
    float centralI = static_cast<float>(central);
    // A custom mass keeps the shape's mass distribution, so inertia scales with it: shapes
    // weighing 4 with a custom mass of 2 give half the computed inertia. When no shape weighs
    // anything, the inertia stays 0 and the body does not turn.
    if (mass > 0) centralI *= static_cast<float>(massF / mass);
    const b2Vec2 c = r.customCenter ? B(r.center) : b2Vec2(static_cast<float>(cx), static_cast<float>(cy));
    b2MassData md;
    md.mass = massF;  // 0 (nothing with a density): Box2D makes it 1
    md.center = c;
    md.I = 0;
    if (centralI > 1e-9f) {
        // Box2D takes the inertia about the body origin and subtracts the centre's share again
        // in single precision; a body whose own inertia would not survive that does not turn.
        const float I = centralI + massF * b2Dot(c, c);
        // Repeats Box2D's subtraction to see whether anything is left. With mass 1, a centre 1000
        // units out and a central inertia of 0.001, the sum rounds to 1000000 in single precision
        // and the difference is 0; md.I then stays 0, and Box2D's assertion on a positive inertia
        // is not reached.
        if (I - massF * b2Dot(c, c) > 0) md.I = I;
    }
    b->SetMassData(&md);
}

// The list may name a body twice, or one destroyed or already recomputed since it was queued.
// ApplyMass clears the flag and DestroyBody clears both flag and body, so those entries are
// skipped.
void PhysicsWorld::Impl::FlushMasses() {
    for (uint32_t i : massDirtyList)
        if (bodies[i].body && bodies[i].massDirty) ApplyMass(bodies[i]);
    massDirtyList.clear();
}

// Writes the touching points of one body into `out` and returns how many were written, stopping
// when the span is full. With `onlyCollider` set to kNone it reports every collider of the body,
// otherwise just that one. Sensors and contacts that are currently disabled are left out.
int PhysicsWorld::Impl::ContactsOf(const BodyRec& br, uint32_t onlyCollider,
                                   std::span<ContactPoint> out) const {
    int n = 0;
    for (b2ContactEdge* ce = br.body->GetContactList(); ce && n < static_cast<int>(out.size());
         ce = ce->next) {
        b2Contact* c = ce->contact;
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) continue;
        bool selfIsA = fa->GetBody() == br.body;
        if (fa->GetBody() == fb->GetBody()) continue;
        b2Fixture* self = selfIsA ? fa : fb;
        b2Fixture* other = selfIsA ? fb : fa;
        if (onlyCollider != kNone && FixtureColliderIndex(self) != onlyCollider) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        const b2Manifold* m = c->GetManifold();
        // Box2D's normal points from fixture A to fixture B, so it is flipped when this body owns
        // A.
        Vec2 normal = selfIsA ? -L(wm.normal) : L(wm.normal);  // from the other towards self
        // A manifold has up to two points, and only the first pointCount entries of the world
        // manifold are meaningful. The capacity is checked here too, since one contact can fill
        // the span halfway through.
        for (int i = 0; i < m->pointCount && n < static_cast<int>(out.size()); ++i) {
            ContactPoint& cp = out[n++];
            cp.collider = ColliderIdOf(FixtureColliderIndex(self));
            cp.otherCollider = ColliderIdOf(FixtureColliderIndex(other));
            cp.body = BodyIdOf(self->GetBody());
            cp.otherBody = BodyIdOf(other->GetBody());
            cp.point = L(wm.points[i]);
            cp.normal = normal;
            cp.separation = wm.separations[i];
            cp.normalImpulse = m->points[i].normalImpulse;
            // Velocity of the other body as seen from this one, at the contact point, so spin on
            // either side counts.
            cp.relativeVelocity = L(other->GetBody()->GetLinearVelocityFromWorldPoint(wm.points[i]) -
                                    self->GetBody()->GetLinearVelocityFromWorldPoint(wm.points[i]));
        }
    }
    return n;
}

namespace {
b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        default:
            return b2_dynamicBody;
    }
}
BodyType FromB2(b2BodyType t) {
    switch (t) {
        case b2_staticBody:
            return BodyType::Static;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        default:
            return BodyType::Dynamic;
    }
}
}  // namespace

// Takes a freed slot if there is one, else grows the list. The slot keeps the generation
// DestroyBody left in it, and that becomes part of the new id. The rotation goes to Box2D
// unconverted, so it is in radians.
BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    Impl& m = *impl_;
    uint32_t index;
    if (m.freeBodies.empty()) {
        index = static_cast<uint32_t>(m.bodies.size());
        m.bodies.emplace_back();
    } else {
        index = m.freeBodies.back();
        m.freeBodies.pop_back();
    }
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    bd.position = B(def.position);
    bd.angle = def.rotation;
    bd.linearVelocity = B(def.linearVelocity);
    bd.angularVelocity = def.angularVelocity;
    bd.gravityScale = def.gravityScale;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.fixedRotation = def.freezeRotation;
    bd.bullet = def.bullet;
    bd.enabled = def.simulated;
    bd.allowSleep = def.allowSleep;
    bd.awake = def.awake;
    // Stores the slot index rather than the record's address, so the link still holds if the
    // records move as the list grows.
    bd.userData.pointer = index;
    // The reference is taken only after the list has grown, since growing could invalidate an
    // earlier one.
    Impl::BodyRec& r = m.bodies[index];
    r.body = m.world->CreateBody(&bd);
    r.userData = def.userData;
    r.meetsDynamic = def.meetsDynamic;
    ++m.liveBodies;
    BodyId id{index, r.generation};
    // Has to come last: SetFreezePosition finds the body through its id and reads its position, so
    // the record must already be filled in.
    if (def.freezeX || def.freezeY) SetFreezePosition(id, def.freezeX, def.freezeY);
    return id;
}

// Destroys the body together with its colliders, then resets the record so that the slot's next
// owner inherits no custom mass, centre or freeze.
void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& m = *impl_;
    Impl::BodyRec* r = m.Body(id);
    if (!r) return;
    // Counted up front, while the collider records still hold their fixtures.
    int fixtures = 0;
    for (uint32_t ci : r->colliders) fixtures += static_cast<int>(m.colliders[ci].fixtures.size());
    // Box2D ends the contacts (our listener still sees the colliders), then drops the joints.
    m.world->DestroyBody(r->body);
    for (uint32_t ci : r->colliders) m.ReleaseCollider(ci);
    r->colliders.clear();
    r->body = nullptr;
    r->massDirty = false;
    r->customMass = r->customCenter = false;
    r->freezeX = r->freezeY = false;
    std::erase(m.frozenBodies, id.index);
    // Ids handed out earlier stop matching the slot. A body known as index 5, generation 2 leaves
    // slot 5 at generation 3, and the next body placed there gets that generation in its id.
    ++r->generation;
    m.freeBodies.push_back(id.index);
    --m.liveBodies;
    // A body without fixtures still counts as one destroy.
    m.destroysSinceStep += std::max(fixtures, 1);
    m.MaybeFlushBroadphase();
}

bool PhysicsWorld::IsValid(BodyId b) const {
    return impl_->Body(b) != nullptr;
}
size_t PhysicsWorld::BodyCount() const {
    return impl_->liveBodies;
}

BodyType PhysicsWorld::GetBodyType(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? FromB2(r->body->GetType()) : BodyType::Static;
}
// SetType makes Box2D reset the mass from its density-free fixtures, so ApplyMass must run after
// it. Setting the type the body already has returns early and does not wake it.
void PhysicsWorld::SetBodyType(BodyId b, BodyType type) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r || r->body->GetType() == ToB2(type)) return;
    r->body->SetType(ToB2(type));
    impl_->ApplyMass(*r);
    r->body->SetAwake(true);
}
bool PhysicsWorld::IsSimulated(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r && r->body->IsEnabled();
}
void PhysicsWorld::SetSimulated(BodyId b, bool simulated) {
    if (b2Body* body = impl_->Live(b)) body->SetEnabled(simulated);
}

Vec2 PhysicsWorld::GetPosition(BodyId b) const {
    b2Body* body = impl_->Live(b);
    return body ? L(body->GetPosition()) : Vec2{};
}
float PhysicsWorld::GetRotation(BodyId b) const {
    b2Body* body = impl_->Live(b);
    return body ? body->GetAngle() : 0.0f;
}
// The recorded frozen position follows the teleport, so it does not keep pointing at the place the
// body left.
void PhysicsWorld::SetTransform(BodyId b, Vec2 position, float rotation) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r) return;
    impl_->Live(b);
    r->body->SetTransform(B(position), rotation);
    r->frozenPosition = position;
}
// Changes one half of the transform and reads the other back, so it shares SetTransform's handling
// of the frozen position.
void PhysicsWorld::SetPosition(BodyId b, Vec2 position) {
    SetTransform(b, position, GetRotation(b));
}
void PhysicsWorld::SetRotation(BodyId b, float rotation) {
    SetTransform(b, GetPosition(b), rotation);
}
Vec2 PhysicsWorld::GetLinearVelocity(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? L(r->body->GetLinearVelocity()) : Vec2{};
}
// Drops the component along a frozen axis: with X frozen, (3, 2) becomes (0, 2).
void PhysicsWorld::SetLinearVelocity(BodyId b, Vec2 v) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r) return;
    if (r->freezeX) v.x = 0;
    if (r->freezeY) v.y = 0;
    r->body->SetLinearVelocity(B(v));
}
float PhysicsWorld::GetAngularVelocity(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? r->body->GetAngularVelocity() : 0.0f;
}
void PhysicsWorld::SetAngularVelocity(BodyId b, float w) {
    if (Impl::BodyRec* r = impl_->Body(b)) r->body->SetAngularVelocity(w);
}
Vec2 PhysicsWorld::GetPointVelocity(BodyId b, Vec2 p) const {
    b2Body* body = impl_->Live(b);
    return body ? L(body->GetLinearVelocityFromWorldPoint(B(p))) : Vec2{};
}
// For a stale id the point comes back unconverted, not as zero.
Vec2 PhysicsWorld::LocalToWorld(BodyId b, Vec2 local) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? L(r->body->GetWorldPoint(B(local))) : local;
}
Vec2 PhysicsWorld::WorldToLocal(BodyId b, Vec2 world) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? L(r->body->GetLocalPoint(B(world))) : world;
}

// The `true` passed here and in the calls below wakes a sleeping body, which would otherwise
// ignore the push. Box2D gathers forces and torques until the next step, while impulses change the
// velocity at once; both affect dynamic bodies only.
void PhysicsWorld::ApplyForce(BodyId b, Vec2 f, Vec2 p) {
    if (b2Body* body = impl_->Live(b)) body->ApplyForce(B(f), B(p), true);
}
void PhysicsWorld::ApplyForceToCenter(BodyId b, Vec2 f) {
    if (b2Body* body = impl_->Live(b)) body->ApplyForceToCenter(B(f), true);
}
void PhysicsWorld::ApplyLinearImpulse(BodyId b, Vec2 i, Vec2 p) {
    if (b2Body* body = impl_->Live(b)) body->ApplyLinearImpulse(B(i), B(p), true);
}
void PhysicsWorld::ApplyLinearImpulseToCenter(BodyId b, Vec2 i) {
    if (b2Body* body = impl_->Live(b)) body->ApplyLinearImpulseToCenter(B(i), true);
}
void PhysicsWorld::ApplyTorque(BodyId b, float t) {
    if (b2Body* body = impl_->Live(b)) body->ApplyTorque(t, true);
}
void PhysicsWorld::ApplyAngularImpulse(BodyId b, float i) {
    if (b2Body* body = impl_->Live(b)) body->ApplyAngularImpulse(i, true);
}

float PhysicsWorld::GetMass(BodyId b) const {
    b2Body* body = impl_->Live(b);
    return body ? body->GetMass() : 0.0f;
}
// The custom mass outlasts later collider and type changes, until ResetMass or the body's
// destruction. The centre still comes from the shapes unless it is set as well.
void PhysicsWorld::SetMass(BodyId b, float mass) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r) return;
    r->customMass = true;
    r->mass = mass;
    impl_->ApplyMass(*r);
}
Vec2 PhysicsWorld::GetCenterOfMass(BodyId b) const {
    b2Body* body = impl_->Live(b);
    return body ? L(body->GetLocalCenter()) : Vec2{};
}
void PhysicsWorld::SetCenterOfMass(BodyId b, Vec2 local) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r) return;
    r->customCenter = true;
    r->center = local;
    impl_->ApplyMass(*r);
}
Vec2 PhysicsWorld::GetWorldCenterOfMass(BodyId b) const {
    b2Body* body = impl_->Live(b);
    return body ? L(body->GetWorldCenter()) : Vec2{};
}
// Box2D reports inertia about the body origin, so the centre's share is taken off to give it about
// the centre of mass. With mass 2, centre (3, 0) and a reported 18.5, the result is 18.5 - 2 * 9 =
// 0.5.
float PhysicsWorld::GetInertia(BodyId b) const {
    b2Body* body = impl_->Live(b);
    if (!body) return 0.0f;
    return body->GetInertia() - body->GetMass() * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
}
// Returns both mass and centre to what the colliders' shapes and densities give.
void PhysicsWorld::ResetMass(BodyId b) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r) return;
    r->customMass = r->customCenter = false;
    impl_->ApplyMass(*r);
}

float PhysicsWorld::GetGravityScale(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? r->body->GetGravityScale() : 0.0f;
}
// Wakes the body, because a sleeping one would not react to the new gravity until something else
// disturbed it.
void PhysicsWorld::SetGravityScale(BodyId b, float s) {
    if (Impl::BodyRec* r = impl_->Body(b)) {
        r->body->SetGravityScale(s);
        r->body->SetAwake(true);
    }
}
float PhysicsWorld::GetLinearDamping(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? r->body->GetLinearDamping() : 0.0f;
}
void PhysicsWorld::SetLinearDamping(BodyId b, float d) {
    if (Impl::BodyRec* r = impl_->Body(b)) r->body->SetLinearDamping(d);
}
float PhysicsWorld::GetAngularDamping(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? r->body->GetAngularDamping() : 0.0f;
}
void PhysicsWorld::SetAngularDamping(BodyId b, float d) {
    if (Impl::BodyRec* r = impl_->Body(b)) r->body->SetAngularDamping(d);
}
bool PhysicsWorld::IsRotationFrozen(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r && r->body->IsFixedRotation();
}
void PhysicsWorld::SetFreezeRotation(BodyId b, bool freeze) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r || r->body->IsFixedRotation() == freeze) return;
    r->body->SetFixedRotation(freeze);  // Box2D recomputes the mass here
    // Without this, a dynamic body would be left with Box2D's fallback mass of 1, whatever it
    // weighed before.
    impl_->ApplyMass(*r);
}
// Records the current position as the frozen one, so calling this again on a moved body takes the
// new place.
void PhysicsWorld::SetFreezePosition(BodyId b, bool freezeX, bool freezeY) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r) return;
    r->freezeX = freezeX;
    r->freezeY = freezeY;
    r->frozenPosition = L(r->body->GetPosition());
    // Removing the entry before adding it keeps the index in the list at most once, and unfreezing
    // both axes simply leaves it out.
    std::erase(impl_->frozenBodies, b.index);
    if (freezeX || freezeY) impl_->frozenBodies.push_back(b.index);
}
bool PhysicsWorld::IsXFrozen(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r && r->freezeX;
}
bool PhysicsWorld::IsYFrozen(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r && r->freezeY;
}
bool PhysicsWorld::IsBullet(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r && r->body->IsBullet();
}
void PhysicsWorld::SetBullet(BodyId b, bool bullet) {
    if (Impl::BodyRec* r = impl_->Body(b)) r->body->SetBullet(bullet);
}
bool PhysicsWorld::IsAwake(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r && r->body->IsAwake();
}
// Putting a body to sleep also makes Box2D zero its velocities and pending forces.
void PhysicsWorld::SetAwake(BodyId b, bool awake) {
    if (Impl::BodyRec* r = impl_->Body(b)) r->body->SetAwake(awake);
}
void PhysicsWorld::SetSleepingAllowed(BodyId b, bool allowed) {
    if (Impl::BodyRec* r = impl_->Body(b)) r->body->SetSleepingAllowed(allowed);
}
uintptr_t PhysicsWorld::GetUserData(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? r->userData : 0;
}
void PhysicsWorld::SetUserData(BodyId b, uintptr_t data) {
    if (Impl::BodyRec* r = impl_->Body(b)) r->userData = data;
}
int PhysicsWorld::GetContacts(BodyId b, std::span<ContactPoint> out) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? impl_->ContactsOf(*r, kNone, out) : 0;
}
// Counts colliders, not Box2D fixtures; one collider may be built from several.
int PhysicsWorld::ColliderCount(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? static_cast<int>(r->colliders.size()) : 0;
}

}  // namespace lark
