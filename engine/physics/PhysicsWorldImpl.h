/*
 * Keeps the records that tie the engine's ids to Box2D objects, together with the state that the
 * parts of PhysicsWorld share. An id is a slot index plus a generation, and the lookups give null
 * when either no longer fits. In the other direction, Box2D user data holds a record index, which
 * leads from a body or fixture back to its record. Mass changes are only marked at first and are
 * applied when a body is fetched through Live or when the next step begins. Collider pairs are
 * found through a hash map keyed by the two serials.
 */
#pragma once
// Private to the physics module: the world's records over Box2D, shared by the files that
// implement PhysicsWorld by section (the world and its step, contacts, bodies, colliders,
// queries, joints).

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeBuilder.h"

namespace lark {
namespace physics_detail {

// PairMap::Find returns this for a missing key, so it must not be stored there as a value.
inline constexpr uint32_t kNone = 0xffffffffu;
// A body's user data normally holds its record index. The ground body has no record, so it carries
// a value that no index reaches.
inline constexpr uintptr_t kGroundTag = ~uintptr_t{0};
// Box2D only empties its broadphase move buffer in a step, and every destroyed proxy scans
// that buffer: after this many destroyed fixtures without a step we run an empty step.
inline constexpr int kDestroysBeforeFlush = 256;
inline constexpr float kMaxCastDistance = 1e4f;

inline b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 L(const b2Vec2& v) {
    return {v.x, v.y};
}

// The order of the arguments does not matter: (7, 3) and (3, 7) both give 3 in the high half and 7
// in the low half.
inline uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t{a} << 32) | b;
}

// Open-addressing map from a non-zero 64-bit key to a 32-bit value; allocates only to grow.
class PairMap {
public:
    uint32_t Find(uint64_t key) const {
        if (keys_.empty()) return kNone;
        // Linear probing that wraps from the last slot to the first. It ends because the table is
        // never more than half full, so an empty slot always turns up.
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) return values_[i];
            if (keys_[i] == 0) return kNone;
        }
    }
    void Insert(uint64_t key, uint32_t value) {
        // Growing comes before the slot is chosen, since it changes mask_ and with it every home
        // slot. With 256 slots, the insert made when 128 keys are stored doubles the table.
        if ((count_ + 1) * 2 > keys_.size()) Grow();
        size_t i = Home(key);
        while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & mask_;
        // A key that is already present gets its value replaced and is not counted twice.
        if (keys_[i] == 0) ++count_;
        keys_[i] = key;
        values_[i] = value;
    }
    // Sizes the table up front, so the first contacts do not grow it mid-step.
    void Reserve() {
        if (keys_.empty()) Grow();
    }
    void Erase(uint64_t key) {
        if (keys_.empty()) return;
        size_t i = Home(key);
        while (keys_[i] != key) {
            if (keys_[i] == 0) return;
            i = (i + 1) & mask_;
        }
        // Backward-shift deletion keeps probe chains intact without tombstones.
        for (size_t j = i;;) {
            j = (j + 1) & mask_;
            if (keys_[j] == 0) break;
            size_t k = Home(keys_[j]);
            // An entry stays if its home k lies after the hole i and no later than its slot j,
            // going round the table. With the hole at 5 and an entry at 6, home 6 stays but home 5
            // moves into the hole, or Find would stop at the gap and miss it. The second form
            // covers a wrap, such as hole 255 and slot 0, where home 0 stays and home 255 moves.
            bool stays = (i <= j) ? (i < k && k <= j) : (i < k || k <= j);
            if (!stays) {
                keys_[i] = keys_[j];
                values_[i] = values_[j];
                i = j;
            }
        }
        // The hole has moved along with each shifted entry, so the slot cleared here is the last
        // one vacated, not always the one where the key was found.
        keys_[i] = 0;
        --count_;
    }

private:
    // The mask keeps only low bits, where a PairKey has just the higher serial. The shifts and the
    // multiply bring the lower serial into the choice of slot as well.
    size_t Home(uint64_t k) const {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<size_t>(k) & mask_;
    }
    void Grow() {
        std::vector<uint64_t> oldKeys = std::move(keys_);
        std::vector<uint32_t> oldValues = std::move(values_);
        // The size must remain a power of two, because mask_ is the size minus one and stands in
        // for a modulo.
        size_t cap = oldKeys.empty() ? 256 : oldKeys.size() * 2;
        keys_.assign(cap, 0);
        values_.assign(cap, 0);
        mask_ = cap - 1;
        // Insert counts every key again as it is put back, so the count has to restart at zero.
        count_ = 0;
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i] != 0) Insert(oldKeys[i], oldValues[i]);
    }
    std::vector<uint64_t> keys_;
    std::vector<uint32_t> values_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace physics_detail

using physics_detail::B;
using physics_detail::kDestroysBeforeFlush;
using physics_detail::kGroundTag;
using physics_detail::kMaxCastDistance;
using physics_detail::kNone;
using physics_detail::L;
using physics_detail::PairKey;
using physics_detail::PairMap;

// The constructor hands this object's address to Box2D as listener and filter, so it must stay at
// one address; PhysicsWorld holds it through a unique_ptr.
struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
    struct BodyRec {
        b2Body* body = nullptr;
        // Has to change before a slot is reused: an id with index 4 and generation 1 stops
        // resolving once slot 4 is at generation 2.
        uint32_t generation = 1;
        uintptr_t userData = 0;
        bool massDirty = false;
        bool customMass = false;
        bool customCenter = false;
        bool freezeX = false, freezeY = false;
        bool meetsDynamic = true;
        float mass = 0;
        Vec2 center{};
        // World position that Step puts back, using only the coordinates whose axis is frozen.
        Vec2 frozenPosition{};
        std::vector<uint32_t> colliders;
    };
    struct ColliderRec {
        uint32_t generation = 1;
        uint32_t serial = 0;  // unique for the world's lifetime: pair keys never alias
        uint32_t body = kNone;
        bool alive = false;
        ColliderDef def;
        ShapeDef shape;
        ShapePose pose;
        std::vector<ConvexPiece> pieces;
        std::vector<b2Fixture*> fixtures;
        mutable uint32_t queryStamp = 0;
    };
    enum class JointKind : uint8_t { Distance, Hinge, Target };
    struct JointRec {
        b2Joint* joint = nullptr;
        uint32_t generation = 1;
        JointKind kind = JointKind::Distance;
        // Box2D takes stiffness and damping instead, so the original settings are kept here for
        // Step to convert again as masses change.
        float frequency = 0, dampingRatio = 0;
    };
    // State of one collider pair. A collider may consist of several fixtures, so a single pair can
    // have more than one Box2D contact at a time.
    struct PairRec {
        uint64_t key = 0;
        ColliderId a, b;  // a has the lower serial
        BodyId bodyA, bodyB;
        uintptr_t userDataA = 0, userDataB = 0;
        int touching = 0;
        bool trigger = false;
        bool queuedFree = false;
        uint32_t activeSlot = kNone;
        uint64_t transitionEpoch = 0;
        uint64_t dataEpoch = 0;
        int pointCount = 0;
        // Two is the most points a Box2D manifold can have.
        Vec2 points[2]{};
        float separations[2]{};
        float impulses[2]{};
        Vec2 normal{};
        Vec2 relativeVelocity{};
    };
    struct Transition {
        uint32_t pair;
        ContactPhase phase;
        bool trigger;
    };

    // Owns every Box2D body, fixture and joint; the raw pointers in the records only refer to
    // them.
    std::unique_ptr<b2World> world;
    b2Body* ground = nullptr;
    std::vector<BodyRec> bodies;
    std::vector<uint32_t> freeBodies;
    size_t liveBodies = 0;
    std::vector<ColliderRec> colliders;
    std::vector<uint32_t> freeColliders;
    // Starts at 1 so that no PairKey is 0, the value PairMap reads as an empty slot.
    uint32_t nextSerial = 1;
    std::vector<JointRec> joints;
    std::vector<uint32_t> freeJoints;
    std::vector<uint32_t> massDirtyList;
    std::vector<std::array<double, 4>> scratchMasses;  // mass, centre x, y, own inertia per fixture
    // Step uses these indices without checking them, so an entry must not outlast its body.
    std::vector<uint32_t> frozenBodies;
    // Step casts each of these joints to b2MouseJoint without looking at its kind, so only target
    // joints belong here.
    std::vector<uint32_t> targetJoints;

    // Bit b of row a is set when layers a and b collide; both rows have to be changed together.
    std::array<uint32_t, kLayerCount> layerMatrix;
    std::unordered_set<uint64_t> ignored;

    std::vector<PairRec> pairs;
    std::vector<uint32_t> freePairs;
    PairMap pairMap;
    std::vector<uint32_t> activePairs;
    std::vector<Transition> transitions;
    std::vector<uint32_t> pendingFree;
    std::vector<ContactEvent> events;
    uint64_t epoch = 1;
    uint64_t steps = 0;
    int destroysSinceStep = 0;

    ShapeBuilder builder;
    std::vector<Vec2> scratchPoints;
    // These are mutable so that const queries can reuse their storage. Const calls on one world
    // therefore share state and must not run at the same time on several threads.
    mutable std::vector<uint32_t> startInside;
    mutable std::vector<b2Fixture*> castCandidates;
    struct RayCandidate {
        b2Fixture* fixture;
        // Box2D ray casts work on one child of a shape at a time, and a chain has one child per
        // edge.
        int32 child;
        b2AABB box;
    };
    mutable std::vector<RayCandidate> rayCandidates;
    mutable std::vector<ConvexPiece> queryPieces;
    mutable uint32_t queryStamp = 0;

    explicit Impl(Vec2 gravity);
    ~Impl() override;

    // --- records -----------------------------------------------------------------------------------
    BodyRec* Body(BodyId id) {
        // The result points into a vector, so it must not be kept across anything that may add a
        // body.
        if (id.index >= bodies.size()) return nullptr;
        BodyRec& r = bodies[id.index];
        return (r.body && r.generation == id.generation) ? &r : nullptr;
    }
    const BodyRec* Body(BodyId id) const { return const_cast<Impl*>(this)->Body(id); }
    // The Box2D body with its mass up to date (colliders add their mass lazily, once).
    b2Body* Live(BodyId id) const {
        Impl* self = const_cast<Impl*>(this);
        BodyRec* r = self->Body(id);
        if (!r) return nullptr;
        // Many collider changes in a row thus cost one mass computation. It also means that a
        // const getter going through here can write to the body.
        if (r->massDirty) self->ApplyMass(*r);
        return r->body;
    }
    ColliderRec* Collider(ColliderId id) {
        if (id.index >= colliders.size()) return nullptr;
        ColliderRec& r = colliders[id.index];
        return (r.alive && r.generation == id.generation) ? &r : nullptr;
    }
    const ColliderRec* Collider(ColliderId id) const { return const_cast<Impl*>(this)->Collider(id); }
    JointRec* Joint(JointId id) {
        if (id.index >= joints.size()) return nullptr;
        JointRec& r = joints[id.index];
        return (r.joint && r.generation == id.generation) ? &r : nullptr;
    }
    const JointRec* Joint(JointId id) const { return const_cast<Impl*>(this)->Joint(id); }

    BodyId BodyIdOf(uint32_t index) const { return {index, bodies[index].generation}; }
    ColliderId ColliderIdOf(uint32_t index) const { return {index, colliders[index].generation}; }
    BodyId BodyIdOf(const b2Body* b) const {
        uintptr_t i = const_cast<b2Body*>(b)->GetUserData().pointer;
        // The ground gives a default id, so callers see it as no body.
        return i == kGroundTag ? BodyId{} : BodyIdOf(static_cast<uint32_t>(i));
    }
    ColliderRec& FixtureCollider(const b2Fixture* f) { return colliders[FixtureColliderIndex(f)]; }
    uint32_t FixtureColliderIndex(const b2Fixture* f) const {
        return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }

    // --- mass (PhysicsBodies.cpp) -------------------------------------------------------------
    void MarkMassDirty(uint32_t bodyIndex) {
        BodyRec& r = bodies[bodyIndex];
        // While the flag is set, further changes do not add the body to the list again.
        if (r.massDirty) return;
        r.massDirty = true;
        massDirtyList.push_back(bodyIndex);
    }
    void ApplyMass(BodyRec& r);
    void FlushMasses();
    int ContactsOf(const BodyRec& br, uint32_t onlyCollider, std::span<ContactPoint> out) const;

    // --- colliders (PhysicsColliders.cpp) --------------------------------------------------------
    void BuildPieces(ColliderRec& c);
    void CreateFixtures(uint32_t colliderIndex);
    static float SkinMassFactor(const b2Fixture* f);
    void WeldedPath(const ColliderRec& c, bool loop);
    void DestroyFixtures(ColliderRec& c);
    void Rebuild(uint32_t colliderIndex);
    void MaybeFlushBroadphase();
    void ReleaseCollider(uint32_t index);
    template <class Shape>
    ColliderId NewCollider(BodyId body, const ColliderDef& def, Shape&& shape, const ShapePose& pose);
    void RefilterCollider(const ColliderRec& c);
    void RefilterLayer(int a, int b);

    // --- contacts (PhysicsContacts.cpp) ----------------------------------------------------------
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
    bool MeetsBody(b2Fixture* self, b2Fixture* other) const;
    uint32_t PairOf(b2Contact* contact, bool create);
    void BeginContact(b2Contact* contact) override;
    // Box2D also calls this outside a step, when a fixture or body is destroyed while touching.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold*) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    // Box2D calls these two for joints and fixtures that go down with their body, not for ones
    // destroyed directly.
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override;
    ContactEvent MakeEvent(const PairRec& p, ContactPhase phase, bool trigger) const;
    bool BodyAwake(BodyId id) const;
    void BuildEvents();

    // --- queries (PhysicsQueries.cpp, where the templates are used) ------------------------------
    bool Accepts(const b2Fixture* f, uint32_t mask, bool hitTriggers) const;
    template <typename F>
    void QueryBox(const b2AABB& box, F&& fn) const;
    static bool FixtureOverlaps(const b2Fixture* f, const b2Shape& shape, const b2Transform& xf);
    void CollectStartInside(Vec2 p, uint32_t mask, bool hitTriggers) const;
    bool StartedInside(const b2Fixture* f) const;
    RayHit MakeHit(const b2Fixture* f, Vec2 point, Vec2 normal, float distance, float fraction) const;
    // Casts against the fixtures `accept` takes (asked before any intersection is worked out).
    template <typename A, typename F>
    void Ray(Vec2 origin, Vec2 dir, float distance, A&& accept, F&& fn) const;
    static bool RayFixture(b2Fixture* f, int32 child, const b2RayCastInput& in, b2RayCastOutput& out);
    std::optional<RayHit> ShapeCastFirst(const b2Shape& shape, b2Transform start, Vec2 dir, float distance,
                                         uint32_t mask, bool hitTriggers) const;
    template <typename Out>
    int OverlapShape(const b2Shape& shape, const b2Transform& xf, uint32_t mask, bool hitTriggers,
                     Out&& emit) const;

    // --- joints (PhysicsJoints.cpp) --------------------------------------------------------------
    void ReleaseJoint(uint32_t i);
};

}  // namespace lark
