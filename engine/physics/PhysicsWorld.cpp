#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"

namespace lark {

ShapeDef ShapeDef::Box(Vec2 size, Vec2 center, float angle) {
    ShapeDef s;
    s.kind = Kind::Box;
    s.size = size;
    s.center = center;
    s.angle = angle;
    return s;
}
ShapeDef ShapeDef::Circle(float radius, Vec2 center) {
    ShapeDef s;
    s.kind = Kind::Circle;
    s.radius = radius;
    s.center = center;
    return s;
}
ShapeDef ShapeDef::Polygon(std::vector<Vec2> outline) {
    ShapeDef s;
    s.kind = Kind::Polygon;
    s.points = std::move(outline);
    return s;
}
ShapeDef ShapeDef::Line(std::vector<Vec2> centre, float width) {
    ShapeDef s;
    s.kind = Kind::Line;
    s.points = std::move(centre);
    s.width = width;
    return s;
}
ShapeDef ShapeDef::Edge(std::vector<Vec2> points) {
    ShapeDef s;
    s.kind = Kind::Edge;
    s.points = std::move(points);
    return s;
}
ShapeDef ShapeDef::Chain(std::vector<Vec2> points, bool loop) {
    ShapeDef s;
    s.kind = Kind::Chain;
    s.points = std::move(points);
    s.loop = loop;
    return s;
}

namespace {

constexpr uint32_t kNone = 0xffffffffu;
constexpr uintptr_t kGroundTag = ~uintptr_t{0};
// Box2D only empties its broadphase move buffer in a step, and every destroyed proxy scans
// that buffer: after this many destroyed fixtures without a step we run an empty step.
constexpr int kDestroysBeforeFlush = 256;
constexpr float kMaxCastDistance = 1e4f;

b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}
Vec2 L(const b2Vec2& v) {
    return {v.x, v.y};
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t{a} << 32) | b;
}

// Open-addressing map from a non-zero 64-bit key to a 32-bit value; allocates only to grow.
class PairMap {
public:
    uint32_t Find(uint64_t key) const {
        if (keys_.empty()) return kNone;
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) return values_[i];
            if (keys_[i] == 0) return kNone;
        }
    }
    void Insert(uint64_t key, uint32_t value) {
        if ((count_ + 1) * 2 > keys_.size()) Grow();
        size_t i = Home(key);
        while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & mask_;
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
            bool stays = (i <= j) ? (i < k && k <= j) : (i < k || k <= j);
            if (!stays) {
                keys_[i] = keys_[j];
                values_[i] = values_[j];
                i = j;
            }
        }
        keys_[i] = 0;
        --count_;
    }

private:
    size_t Home(uint64_t k) const {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<size_t>(k) & mask_;
    }
    void Grow() {
        std::vector<uint64_t> oldKeys = std::move(keys_);
        std::vector<uint32_t> oldValues = std::move(values_);
        size_t cap = oldKeys.empty() ? 256 : oldKeys.size() * 2;
        keys_.assign(cap, 0);
        values_.assign(cap, 0);
        mask_ = cap - 1;
        count_ = 0;
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i] != 0) Insert(oldKeys[i], oldValues[i]);
    }
    std::vector<uint64_t> keys_;
    std::vector<uint32_t> values_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace

struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
    struct BodyRec {
        b2Body* body = nullptr;
        uint32_t generation = 1;
        uintptr_t userData = 0;
        bool massDirty = false;
        bool customMass = false;
        bool customCenter = false;
        bool freezeX = false, freezeY = false;
        float mass = 0;
        Vec2 center{};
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
        float frequency = 0, dampingRatio = 0;
    };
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

    std::unique_ptr<b2World> world;
    b2Body* ground = nullptr;
    std::vector<BodyRec> bodies;
    std::vector<uint32_t> freeBodies;
    size_t liveBodies = 0;
    std::vector<ColliderRec> colliders;
    std::vector<uint32_t> freeColliders;
    uint32_t nextSerial = 1;
    std::vector<JointRec> joints;
    std::vector<uint32_t> freeJoints;
    std::vector<uint32_t> massDirtyList;
    std::vector<uint32_t> frozenBodies;
    std::vector<uint32_t> targetJoints;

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
    mutable std::vector<uint32_t> startInside;
    mutable std::vector<b2Fixture*> castCandidates;
    mutable std::vector<ConvexPiece> queryPieces;
    mutable uint32_t queryStamp = 0;

    explicit Impl(Vec2 gravity) {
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
        pairMap.Reserve();
        pairs.reserve(kPairRoom);
        freePairs.reserve(kPairRoom);
        activePairs.reserve(kPairRoom);
        pendingFree.reserve(kPairRoom);
        transitions.reserve(kPairRoom);
        events.reserve(2 * kPairRoom);
    }
    ~Impl() override {
        world->SetContactListener(nullptr);
        world->SetDestructionListener(nullptr);
    }

    // --- records ----------------------------------------------------------------------------
    BodyRec* Body(BodyId id) {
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
        return i == kGroundTag ? BodyId{} : BodyIdOf(static_cast<uint32_t>(i));
    }
    ColliderRec& FixtureCollider(const b2Fixture* f) { return colliders[FixtureColliderIndex(f)]; }
    uint32_t FixtureColliderIndex(const b2Fixture* f) const {
        return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }

    // --- mass ---------------------------------------------------------------------------------
    void MarkMassDirty(uint32_t bodyIndex) {
        BodyRec& r = bodies[bodyIndex];
        if (r.massDirty) return;
        r.massDirty = true;
        massDirtyList.push_back(bodyIndex);
    }
    void ApplyMass(BodyRec& r) {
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
    void FlushMasses() {
        for (uint32_t i : massDirtyList)
            if (bodies[i].body && bodies[i].massDirty) ApplyMass(bodies[i]);
        massDirtyList.clear();
    }

    // --- colliders ------------------------------------------------------------------------------
    void BuildPieces(ColliderRec& c) {
        c.pieces.clear();
        const ShapeDef& s = c.shape;
        const ShapePose& pose = c.pose;
        switch (s.kind) {
            case ShapeDef::Kind::Box: {
                ShapePose local{s.center, s.angle, {1, 1}};
                Vec2 h = {std::abs(s.size.x) * 0.5f, std::abs(s.size.y) * 0.5f};
                Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
                for (Vec2& p : corners) p = pose.Apply(local.Apply(p));
                ConvexPiece piece;
                if (ShapeBuilder::Hull(corners, 4, piece)) {
                    ShapeBuilder::Inset(piece, kPolygonSkin);
                } else {  // too small to stand as a polygon: the smallest sound square instead
                    Vec2 m = pose.Apply(s.center);
                    float k = kMinStripHalfWidth;
                    Vec2 q[4] = {m + Vec2{-k, -k}, m + Vec2{k, -k}, m + Vec2{k, k}, m + Vec2{-k, k}};
                    ShapeBuilder::Hull(q, 4, piece);
                }
                if (piece.count >= 3) c.pieces.push_back(piece);
                break;
            }
            case ShapeDef::Kind::Polygon:
            case ShapeDef::Kind::Line: {
                std::span<const Vec2> pts = s.points;
                if (!pose.IsIdentity()) {
                    scratchPoints.resize(s.points.size());
                    for (size_t i = 0; i < s.points.size(); ++i) scratchPoints[i] = pose.Apply(s.points[i]);
                    pts = scratchPoints;
                }
                if (s.kind == ShapeDef::Kind::Polygon) {
                    builder.BuildPolygon(pts, c.pieces);
                } else {
                    float scale = std::max(std::abs(pose.scale.x), std::abs(pose.scale.y));
                    builder.BuildStrip(pts, s.width * scale, c.pieces);
                }
                break;
            }
            default:
                break;
        }
    }

    void CreateFixtures(uint32_t colliderIndex) {
        ColliderRec& c = colliders[colliderIndex];
        if (!c.def.enabled || c.body == kNone) return;
        BodyRec& br = bodies[c.body];
        b2FixtureDef fd;
        fd.friction = c.def.friction;
        fd.restitution = c.def.bounciness;
        fd.density = 0;  // given after creation so the mass is computed once, lazily
        fd.isSensor = c.def.isTrigger;
        fd.userData.pointer = colliderIndex;
        auto add = [&](const b2Shape& shape) {
            fd.shape = &shape;
            c.fixtures.push_back(br.body->CreateFixture(&fd));
        };
        const ShapeDef& s = c.shape;
        switch (s.kind) {
            case ShapeDef::Kind::Box:
            case ShapeDef::Kind::Polygon:
            case ShapeDef::Kind::Line:
                for (const ConvexPiece& p : c.pieces) {
                    if (!ShapeBuilder::IsValidPiece(p)) continue;  // never hand Box2D a collapsed polygon
                    b2PolygonShape ps;
                    b2Vec2 v[kMaxPieceVertices];
                    for (int i = 0; i < p.count; ++i) v[i] = B(p.points[i]);
                    ps.Set(v, p.count);
                    add(ps);
                }
                break;
            case ShapeDef::Kind::Circle: {
                b2CircleShape cs;
                cs.m_p = B(c.pose.Apply(s.center));
                float scale = std::max(std::abs(c.pose.scale.x), std::abs(c.pose.scale.y));
                cs.m_radius = std::max(std::abs(s.radius) * scale, 0.0025f);
                add(cs);
                break;
            }
            case ShapeDef::Kind::Edge:
            case ShapeDef::Kind::Chain: {
                WeldedPath(c, s.kind == ShapeDef::Kind::Chain && s.loop);
                const std::vector<Vec2>& p = scratchPoints;
                if (s.kind == ShapeDef::Kind::Edge) {
                    for (size_t i = 0; i + 1 < p.size(); ++i) {
                        b2EdgeShape es;
                        es.SetTwoSided(B(p[i]), B(p[i + 1]));
                        add(es);
                    }
                    break;
                }
                // Box2D's chains are solid on the right; ours on the left: hand them reversed.
                bool mirrored = c.pose.scale.x * c.pose.scale.y < 0;
                if (!mirrored) std::reverse(scratchPoints.begin(), scratchPoints.end());
                std::vector<b2Vec2> v(p.size());
                for (size_t i = 0; i < p.size(); ++i) v[i] = B(p[i]);
                b2ChainShape cs;
                if (s.loop && v.size() >= 3) {
                    cs.CreateLoop(v.data(), static_cast<int32>(v.size()));
                } else if (v.size() >= 2) {
                    b2Vec2 prev = v[0] + (v[0] - v[1]), next = v.back() + (v.back() - v[v.size() - 2]);
                    cs.CreateChain(v.data(), static_cast<int32>(v.size()), prev, next);
                } else {
                    break;
                }
                add(cs);
                break;
            }
        }
        for (b2Fixture* f : c.fixtures) f->SetDensity(c.def.density * SkinMassFactor(f));
        if (br.body->GetType() == b2_dynamicBody) MarkMassDirty(c.body);
    }

    // Box2D weighs a polygon by its core only; the skin around it is solid too. Scaling the
    // density keeps a thin stroke's mass at its drawn width.
    static float SkinMassFactor(const b2Fixture* f) {
        if (f->GetType() != b2Shape::e_polygon) return 1;
        const auto* ps = static_cast<const b2PolygonShape*>(f->GetShape());
        float area = 0, perimeter = 0;
        for (int i = 0; i < ps->m_count; ++i) {
            const b2Vec2& a = ps->m_vertices[i];
            const b2Vec2& b = ps->m_vertices[(i + 1) % ps->m_count];
            area += 0.5f * b2Cross(a, b);
            perimeter += b2Distance(a, b);
        }
        float r = ps->m_radius;
        return area > 0 ? (area + perimeter * r + b2_pi * r * r) / area : 1;
    }

    // The edge/chain path in body space, welded so no link is too short for Box2D.
    void WeldedPath(const ColliderRec& c, bool loop) {
        scratchPoints.clear();
        constexpr float kSq = kWeldDistance * kWeldDistance;
        for (Vec2 p : c.shape.points) {
            Vec2 q = c.pose.Apply(p);
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
            if (scratchPoints.empty() || (q - scratchPoints.back()).SqrLength() >= kSq)
                scratchPoints.push_back(q);
        }
        if (loop)
            while (scratchPoints.size() > 1 &&
                   (scratchPoints.back() - scratchPoints.front()).SqrLength() < kSq)
                scratchPoints.pop_back();
    }

    void DestroyFixtures(ColliderRec& c) {
        if (c.fixtures.empty()) return;
        b2Body* b = bodies[c.body].body;
        // Box2D recomputes mass after every destroyed fixture; with no density that is cheap.
        for (b2Fixture* f : c.fixtures) f->SetDensity(0);
        for (b2Fixture* f : c.fixtures) b->DestroyFixture(f);
        destroysSinceStep += static_cast<int>(c.fixtures.size());
        c.fixtures.clear();
        if (b->GetType() == b2_dynamicBody) MarkMassDirty(c.body);
        MaybeFlushBroadphase();
    }

    void Rebuild(uint32_t colliderIndex) {
        DestroyFixtures(colliders[colliderIndex]);
        CreateFixtures(colliderIndex);
    }

    void MaybeFlushBroadphase() {
        if (destroysSinceStep < kDestroysBeforeFlush || world->IsLocked()) return;
        // An empty step empties the broadphase buffer; its contact callbacks are kept
        // and reported after the next real step.
        world->Step(0, 0, 0);
        destroysSinceStep = 0;
    }

    void ReleaseCollider(uint32_t index) {
        ColliderRec& c = colliders[index];
        if (!ignored.empty())
            std::erase_if(ignored, [&](uint64_t k) {
                return static_cast<uint32_t>(k >> 32) == c.serial || static_cast<uint32_t>(k) == c.serial;
            });
        c.alive = false;
        c.fixtures.clear();
        c.pieces.clear();
        c.shape.points.clear();
        c.body = kNone;
        ++c.generation;
        freeColliders.push_back(index);
    }

    // --- contacts -------------------------------------------------------------------------------
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const ColliderRec& a = FixtureCollider(fa);
        const ColliderRec& b = FixtureCollider(fb);
        if (((layerMatrix[a.def.layer] >> b.def.layer) & 1u) == 0) return false;
        if (!ignored.empty() && ignored.count(PairKey(a.serial, b.serial))) return false;
        return b2ContactFilter::ShouldCollide(fa, fb);
    }

    uint32_t PairOf(b2Contact* contact, bool create) {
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
        bool aFirst = ca.serial < cb.serial;
        uint32_t lo = aFirst ? ia : ib, hi = aFirst ? ib : ia;
        p.a = ColliderIdOf(lo);
        p.b = ColliderIdOf(hi);
        p.bodyA = BodyIdOf(colliders[lo].body);
        p.bodyB = BodyIdOf(colliders[hi].body);
        pairMap.Insert(key, idx);
        return idx;
    }

    void BeginContact(b2Contact* contact) override {
        uint32_t idx = PairOf(contact, true);
        PairRec& p = pairs[idx];
        p.userDataA = colliders[p.a.index].def.userData;
        p.userDataB = colliders[p.b.index].def.userData;
        if (p.touching++ == 0) {
            p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
            transitions.push_back({idx, ContactPhase::Enter, p.trigger});
            if (p.activeSlot == kNone) {
                p.activeSlot = static_cast<uint32_t>(activePairs.size());
                activePairs.push_back(idx);
            }
        }
    }

    void EndContact(b2Contact* contact) override {
        uint32_t idx = PairOf(contact, false);
        if (idx == kNone) return;
        PairRec& p = pairs[idx];
        if (p.touching > 0 && --p.touching == 0) {
            transitions.push_back({idx, ContactPhase::Exit, p.trigger});
            if (!p.queuedFree) {
                p.queuedFree = true;
                pendingFree.push_back(idx);
            }
        }
    }

    void PreSolve(b2Contact* contact, const b2Manifold*) override {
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
        bool flip = FixtureColliderIndex(contact->GetFixtureA()) != p.a.index;
        b2Body* ba = contact->GetFixtureA()->GetBody();
        b2Body* bb = contact->GetFixtureB()->GetBody();
        p.pointCount = std::min(n, 2);
        for (int i = 0; i < p.pointCount; ++i) {
            p.points[i] = L(wm.points[i]);
            p.separations[i] = wm.separations[i];
        }
        b2Vec2 rel = bb->GetLinearVelocityFromWorldPoint(wm.points[0]) -
                     ba->GetLinearVelocityFromWorldPoint(wm.points[0]);
        p.normal = flip ? -L(wm.normal) : L(wm.normal);
        p.relativeVelocity = flip ? -L(rel) : L(rel);
    }

    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
        uint32_t idx = PairOf(contact, false);
        if (idx == kNone) return;
        PairRec& p = pairs[idx];
        if (p.dataEpoch != epoch) return;
        for (int i = 0; i < std::min(impulse->count, 2); ++i)
            p.impulses[i] = std::max(p.impulses[i], impulse->normalImpulses[i]);
    }

    void SayGoodbye(b2Joint* joint) override {
        uint32_t i = static_cast<uint32_t>(joint->GetUserData().pointer);
        if (i < joints.size() && joints[i].joint == joint) ReleaseJoint(i);
    }
    void SayGoodbye(b2Fixture*) override {}

    void ReleaseJoint(uint32_t i) {
        joints[i].joint = nullptr;
        ++joints[i].generation;
        freeJoints.push_back(i);
        std::erase(targetJoints, i);
    }

    ContactEvent MakeEvent(const PairRec& p, ContactPhase phase, bool trigger) const {
        ContactEvent e;
        e.phase = phase;
        e.isTrigger = trigger;
        e.colliderA = p.a;
        e.colliderB = p.b;
        e.bodyA = p.bodyA;
        e.bodyB = p.bodyB;
        e.userDataA = p.userDataA;
        e.userDataB = p.userDataB;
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

    bool BodyAwake(BodyId id) const {
        const BodyRec* r = Body(id);
        return r && r->body->IsAwake();
    }

    void BuildEvents() {
        events.clear();
        for (const Transition& t : transitions) {
            PairRec& p = pairs[t.pair];
            events.push_back(MakeEvent(p, t.phase, t.trigger));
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
            if (p.touching > 0) continue;
            if (p.activeSlot != kNone) {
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

    // --- queries ----------------------------------------------------------------------------------
    bool Accepts(const b2Fixture* f, uint32_t mask, bool hitTriggers) const {
        const ColliderRec& c = colliders[FixtureColliderIndex(f)];
        if (((mask >> c.def.layer) & 1u) == 0) return false;
        return hitTriggers || !c.def.isTrigger;
    }

    template <typename F>
    void QueryBox(const b2AABB& box, F&& fn) const {
        struct Cb : b2QueryCallback {
            F* fn;
            bool ReportFixture(b2Fixture* f) override { return (*fn)(f); }
        } cb;
        cb.fn = &fn;
        world->QueryAABB(&cb, box);
    }

    // Does the fixture (all of its children) overlap `shape` placed at `xf`?
    static bool FixtureOverlaps(const b2Fixture* f, const b2Shape& shape, const b2Transform& xf) {
        const b2Shape* fs = f->GetShape();
        const b2Transform& bx = f->GetBody()->GetTransform();
        for (int32 i = 0; i < fs->GetChildCount(); ++i)
            if (b2TestOverlap(&shape, 0, fs, i, xf, bx)) return true;
        return false;
    }

    // Colliders that contain `p` (skin included): casts from inside ignore them.
    void CollectStartInside(Vec2 p, uint32_t mask, bool hitTriggers) const {
        startInside.clear();
        b2CircleShape dot;
        dot.m_radius = 0;
        b2Transform xf(B(p), b2Rot(0));
        b2AABB box{B(p) - b2Vec2(0.02f, 0.02f), B(p) + b2Vec2(0.02f, 0.02f)};
        QueryBox(box, [&](b2Fixture* f) {
            if (Accepts(f, mask, hitTriggers) && FixtureOverlaps(f, dot, xf)) {
                uint32_t ci = FixtureColliderIndex(f);
                if (std::find(startInside.begin(), startInside.end(), ci) == startInside.end())
                    startInside.push_back(ci);
            }
            return true;
        });
    }
    bool StartedInside(const b2Fixture* f) const {
        return std::find(startInside.begin(), startInside.end(), FixtureColliderIndex(f)) !=
               startInside.end();
    }

    RayHit MakeHit(const b2Fixture* f, Vec2 point, Vec2 normal, float distance, float fraction) const {
        RayHit h;
        uint32_t ci = FixtureColliderIndex(f);
        h.collider = ColliderIdOf(ci);
        h.body = BodyIdOf(colliders[ci].body);
        h.colliderUserData = colliders[ci].def.userData;
        h.point = point;
        h.normal = normal;
        h.distance = distance;
        h.fraction = fraction;
        return h;
    }

    // Box2D ray casts polygons at their core and miss the skin they collide with. Walk the
    // broadphase ourselves and cast polygons as the rounded shapes they really are.
    template <typename F>
    void Ray(Vec2 origin, Vec2 dir, float distance, F&& fn) const {
        const b2BroadPhase& bp = world->GetContactManager().m_broadPhase;
        struct Cb {
            const b2BroadPhase* bp;
            F* fn;
            float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
                auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
                b2RayCastOutput out;
                if (!RayFixture(proxy->fixture, proxy->childIndex, input, out)) return input.maxFraction;
                b2Vec2 point = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
                return (*fn)(proxy->fixture, point, out.normal, out.fraction);
            }
        } cb{&bp, &fn};
        b2RayCastInput in;
        in.p1 = B(origin);
        in.p2 = B(origin + dir * distance);
        in.maxFraction = 1;
        bp.RayCast(&cb, in);
    }

    static bool RayFixture(b2Fixture* f, int32 child, const b2RayCastInput& in, b2RayCastOutput& out) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        if (f->GetType() != b2Shape::e_polygon) return f->GetShape()->RayCast(&out, in, xf, child);
        const auto* ps = static_cast<const b2PolygonShape*>(f->GetShape());
        const float r = ps->m_radius;
        b2Vec2 p = b2MulT(xf, in.p1);
        b2Vec2 d = b2MulT(xf.q, in.p2 - in.p1);
        float best = in.maxFraction;
        b2Vec2 bestNormal(0, 0);
        bool hit = false;
        for (int32 i = 0; i < ps->m_count; ++i) {
            const b2Vec2& n = ps->m_normals[i];
            float denom = b2Dot(n, d);
            if (denom < 0) {  // the edge pushed out by the skin, faced from outside
                b2Vec2 a = ps->m_vertices[i] + r * n;
                b2Vec2 b = ps->m_vertices[(i + 1) % ps->m_count] + r * n;
                float t = b2Dot(n, a - p) / denom;
                if (t >= 0 && t <= best) {
                    b2Vec2 q = p + t * d;
                    b2Vec2 e = b - a;
                    float s = b2Dot(q - a, e);
                    if (s >= 0 && s <= b2Dot(e, e)) {
                        best = t;
                        bestNormal = n;
                        hit = true;
                    }
                }
            }
            // The rounded corner.
            b2Vec2 m = p - ps->m_vertices[i];
            float dd = b2Dot(d, d), md = b2Dot(m, d), c = b2Dot(m, m) - r * r;
            float disc = md * md - dd * c;
            if (dd > 0 && c > 0 && disc >= 0) {
                float t = (-md - std::sqrt(disc)) / dd;
                if (t >= 0 && t <= best) {
                    best = t;
                    bestNormal = m + t * d;
                    bestNormal.Normalize();
                    hit = true;
                }
            }
        }
        if (!hit) return false;
        out.fraction = best;
        out.normal = b2Mul(xf.q, bestNormal);
        return true;
    }

    std::optional<RayHit> ShapeCastFirst(const b2Shape& shape, b2Transform start, Vec2 dir, float distance,
                                         uint32_t mask, bool hitTriggers) const {
        Vec2 d = dir.Normalized();
        if (d == Vec2{}) return std::nullopt;
        distance = std::clamp(distance, 0.0f, kMaxCastDistance);
        b2Vec2 translation = B(d * distance);
        b2AABB a0, a1, sweep;
        shape.ComputeAABB(&a0, start, 0);
        b2Transform end(start.p + translation, start.q);
        shape.ComputeAABB(&a1, end, 0);
        sweep.Combine(a0, a1);
        b2DistanceProxy castProxy;
        castProxy.Set(&shape, 0);
        castCandidates.clear();
        startInside.clear();
        QueryBox(sweep, [&](b2Fixture* f) {
            if (!Accepts(f, mask, hitTriggers)) return true;
            castCandidates.push_back(f);
            if (FixtureOverlaps(f, shape, start)) startInside.push_back(FixtureColliderIndex(f));
            return true;
        });
        std::optional<RayHit> best;
        for (b2Fixture* f : castCandidates) {
            if (StartedInside(f)) continue;  // the whole collider, not just the piece we start in
            const b2Shape* fs = f->GetShape();
            for (int32 i = 0; i < fs->GetChildCount(); ++i) {
                b2ShapeCastInput in;
                in.proxyA.Set(fs, i);
                in.proxyB = castProxy;
                in.transformA = f->GetBody()->GetTransform();
                in.transformB = start;
                in.translationB = translation;
                b2ShapeCastOutput out;
                if (!b2ShapeCast(&out, &in)) continue;
                float dist = out.lambda * distance;
                if (best && dist >= best->distance) continue;
                Vec2 n = L(out.normal);
                if (Vec2::Dot(n, d) > 0) n = -n;
                best = MakeHit(f, L(out.point), n, dist, out.lambda);
            }
        }
        return best;
    }

    template <typename Out>
    int OverlapShape(const b2Shape& shape, const b2Transform& xf, uint32_t mask, bool hitTriggers,
                     Out&& emit) const {
        b2AABB box;
        shape.ComputeAABB(&box, xf, 0);
        uint32_t stamp = ++queryStamp;
        int found = 0;
        QueryBox(box, [&](b2Fixture* f) {
            const ColliderRec& c = colliders[FixtureColliderIndex(f)];
            if (c.queryStamp == stamp || !Accepts(f, mask, hitTriggers)) return true;
            if (!FixtureOverlaps(f, shape, xf)) return true;
            c.queryStamp = stamp;
            ++found;
            return emit(FixtureColliderIndex(f));
        });
        return found;
    }

    int ContactsOf(const BodyRec& br, uint32_t onlyCollider, std::span<ContactPoint> out) const {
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

    void RefilterCollider(const ColliderRec& c) {
        for (b2Fixture* f : c.fixtures) f->Refilter();
    }
    void RefilterLayer(int a, int b) {
        for (const ColliderRec& c : colliders)
            if (c.alive && (c.def.layer == a || c.def.layer == b)) RefilterCollider(c);
    }
};

// ==================================================================================================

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

void PhysicsWorld::Step(float dt, int velocityIterations, int positionIterations) {
    Impl& m = *impl_;
    m.FlushMasses();
    for (uint32_t i : m.targetJoints) {
        Impl::JointRec& j = m.joints[i];
        auto* mj = static_cast<b2MouseJoint*>(j.joint);
        float k, d;
        b2LinearStiffness(k, d, j.frequency, j.dampingRatio, mj->GetBodyA(), mj->GetBodyB());
        mj->SetStiffness(k);
        mj->SetDamping(d);
    }
    for (uint32_t i : m.frozenBodies) {
        b2Body* b = m.bodies[i].body;
        b2Vec2 v = b->GetLinearVelocity();
        if (m.bodies[i].freezeX) v.x = 0;
        if (m.bodies[i].freezeY) v.y = 0;
        b->SetLinearVelocity(v);
    }
    m.world->Step(std::max(dt, 0.0f), velocityIterations, positionIterations);
    m.world->ClearForces();
    m.destroysSinceStep = 0;
    for (uint32_t i : m.frozenBodies) {
        Impl::BodyRec& r = m.bodies[i];
        b2Vec2 p = r.body->GetPosition(), v = r.body->GetLinearVelocity();
        if (r.freezeX) p.x = r.frozenPosition.x, v.x = 0;
        if (r.freezeY) p.y = r.frozenPosition.y, v.y = 0;
        if (p != r.body->GetPosition()) r.body->SetTransform(p, r.body->GetAngle());
        r.body->SetLinearVelocity(v);
    }
    ++m.steps;
    m.BuildEvents();
}

// --- layers ------------------------------------------------------------------------------------------

// Layer names are the scene's (one table for rendering, content and physics).
int PhysicsWorld::LayerIndex(std::string_view name) const {
    return Layers::NameToLayer(name);
}
int PhysicsWorld::RegisterLayer(std::string_view name) {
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
        if (i >= 0) mask |= 1u << i;
    }
    return mask;
}
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    auto& mx = impl_->layerMatrix;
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
    uint64_t key = PairKey(ca->serial, cb->serial);
    bool changed = ignore ? impl_->ignored.insert(key).second : impl_->ignored.erase(key) > 0;
    if (changed) impl_->RefilterCollider(*ca);
}
bool PhysicsWorld::IsCollisionIgnored(ColliderId a, ColliderId b) const {
    const Impl::ColliderRec* ca = impl_->Collider(a);
    const Impl::ColliderRec* cb = impl_->Collider(b);
    return ca && cb && impl_->ignored.count(PairKey(ca->serial, cb->serial)) > 0;
}

// --- bodies --------------------------------------------------------------------------------------------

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

// --- colliders ------------------------------------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(BodyId body, const ColliderDef& def, const ShapeDef& shape,
                                        const ShapePose& pose) {
    Impl& m = *impl_;
    Impl::BodyRec* br = m.Body(body);
    if (!br) {
        Log::Warning("Physics: collider on a missing body");
        return {};
    }
    uint32_t index;
    if (m.freeColliders.empty()) {
        index = static_cast<uint32_t>(m.colliders.size());
        m.colliders.emplace_back();
    } else {
        index = m.freeColliders.back();
        m.freeColliders.pop_back();
    }
    Impl::ColliderRec& c = m.colliders[index];
    c.alive = true;
    c.serial = m.nextSerial++;
    c.body = body.index;
    c.def = def;
    c.def.layer = std::clamp(def.layer, 0, kLayerCount - 1);
    c.shape = shape;
    c.pose = pose;
    br->colliders.push_back(index);
    m.BuildPieces(c);
    m.CreateFixtures(index);
    return {index, c.generation};
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& m = *impl_;
    Impl::ColliderRec* c = m.Collider(id);
    if (!c) return;
    m.DestroyFixtures(*c);
    std::erase(m.bodies[c->body].colliders, id.index);
    m.ReleaseCollider(id.index);
}

bool PhysicsWorld::IsValid(ColliderId c) const {
    return impl_->Collider(c) != nullptr;
}

void PhysicsWorld::SetShape(ColliderId id, const ShapeDef& shape) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c) return;
    impl_->DestroyFixtures(*c);
    c->shape = shape;
    impl_->BuildPieces(*c);
    impl_->CreateFixtures(id.index);
}
const ShapeDef& PhysicsWorld::GetShape(ColliderId id) const {
    static const ShapeDef kNoShape;
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->shape : kNoShape;
}
void PhysicsWorld::SetPose(ColliderId id, const ShapePose& pose) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c) return;
    impl_->DestroyFixtures(*c);
    c->pose = pose;
    impl_->BuildPieces(*c);
    impl_->CreateFixtures(id.index);
}
const ShapePose& PhysicsWorld::GetPose(ColliderId id) const {
    static const ShapePose kNoPose;
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->pose : kNoPose;
}
void PhysicsWorld::AttachCollider(ColliderId id, BodyId body, const ShapePose& pose) {
    Impl& m = *impl_;
    Impl::ColliderRec* c = m.Collider(id);
    if (!c || !m.Body(body)) return;
    m.DestroyFixtures(*c);
    std::erase(m.bodies[c->body].colliders, id.index);
    c->body = body.index;
    m.bodies[body.index].colliders.push_back(id.index);
    c->pose = pose;
    m.BuildPieces(*c);
    m.CreateFixtures(id.index);
}
BodyId PhysicsWorld::GetBody(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? impl_->BodyIdOf(c->body) : BodyId{};
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c && c->def.isTrigger;
}
void PhysicsWorld::SetTrigger(ColliderId id, bool trigger) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c || c->def.isTrigger == trigger) return;
    c->def.isTrigger = trigger;
    // Fresh fixtures, so touching pairs end as what they were and begin again as what they are.
    impl_->Rebuild(id.index);
}
float PhysicsWorld::GetFriction(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->def.friction : 0.0f;
}
void PhysicsWorld::SetFriction(ColliderId id, float friction) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c) return;
    c->def.friction = friction;
    for (b2Fixture* f : c->fixtures) f->SetFriction(friction);
    for (b2ContactEdge* ce = impl_->bodies[c->body].body->GetContactList(); ce; ce = ce->next)
        ce->contact->ResetFriction();
}
float PhysicsWorld::GetBounciness(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->def.bounciness : 0.0f;
}
void PhysicsWorld::SetBounciness(ColliderId id, float bounciness) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c) return;
    c->def.bounciness = bounciness;
    for (b2Fixture* f : c->fixtures) f->SetRestitution(bounciness);
    for (b2ContactEdge* ce = impl_->bodies[c->body].body->GetContactList(); ce; ce = ce->next)
        ce->contact->ResetRestitution();
}
float PhysicsWorld::GetDensity(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->def.density : 0.0f;
}
void PhysicsWorld::SetDensity(ColliderId id, float density) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c) return;
    c->def.density = density;
    for (b2Fixture* f : c->fixtures) f->SetDensity(density * Impl::SkinMassFactor(f));
    impl_->MarkMassDirty(c->body);
}
int PhysicsWorld::GetLayer(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->def.layer : 0;
}
void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c || layer < 0 || layer >= kLayerCount || c->def.layer == layer) return;
    c->def.layer = layer;
    impl_->RefilterCollider(*c);
}
bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c && c->def.enabled;
}
void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Impl::ColliderRec* c = impl_->Collider(id);
    if (!c || c->def.enabled == enabled) return;
    c->def.enabled = enabled;
    if (enabled)
        impl_->CreateFixtures(id.index);
    else
        impl_->DestroyFixtures(*c);
}
uintptr_t PhysicsWorld::GetUserData(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->def.userData : 0;
}
void PhysicsWorld::SetUserData(ColliderId id, uintptr_t data) {
    if (Impl::ColliderRec* c = impl_->Collider(id)) c->def.userData = data;
}
int PhysicsWorld::PieceCount(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? static_cast<int>(c->fixtures.size()) : 0;
}
Rect PhysicsWorld::GetBounds(ColliderId id) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    if (!c || c->fixtures.empty()) return {};
    b2AABB total;  // b2AABB's constructor leaves it unset
    total.lowerBound.SetZero();
    total.upperBound.SetZero();
    bool first = true;
    const b2Transform& xf = impl_->bodies[c->body].body->GetTransform();
    for (b2Fixture* f : c->fixtures) {
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB a;
            f->GetShape()->ComputeAABB(&a, xf, i);
            if (first)
                total = a;
            else
                total.Combine(a);
            first = false;
        }
    }
    return {total.lowerBound.x, total.lowerBound.y, total.upperBound.x - total.lowerBound.x,
            total.upperBound.y - total.lowerBound.y};
}
bool PhysicsWorld::OverlapPoint(ColliderId id, Vec2 p) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    if (!c) return false;
    b2CircleShape dot;
    dot.m_radius = 0;
    b2Transform xf(B(p), b2Rot(0));
    for (b2Fixture* f : c->fixtures)
        if (Impl::FixtureOverlaps(f, dot, xf)) return true;
    return false;
}
int PhysicsWorld::GetContacts(ColliderId id, std::span<ContactPoint> out) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? impl_->ContactsOf(impl_->bodies[c->body], id.index, out) : 0;
}
bool PhysicsWorld::IsTouching(ColliderId a, ColliderId b) const {
    const Impl::ColliderRec* ca = impl_->Collider(a);
    const Impl::ColliderRec* cb = impl_->Collider(b);
    if (!ca || !cb) return false;
    uint32_t idx = impl_->pairMap.Find(PairKey(ca->serial, cb->serial));
    return idx != kNone && impl_->pairs[idx].touching > 0;
}

// --- queries ----------------------------------------------------------------------------------------------

std::optional<RayHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                            bool hitTriggers) const {
    const Impl& m = *impl_;
    Vec2 d = direction.Normalized();
    if (d == Vec2{} || !(distance > 0)) return std::nullopt;
    distance = std::min(distance, kMaxCastDistance);
    m.CollectStartInside(origin, mask, hitTriggers);
    std::optional<RayHit> best;
    m.Ray(origin, d, distance, [&](b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) -> float {
        if (!m.Accepts(f, mask, hitTriggers) || m.StartedInside(f)) return -1.0f;
        best = m.MakeHit(f, L(p), L(n), fraction * distance, fraction);
        return fraction;
    });
    return best;
}

int PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                             std::vector<RayHit>& out, bool hitTriggers) const {
    const Impl& m = *impl_;
    out.clear();
    Vec2 d = direction.Normalized();
    if (d == Vec2{} || !(distance > 0)) return 0;
    distance = std::min(distance, kMaxCastDistance);
    m.CollectStartInside(origin, mask, hitTriggers);
    m.Ray(origin, d, distance, [&](b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) -> float {
        if (!m.Accepts(f, mask, hitTriggers) || m.StartedInside(f)) return -1.0f;
        RayHit h = m.MakeHit(f, L(p), L(n), fraction * distance, fraction);
        // A collider made of several pieces is reported once, at its nearest piece.
        auto same =
            std::find_if(out.begin(), out.end(), [&](const RayHit& o) { return o.collider == h.collider; });
        if (same == out.end())
            out.push_back(h);
        else if (h.distance < same->distance)
            *same = h;
        return 1.0f;
    });
    std::sort(out.begin(), out.end(),
              [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return static_cast<int>(out.size());
}

std::optional<RayHit> PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                               uint32_t mask, bool hitTriggers) const {
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.001f);
    return impl_->ShapeCastFirst(circle, b2Transform(B(origin), b2Rot(0)), direction, distance, mask,
                                 hitTriggers);
}

std::optional<RayHit> PhysicsWorld::BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction,
                                            float distance, uint32_t mask, bool hitTriggers) const {
    b2PolygonShape box;
    box.SetAsBox(std::max(std::abs(size.x) * 0.5f, 0.005f), std::max(std::abs(size.y) * 0.5f, 0.005f));
    box.m_radius = 0;  // a query box is exactly its size
    return impl_->ShapeCastFirst(box, b2Transform(B(origin), b2Rot(angle)), direction, distance, mask,
                                 hitTriggers);
}

ColliderId PhysicsWorld::OverlapPoint(Vec2 point, uint32_t mask, bool hitTriggers) const {
    b2CircleShape dot;
    dot.m_radius = 0;
    ColliderId found;
    impl_->OverlapShape(dot, b2Transform(B(point), b2Rot(0)), mask, hitTriggers, [&](uint32_t ci) {
        found = impl_->ColliderIdOf(ci);
        return false;
    });
    return found;
}
int PhysicsWorld::OverlapPointAll(Vec2 point, uint32_t mask, std::vector<ColliderId>& out,
                                  bool hitTriggers) const {
    out.clear();
    b2CircleShape dot;
    dot.m_radius = 0;
    return impl_->OverlapShape(dot, b2Transform(B(point), b2Rot(0)), mask, hitTriggers, [&](uint32_t ci) {
        out.push_back(impl_->ColliderIdOf(ci));
        return true;
    });
}
int PhysicsWorld::OverlapCircle(Vec2 center, float radius, uint32_t mask, std::vector<ColliderId>& out,
                                bool hitTriggers) const {
    out.clear();
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    return impl_->OverlapShape(circle, b2Transform(B(center), b2Rot(0)), mask, hitTriggers, [&](uint32_t ci) {
        out.push_back(impl_->ColliderIdOf(ci));
        return true;
    });
}
int PhysicsWorld::OverlapBox(Vec2 center, Vec2 size, float angle, uint32_t mask, std::vector<ColliderId>& out,
                             bool hitTriggers) const {
    out.clear();
    b2PolygonShape box;
    box.SetAsBox(std::max(std::abs(size.x) * 0.5f, 0.005f), std::max(std::abs(size.y) * 0.5f, 0.005f));
    box.m_radius = 0;
    return impl_->OverlapShape(box, b2Transform(B(center), b2Rot(angle)), mask, hitTriggers,
                               [&](uint32_t ci) {
                                   out.push_back(impl_->ColliderIdOf(ci));
                                   return true;
                               });
}
int PhysicsWorld::OverlapPolygon(std::span<const Vec2> polygon, uint32_t mask, std::vector<ColliderId>& out,
                                 bool hitTriggers) const {
    const Impl& m = *impl_;
    out.clear();
    m.queryPieces.clear();
    const_cast<Impl&>(m).builder.Decompose(polygon, 0, m.queryPieces);
    for (const ConvexPiece& p : m.queryPieces) {
        if (!ShapeBuilder::IsValidPiece(p)) continue;
        b2PolygonShape ps;
        b2Vec2 v[kMaxPieceVertices];
        for (int i = 0; i < p.count; ++i) v[i] = B(p.points[i]);
        ps.Set(v, p.count);
        ps.m_radius = 0;
        m.OverlapShape(ps, b2Transform(b2Vec2(0, 0), b2Rot(0)), mask, hitTriggers, [&](uint32_t ci) {
            ColliderId id = m.ColliderIdOf(ci);
            if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
            return true;
        });
    }
    return static_cast<int>(out.size());
}

// --- joints
// -------------------------------------------------------------------------------------------------

namespace {
template <typename Rec>
uint32_t TakeSlot(std::vector<Rec>& v, std::vector<uint32_t>& freeList) {
    if (freeList.empty()) {
        v.emplace_back();
        return static_cast<uint32_t>(v.size() - 1);
    }
    uint32_t i = freeList.back();
    freeList.pop_back();
    return i;
}
}  // namespace

JointId PhysicsWorld::CreateDistanceJoint(const DistanceJointDef& def) {
    Impl& m = *impl_;
    b2Body* b = m.Live(def.bodyB);
    b2Body* a = def.bodyA.IsNull() ? m.ground : m.Live(def.bodyA);
    if (!a || !b || a == b) return {};
    b2DistanceJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.localAnchorA = B(def.anchorA);
    jd.localAnchorB = B(def.anchorB);
    jd.collideConnected = def.collideConnected;
    float current = b2Distance(a->GetWorldPoint(jd.localAnchorA), b->GetWorldPoint(jd.localAnchorB));
    float length = def.distance >= 0 ? def.distance : current;
    length = std::max(length, b2_linearSlop);
    jd.length = length;
    jd.minLength = def.maxDistanceOnly ? b2_linearSlop : length;
    jd.maxLength = length;
    if (def.frequency > 0) {
        b2LinearStiffness(jd.stiffness, jd.damping, def.frequency, def.dampingRatio, a, b);
        if (!def.maxDistanceOnly) {
            jd.minLength = b2_linearSlop;
            jd.maxLength = FLT_MAX;
        }
    }
    uint32_t i = TakeSlot(m.joints, m.freeJoints);
    jd.userData.pointer = i;
    Impl::JointRec& r = m.joints[i];
    r.joint = m.world->CreateJoint(&jd);
    r.kind = Impl::JointKind::Distance;
    r.frequency = def.frequency;
    r.dampingRatio = def.dampingRatio;
    return {i, r.generation};
}

JointId PhysicsWorld::CreateHingeJoint(const HingeJointDef& def) {
    Impl& m = *impl_;
    b2Body* b = m.Live(def.bodyB);
    b2Body* a = def.bodyA.IsNull() ? m.ground : m.Live(def.bodyA);
    if (!a || !b || a == b) return {};
    b2RevoluteJointDef jd;
    jd.Initialize(a, b, B(def.worldAnchor));
    jd.collideConnected = def.collideConnected;
    jd.enableLimit = def.useLimits;
    jd.lowerAngle = std::min(def.lowerAngle, def.upperAngle);
    jd.upperAngle = std::max(def.lowerAngle, def.upperAngle);
    jd.enableMotor = def.useMotor;
    jd.motorSpeed = def.motorSpeed;
    jd.maxMotorTorque = def.maxMotorTorque;
    uint32_t i = TakeSlot(m.joints, m.freeJoints);
    jd.userData.pointer = i;
    Impl::JointRec& r = m.joints[i];
    r.joint = m.world->CreateJoint(&jd);
    r.kind = Impl::JointKind::Hinge;
    return {i, r.generation};
}

JointId PhysicsWorld::CreateTargetJoint(const TargetJointDef& def) {
    Impl& m = *impl_;
    b2Body* b = m.Live(def.body);
    if (!b) return {};
    // Box2D's mouse joint needs a body A (it stays still: the hidden ground) and a real
    // stiffness, or it does nothing at all.
    b2MouseJointDef jd;
    jd.bodyA = m.ground;
    jd.bodyB = b;
    jd.target = b->GetWorldPoint(B(def.anchor));  // fixes the anchor on the body
    jd.maxForce = std::max(def.maxForce, 0.0f);
    b2LinearStiffness(jd.stiffness, jd.damping, std::max(def.frequency, 0.001f), def.dampingRatio, m.ground,
                      b);
    uint32_t i = TakeSlot(m.joints, m.freeJoints);
    jd.userData.pointer = i;
    Impl::JointRec& r = m.joints[i];
    r.joint = m.world->CreateJoint(&jd);
    r.kind = Impl::JointKind::Target;
    r.frequency = std::max(def.frequency, 0.001f);
    r.dampingRatio = def.dampingRatio;
    m.targetJoints.push_back(i);
    static_cast<b2MouseJoint*>(r.joint)->SetTarget(B(def.target));
    return {i, r.generation};
}

void PhysicsWorld::DestroyJoint(JointId id) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r) return;
    b2Joint* j = r->joint;
    impl_->ReleaseJoint(id.index);
    impl_->world->DestroyJoint(j);
}
bool PhysicsWorld::IsValid(JointId j) const {
    return impl_->Joint(j) != nullptr;
}

void PhysicsWorld::SetTarget(JointId id, Vec2 target) {
    Impl::JointRec* r = impl_->Joint(id);
    if (r && r->kind == Impl::JointKind::Target) static_cast<b2MouseJoint*>(r->joint)->SetTarget(B(target));
}
Vec2 PhysicsWorld::GetTarget(JointId id) const {
    const Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Target) return {};
    return L(static_cast<b2MouseJoint*>(r->joint)->GetTarget());
}
void PhysicsWorld::SetTargetSpring(JointId id, float frequency, float dampingRatio, float maxForce) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Target) return;
    r->frequency = std::max(frequency, 0.001f);
    r->dampingRatio = dampingRatio;
    static_cast<b2MouseJoint*>(r->joint)->SetMaxForce(std::max(maxForce, 0.0f));
}
void PhysicsWorld::SetDistance(JointId id, float distance) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Distance) return;
    auto* dj = static_cast<b2DistanceJoint*>(r->joint);
    bool rope = dj->GetMinLength() < dj->GetMaxLength() && r->frequency <= 0;
    float len = dj->SetLength(distance);
    if (r->frequency <= 0) {
        dj->SetMaxLength(len);
        if (!rope) dj->SetMinLength(len);
    }
    dj->GetBodyB()->SetAwake(true);
}
float PhysicsWorld::GetDistance(JointId id) const {
    const Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Distance) return 0;
    return static_cast<b2DistanceJoint*>(r->joint)->GetLength();
}
void PhysicsWorld::SetMotor(JointId id, bool enabled, float speed, float maxTorque) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Hinge) return;
    auto* rj = static_cast<b2RevoluteJoint*>(r->joint);
    rj->EnableMotor(enabled);
    rj->SetMotorSpeed(speed);
    rj->SetMaxMotorTorque(maxTorque);
}
void PhysicsWorld::SetLimits(JointId id, bool enabled, float lower, float upper) {
    Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Hinge) return;
    auto* rj = static_cast<b2RevoluteJoint*>(r->joint);
    rj->EnableLimit(enabled);
    rj->SetLimits(std::min(lower, upper), std::max(lower, upper));
}
float PhysicsWorld::GetJointAngle(JointId id) const {
    const Impl::JointRec* r = impl_->Joint(id);
    if (!r || r->kind != Impl::JointKind::Hinge) return 0;
    return static_cast<b2RevoluteJoint*>(r->joint)->GetJointAngle();
}
Vec2 PhysicsWorld::GetReactionForce(JointId id, float invDt) const {
    const Impl::JointRec* r = impl_->Joint(id);
    return r ? L(r->joint->GetReactionForce(invDt)) : Vec2{};
}

}  // namespace lark
