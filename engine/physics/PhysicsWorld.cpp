/*
 * Sets up and steps the Box2D world, and decides which layers and collider pairs may meet. A step
 * has a fixed order: pending masses are applied, target springs and frozen axes are prepared,
 * Box2D advances, frozen axes are put back, and the contact events are built last. Edits to the
 * layer matrix or the ignored pairs end in a refilter call, made only when a bit or key really
 * changed. Layer names sit in the scene's shared table, while the collision matrix belongs to each
 * world.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"

namespace lark {

PhysicsWorld::Impl::Impl(Vec2 gravity) {
    world = std::make_unique<b2World>(B(gravity));
    world->SetContactListener(this);
    world->SetContactFilter(this);
    world->SetDestructionListener(this);
    world->SetAutoClearForces(false);  // maintenance steps must not eat forces
    b2BodyDef gd;
    gd.type = b2_staticBody;
    gd.userData.pointer = kGroundTag;
    ground = world->CreateBody(&gd);
    layerMatrix.fill(kAllLayers);
    // Room for a busy level's touching pairs: contacts begin mid-step, where growing
    // these would allocate.
    constexpr size_t kPairRoom = 128;
    // The map starts with 256 slots and stays at most half full, so it takes 128 pairs, the same
    // as kPairRoom, before it has to grow.
    pairMap.Reserve();
    pairs.reserve(kPairRoom);
    freePairs.reserve(kPairRoom);
    activePairs.reserve(kPairRoom);
    pendingFree.reserve(kPairRoom);
    transitions.reserve(kPairRoom);
    events.reserve(2 * kPairRoom);
    // Shape casts run every frame a mover sweeps its path.
    startInside.reserve(kPairRoom);
    castCandidates.reserve(kPairRoom);
    rayCandidates.reserve(kPairRoom);
}

PhysicsWorld::Impl::~Impl() {
    // The world is the first data member and so is destroyed last, after the records; with these
    // listeners detached it cannot call back into them.
    world->SetContactListener(nullptr);
    world->SetDestructionListener(nullptr);
}

PhysicsWorld::PhysicsWorld(Vec2 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec2 g) {
    impl_->world->SetGravity(B(g));
}
Vec2 PhysicsWorld::Gravity() const {
    return L(impl_->world->GetGravity());
}
const std::vector<ContactEvent>& PhysicsWorld::Events() const {
    return impl_->events;
}
uint64_t PhysicsWorld::StepCount() const {
    return impl_->steps;
}

const b2World& PhysicsWorld::Box2DWorld() const {
    return *impl_->world;
}

void PhysicsWorld::Step(float dt, int velocityIterations, int positionIterations) {
    Impl& m = *impl_;
    m.FlushMasses();
    for (uint32_t i : m.targetJoints) {
        Impl::JointRec& j = m.joints[i];
        auto* mj = static_cast<b2MouseJoint*>(j.joint);
        float k, d;
        // Stiffness depends on the masses of both bodies, so it is worked out anew each step,
        // after FlushMasses. A 2 kg body held to a static one at 5 Hz with damping ratio 1 gets k
        // of about 1974 and d of about 126.
        b2LinearStiffness(k, d, j.frequency, j.dampingRatio, mj->GetBodyA(), mj->GetBodyB());
        mj->SetStiffness(k);
        mj->SetDamping(d);
    }
    // Drops velocity set on a frozen axis since the last step, so that it does not carry the body
    // or push others during this one.
    for (uint32_t i : m.frozenBodies) {
        b2Body* b = m.bodies[i].body;
        b2Vec2 v = b->GetLinearVelocity();
        if (m.bodies[i].freezeX) v.x = 0;
        if (m.bodies[i].freezeY) v.y = 0;
        b->SetLinearVelocity(v);
    }
    m.world->Step(std::max(dt, 0.0f), velocityIterations, positionIterations);
    // Automatic clearing is off, so without this call the forces of this step would act again in
    // the next.
    m.world->ClearForces();
    m.destroysSinceStep = 0;
    // Gravity and contacts can still move a frozen axis inside the step, so position and velocity
    // are both restored before the events are built.
    for (uint32_t i : m.frozenBodies) {
        Impl::BodyRec& r = m.bodies[i];
        b2Vec2 p = r.body->GetPosition(), v = r.body->GetLinearVelocity();
        if (r.freezeX) p.x = r.frozenPosition.x, v.x = 0;
        if (r.freezeY) p.y = r.frozenPosition.y, v.y = 0;
        // SetTransform also updates the broadphase, so it is skipped when the body has not
        // drifted.
        if (p != r.body->GetPosition()) r.body->SetTransform(p, r.body->GetAngle());
        r.body->SetLinearVelocity(v);
    }
    ++m.steps;
    m.BuildEvents();
}

// --- layers --------------------------------------------------------------------------------

// Layer names are the scene's (one table for rendering, content and physics).
int PhysicsWorld::LayerIndex(std::string_view name) const {
    return Layers::NameToLayer(name);
}
int PhysicsWorld::RegisterLayer(std::string_view name) {
    // An empty name marks a free layer in the search below, so it cannot be registered.
    if (name.empty()) return -1;
    int existing = LayerIndex(name);
    if (existing >= 0) return existing;
    for (int i = 0; i < kLayerCount; ++i) {
        if (Layers::LayerToName(i).empty()) {
            Layers::SetName(i, name);
            return i;
        }
    }
    Log::Warning("Physics: no free layer for \"" + std::string(name) + "\"");
    return -1;
}
bool PhysicsWorld::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) return false;
    int existing = LayerIndex(name);
    // A name may belong to one layer only; giving a layer the name it already has still succeeds.
    if (existing >= 0 && existing != layer) return false;
    Layers::SetName(layer, name);
    return true;
}
const std::string& PhysicsWorld::LayerName(int layer) const {
    return Layers::LayerToName(layer);
}
uint32_t PhysicsWorld::LayerMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int i = LayerIndex(n);
        // Unknown names add no bit, so a list of only unknown names gives 0. Layers 3 and 5 give
        // 0x28.
        if (i >= 0) mask |= 1u << i;
    }
    return mask;
}
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    auto& mx = impl_->layerMatrix;
    // The matrix is symmetric: turning off 2 against 5 clears bit 5 of row 2 and bit 2 of row 5.
    // Comparing row a alone is therefore enough to notice a change.
    uint32_t before = mx[a];
    if (collide) {
        mx[a] |= 1u << b;
        mx[b] |= 1u << a;
    } else {
        mx[a] &= ~(1u << b);
        mx[b] &= ~(1u << a);
    }
    if (mx[a] != before) impl_->RefilterLayer(a, b);
}
bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (impl_->layerMatrix[a] >> b) & 1u;
}
void PhysicsWorld::IgnoreCollision(ColliderId a, ColliderId b, bool ignore) {
    Impl::ColliderRec* ca = impl_->Collider(a);
    Impl::ColliderRec* cb = impl_->Collider(b);
    if (!ca || !cb || ca == cb) return;
    // Keys use serials, not slot indices, so an ignored pair does not pass to a later collider
    // that reuses a slot.
    uint64_t key = PairKey(ca->serial, cb->serial);
    bool changed = ignore ? impl_->ignored.insert(key).second : impl_->ignored.erase(key) > 0;
    if (changed) impl_->RefilterCollider(*ca);
}
bool PhysicsWorld::IsCollisionIgnored(ColliderId a, ColliderId b) const {
    const Impl::ColliderRec* ca = impl_->Collider(a);
    const Impl::ColliderRec* cb = impl_->Collider(b);
    return ca && cb && impl_->ignored.count(PairKey(ca->serial, cb->serial)) > 0;
}

}  // namespace lark
