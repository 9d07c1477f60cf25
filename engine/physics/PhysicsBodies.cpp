#include "engine/physics/PhysicsWorldImpl.h"

namespace lark {

void PhysicsWorld::Impl::ApplyMass(BodyRec& r) {
    r.massDirty = false;
    b2Body* b = r.body;
    b->ResetMassData();
    if (b->GetType() != b2_dynamicBody || (!r.customMass && !r.customCenter)) return;
    b2MassData md;
    b->GetMassData(&md);  // md.I is about the body origin
    float centralI = md.I - md.mass * b2Dot(md.center, md.center);
    float mass = r.customMass ? std::max(r.mass, 1e-6f) : md.mass;
    if (md.mass > 0) centralI *= mass / md.mass;
    b2Vec2 c = r.customCenter ? B(r.center) : md.center;
    md.mass = mass;
    md.center = c;
    md.I = 0;
    if (centralI > 1e-9f) {
        float I = centralI + mass * b2Dot(c, c);
        // Box2D asserts the central inertia stays positive after its own subtraction.
        if (I - mass * b2Dot(c, c) > 0) md.I = I;
    }
    b->SetMassData(&md);
}

void PhysicsWorld::Impl::FlushMasses() {
    for (uint32_t i : massDirtyList)
        if (bodies[i].body && bodies[i].massDirty) ApplyMass(bodies[i]);
    massDirtyList.clear();
}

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
        Vec2 normal = selfIsA ? -L(wm.normal) : L(wm.normal);  // from the other towards self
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
    bd.userData.pointer = index;
    Impl::BodyRec& r = m.bodies[index];
    r.body = m.world->CreateBody(&bd);
    r.userData = def.userData;
    r.meetsDynamic = def.meetsDynamic;
    ++m.liveBodies;
    BodyId id{index, r.generation};
    if (def.freezeX || def.freezeY) SetFreezePosition(id, def.freezeX, def.freezeY);
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& m = *impl_;
    Impl::BodyRec* r = m.Body(id);
    if (!r) return;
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
    ++r->generation;
    m.freeBodies.push_back(id.index);
    --m.liveBodies;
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
void PhysicsWorld::SetTransform(BodyId b, Vec2 position, float rotation) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r) return;
    impl_->Live(b);
    r->body->SetTransform(B(position), rotation);
    r->frozenPosition = position;
}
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
Vec2 PhysicsWorld::LocalToWorld(BodyId b, Vec2 local) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? L(r->body->GetWorldPoint(B(local))) : local;
}
Vec2 PhysicsWorld::WorldToLocal(BodyId b, Vec2 world) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? L(r->body->GetLocalPoint(B(world))) : world;
}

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
float PhysicsWorld::GetInertia(BodyId b) const {
    b2Body* body = impl_->Live(b);
    if (!body) return 0.0f;
    return body->GetInertia() - body->GetMass() * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
}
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
    impl_->ApplyMass(*r);
}
void PhysicsWorld::SetFreezePosition(BodyId b, bool freezeX, bool freezeY) {
    Impl::BodyRec* r = impl_->Body(b);
    if (!r) return;
    r->freezeX = freezeX;
    r->freezeY = freezeY;
    r->frozenPosition = L(r->body->GetPosition());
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
int PhysicsWorld::ColliderCount(BodyId b) const {
    const Impl::BodyRec* r = impl_->Body(b);
    return r ? static_cast<int>(r->colliders.size()) : 0;
}

}  // namespace lark
