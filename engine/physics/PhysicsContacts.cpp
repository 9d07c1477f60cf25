/*
 * Filters collisions and turns Box2D's contact callbacks into Enter, Stay and Exit events, one set
 * per pair of colliders. Two colliders may touch through several fixtures, so their contacts share
 * one PairRec and a touching count. The callbacks record transitions and contact data; BuildEvents
 * then makes the events, recycles finished pairs and advances epoch. Data stamped with an older
 * epoch is treated as stale, so BuildEvents has to follow the step whose callbacks it reports.
 */
#include "engine/physics/PhysicsWorldImpl.h"

namespace lark {

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const ColliderRec& a = FixtureCollider(fa);
    const ColliderRec& b = FixtureCollider(fb);
    // Reads bit b of row a only: layers 2 and 5 test bit 5 of layerMatrix[2]. Box2D may pass the
    // fixtures either way round, so the matrix must be symmetric.
    if (((layerMatrix[a.def.layer] >> b.def.layer) & 1u) == 0) return false;
    if (!ignored.empty() && ignored.count(PairKey(a.serial, b.serial))) return false;
    if (!MeetsBody(fa, fb) || !MeetsBody(fb, fa)) return false;
    return b2ContactFilter::ShouldCollide(fa, fb);
}

// Body types change through Box2D's own SetType, which drops and re-filters the contacts.
bool PhysicsWorld::Impl::MeetsBody(b2Fixture* self, b2Fixture* other) const {
    const uintptr_t i = self->GetBody()->GetUserData().pointer;
    // The ground's tag is not an index, so it is tested before bodies[i] is read.
    if (i == kGroundTag || bodies[i].meetsDynamic) return true;
    return other->GetBody()->GetType() != b2_dynamicBody;
}

uint32_t PhysicsWorld::Impl::PairOf(b2Contact* contact, bool create) {
    uint32_t ia = FixtureColliderIndex(contact->GetFixtureA());
    uint32_t ib = FixtureColliderIndex(contact->GetFixtureB());
    const ColliderRec& ca = colliders[ia];
    const ColliderRec& cb = colliders[ib];
    uint64_t key = PairKey(ca.serial, cb.serial);
    uint32_t idx = pairMap.Find(key);
    if (idx != kNone || !create) return idx;
    if (freePairs.empty()) {
        idx = static_cast<uint32_t>(pairs.size());
        pairs.emplace_back();
    } else {
        idx = freePairs.back();
        freePairs.pop_back();
    }
    PairRec& p = pairs[idx];
    p = PairRec{};
    p.key = key;
    // The lower serial is always side a, whichever fixture Box2D lists first: serials 9 and 4 make
    // the collider with 4 side a.
    bool aFirst = ca.serial < cb.serial;
    uint32_t lo = aFirst ? ia : ib, hi = aFirst ? ib : ia;
    p.a = ColliderIdOf(lo);
    p.b = ColliderIdOf(hi);
    p.bodyA = BodyIdOf(colliders[lo].body);
    p.bodyB = BodyIdOf(colliders[hi].body);
    pairMap.Insert(key, idx);
    return idx;
}

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
    uint32_t idx = PairOf(contact, true);
    PairRec& p = pairs[idx];
    // Copied into the pair so that an Exit event can still report it after the collider is gone.
    p.userDataA = colliders[p.a.index].def.userData;
    p.userDataB = colliders[p.b.index].def.userData;
    // Three fixture contacts count 1, 2, 3, and only the first sends Enter.
    if (p.touching++ == 0) {
        p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        transitions.push_back({idx, ContactPhase::Enter, p.trigger});
        // A pair that ended and began again before BuildEvents still has its slot and must not be
        // listed twice.
        if (p.activeSlot == kNone) {
            p.activeSlot = static_cast<uint32_t>(activePairs.size());
            activePairs.push_back(idx);
        }
    }
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
    uint32_t idx = PairOf(contact, false);
    if (idx == kNone) return;
    PairRec& p = pairs[idx];
    if (p.touching > 0 && --p.touching == 0) {
        transitions.push_back({idx, ContactPhase::Exit, p.trigger});
        // The record is only queued, since the transitions still refer to it by index; the flag
        // stops a second entry if the pair ends twice.
        if (!p.queuedFree) {
            p.queuedFree = true;
            pendingFree.push_back(idx);
        }
    }
}

void PhysicsWorld::Impl::PreSolve(b2Contact* contact, const b2Manifold*) {
    uint32_t idx = PairOf(contact, false);
    if (idx == kNone) return;
    PairRec& p = pairs[idx];
    if (p.dataEpoch == epoch && p.pointCount > 0) return;  // first manifold of the step wins
    int n = contact->GetManifold()->pointCount;
    if (n == 0) return;
    if (p.dataEpoch != epoch) p.impulses[0] = p.impulses[1] = 0;
    p.dataEpoch = epoch;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // Box2D's normal and the relative velocity run from its fixture A to B, so both are negated
    // when its A is our side b.
    bool flip = FixtureColliderIndex(contact->GetFixtureA()) != p.a.index;
    b2Body* ba = contact->GetFixtureA()->GetBody();
    b2Body* bb = contact->GetFixtureB()->GetBody();
    p.pointCount = std::min(n, 2);
    for (int i = 0; i < p.pointCount; ++i) {
        p.points[i] = L(wm.points[i]);
        p.separations[i] = wm.separations[i];
    }
    b2Vec2 rel =
        bb->GetLinearVelocityFromWorldPoint(wm.points[0]) - ba->GetLinearVelocityFromWorldPoint(wm.points[0]);
    p.normal = flip ? -L(wm.normal) : L(wm.normal);
    p.relativeVelocity = flip ? -L(rel) : L(rel);
}

void PhysicsWorld::Impl::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    uint32_t idx = PairOf(contact, false);
    if (idx == kNone) return;
    PairRec& p = pairs[idx];
    if (p.dataEpoch != epoch) return;
    // The largest impulse per point is kept: 0.4 and then 0.7 reports 0.7, not the sum.
    for (int i = 0; i < std::min(impulse->count, 2); ++i)
        p.impulses[i] = std::max(p.impulses[i], impulse->normalImpulses[i]);
}

void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
    uint32_t i = static_cast<uint32_t>(joint->GetUserData().pointer);
    // The slot is released only if it still holds this very joint, not a later one.
    if (i < joints.size() && joints[i].joint == joint) ReleaseJoint(i);
}

void PhysicsWorld::Impl::SayGoodbye(b2Fixture*) {}

ContactEvent PhysicsWorld::Impl::MakeEvent(const PairRec& p, ContactPhase phase, bool trigger) const {
    ContactEvent e;
    e.phase = phase;
    e.isTrigger = trigger;
    e.colliderA = p.a;
    e.colliderB = p.b;
    e.bodyA = p.bodyA;
    e.bodyB = p.bodyB;
    e.userDataA = p.userDataA;
    e.userDataB = p.userDataB;
    // Exits, triggers and pairs without a manifold from this step keep the event's default contact
    // fields.
    if (phase != ContactPhase::Exit && !trigger && p.dataEpoch == epoch) {
        e.pointCount = p.pointCount;
        for (int i = 0; i < p.pointCount; ++i) {
            e.points[i] = p.points[i];
            e.separations[i] = p.separations[i];
            e.normalImpulses[i] = p.impulses[i];
        }
        e.normal = p.normal;
        e.relativeVelocity = p.relativeVelocity;
    }
    return e;
}

bool PhysicsWorld::Impl::BodyAwake(BodyId id) const {
    const BodyRec* r = Body(id);
    return r && r->body->IsAwake();
}

void PhysicsWorld::Impl::BuildEvents() {
    events.clear();
    for (const Transition& t : transitions) {
        PairRec& p = pairs[t.pair];
        events.push_back(MakeEvent(p, t.phase, t.trigger));
        // Stops the loop below from adding a Stay in the same step as an Enter or Exit.
        p.transitionEpoch = epoch;
    }
    transitions.clear();
    for (uint32_t idx : activePairs) {
        const PairRec& p = pairs[idx];
        if (p.touching <= 0 || p.transitionEpoch == epoch) continue;
        if (!BodyAwake(p.bodyA) && !BodyAwake(p.bodyB)) continue;  // resting asleep: Box2D is silent too
        events.push_back(MakeEvent(p, ContactPhase::Stay, p.trigger));
    }
    for (uint32_t idx : pendingFree) {
        PairRec& p = pairs[idx];
        p.queuedFree = false;
        // Touching again since it was queued, so the pair stays active.
        if (p.touching > 0) continue;
        if (p.activeSlot != kNone) {
            // The last entry fills the gap: removing 7 from [4, 7, 9] gives [4, 9], and 9's slot
            // becomes 1.
            uint32_t last = activePairs.back();
            activePairs[p.activeSlot] = last;
            pairs[last].activeSlot = p.activeSlot;
            activePairs.pop_back();
        }
        pairMap.Erase(p.key);
        p.key = 0;
        p.activeSlot = kNone;
        freePairs.push_back(idx);
    }
    pendingFree.clear();
    ++epoch;
}

}  // namespace lark
