/*
 * Answers ray casts, shape casts and overlap tests against the Box2D world. The broadphase
 * supplies fixtures whose boxes are near, Accepts filters them by layer and trigger flag, an exact
 * test decides, and the result is reported by collider. As one collider may own several fixtures,
 * the queries that list results merge its pieces into one entry. Casts leave out colliders they
 * start inside. The methods are const but share scratch lists and a stamp in Impl, so two queries
 * on one world must not run at once, nor may a ray filter start another query.
 */
#include "engine/physics/PhysicsWorldImpl.h"

namespace lark {

// The mask holds one bit per layer: layer 3 passes with mask 8, since 8 >> 3 leaves the lowest bit
// set. Layers must stay below 32, the width of the mask.
bool PhysicsWorld::Impl::Accepts(const b2Fixture* f, uint32_t mask, bool hitTriggers) const {
    const ColliderRec& c = colliders[FixtureColliderIndex(f)];
    if (((mask >> c.def.layer) & 1u) == 0) return false;
    return hitTriggers || !c.def.isTrigger;
}

// The callback returns true to go on and false to stop. Box2D compares enlarged boxes, so a
// reported fixture may not really touch the area, and one with several children can be reported
// more than once.
template <typename F>
void PhysicsWorld::Impl::QueryBox(const b2AABB& box, F&& fn) const {
    struct Cb : b2QueryCallback {
        F* fn;
        bool ReportFixture(b2Fixture* f) override { return (*fn)(f); }
    } cb;
    cb.fn = &fn;
    world->QueryAABB(&cb, box);
}

// Does the fixture (all of its children) overlap `shape` placed at `xf`?
bool PhysicsWorld::Impl::FixtureOverlaps(const b2Fixture* f, const b2Shape& shape, const b2Transform& xf) {
    const b2Shape* fs = f->GetShape();
    const b2Transform& bx = f->GetBody()->GetTransform();
    // The skins of both shapes count here. Only child 0 of the query shape is tested, so it has to
    // be a shape with a single child.
    for (int32 i = 0; i < fs->GetChildCount(); ++i)
        if (b2TestOverlap(&shape, 0, fs, i, xf, bx)) return true;
    return false;
}

// Colliders that contain `p` (skin included): casts from inside ignore them.
void PhysicsWorld::Impl::CollectStartInside(Vec2 p, uint32_t mask, bool hitTriggers) const {
    startInside.clear();
    b2CircleShape dot;
    dot.m_radius = 0;
    b2Transform xf(B(p), b2Rot(0));
    // The box gets a small margin because a bare point has no extent; the exact test below still
    // decides.
    b2AABB box{B(p) - b2Vec2(0.02f, 0.02f), B(p) + b2Vec2(0.02f, 0.02f)};
    QueryBox(box, [&](b2Fixture* f) {
        if (Accepts(f, mask, hitTriggers) && FixtureOverlaps(f, dot, xf)) {
            uint32_t ci = FixtureColliderIndex(f);
            // Several pieces of one collider may hold the point, but its index is needed only
            // once.
            if (std::find(startInside.begin(), startInside.end(), ci) == startInside.end())
                startInside.push_back(ci);
        }
        return true;
    });
}

// Compares collider indices, not fixtures, so touching one piece rules out the others too. The
// answer belongs to whichever cast filled the list last.
bool PhysicsWorld::Impl::StartedInside(const b2Fixture* f) const {
    return std::find(startInside.begin(), startInside.end(), FixtureColliderIndex(f)) != startInside.end();
}

RayHit PhysicsWorld::Impl::MakeHit(const b2Fixture* f, Vec2 point, Vec2 normal, float distance,
                                   float fraction) const {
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
template <typename A, typename F>
void PhysicsWorld::Impl::Ray(Vec2 origin, Vec2 dir, float distance, A&& accept, F&& fn) const {
    const b2BroadPhase& bp = world->GetContactManager().m_broadPhase;
    struct Cb {
        const b2BroadPhase* bp;
        // When the caller passes a named lambda, A is deduced as a reference, and a pointer to a
        // reference is not allowed.
        std::remove_reference_t<A>* accept;
        std::remove_reference_t<F>* fn;
        // The returned value steers the tree walk: a positive fraction clips the ray there, 0 ends
        // the cast, and a negative value skips the hit without clipping. Returning maxFraction
        // therefore leaves the ray as it was.
        float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
            if (!(*accept)(proxy->fixture)) return input.maxFraction;
            b2RayCastOutput out;
            if (!RayFixture(proxy->fixture, proxy->childIndex, input, out)) return input.maxFraction;
            b2Vec2 point = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
            return (*fn)(proxy->fixture, point, out.normal, out.fraction);
        }
    } cb{&bp, &accept, &fn};
    b2RayCastInput in;
    in.p1 = B(origin);
    // dir must have length 1 for the fractions to scale to world distance. The segment must not be
    // empty either, as Box2D asserts on a ray of no length; callers reject such input first.
    in.p2 = B(origin + dir * distance);
    in.maxFraction = 1;
    bp.RayCast(&cb, in);
}

// Expects a ray that starts outside the fixture. From within a polygon it could still meet a
// corner circle from the inner side, so the callers drop colliders that hold the start beforehand.
bool PhysicsWorld::Impl::RayFixture(b2Fixture* f, int32 child, const b2RayCastInput& in,
                                    b2RayCastOutput& out) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    if (f->GetType() != b2Shape::e_polygon) return f->GetShape()->RayCast(&out, in, xf, child);
    const auto* ps = static_cast<const b2PolygonShape*>(f->GetShape());
    const float r = ps->m_radius;
    // The ray is moved into the body's space rather than the polygon into the world. Rotation and
    // translation keep lengths, so the fraction found here also holds for the world ray.
    b2Vec2 p = b2MulT(xf, in.p1);
    b2Vec2 d = b2MulT(xf.q, in.p2 - in.p1);
    // Holds the nearest fraction so far. Starting it at the caller's limit rejects hits beyond an
    // already clipped ray.
    float best = in.maxFraction;
    b2Vec2 bestNormal(0, 0);
    bool hit = false;
    for (int32 i = 0; i < ps->m_count; ++i) {
        const b2Vec2& n = ps->m_normals[i];
        float denom = b2Dot(n, d);
        if (denom < 0) {  // the edge pushed out by the skin, faced from outside
            b2Vec2 a = ps->m_vertices[i] + r * n;
            b2Vec2 b = ps->m_vertices[(i + 1) % ps->m_count] + r * n;
            // Fraction at which the ray reaches the edge's line. With normal (0, 1), a vertex at y
            // = 1 and r = 0.01, a ray from y = 5 moving by -10 gives (1.01 - 5) / -10 = 0.399.
            float t = b2Dot(n, a - p) / denom;
            if (t >= 0 && t <= best) {
                b2Vec2 q = p + t * d;
                b2Vec2 e = b - a;
                // Projects the crossing onto the edge. Outside 0 to the edge's squared length it
                // lies past an end, where the corner circles take over.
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
        // Solves for the ray meeting a circle of radius r around the vertex. With the centre 5
        // ahead, r = 1 and d of length 10: dd = 100, md = -50, c = 24, disc = 100, so t = (50 -
        // 10) / 100 = 0.4, which is 4 units along.
        float dd = b2Dot(d, d), md = b2Dot(m, d), c = b2Dot(m, m) - r * r;
        float disc = md * md - dd * c;
        // c > 0 means the start is outside the circle, so the smaller root is the way in. dd > 0
        // guards the division, and a negative disc means the ray passes by.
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
    // A normal is a direction, so it is rotated back but not translated.
    out.normal = b2Mul(xf.q, bestNormal);
    return true;
}

// Sweeps a shape without turning it and returns the nearest hit. It works in two passes: first
// gather all candidates and note the colliders touched at the start, then cast. Casting during the
// box query would be too early, because a later piece can still show that its collider was
// touched.
std::optional<RayHit> PhysicsWorld::Impl::ShapeCastFirst(const b2Shape& shape, b2Transform start, Vec2 dir,
                                                         float distance, uint32_t mask,
                                                         bool hitTriggers) const {
    Vec2 d = dir.Normalized();
    if (d == Vec2{}) return std::nullopt;
    distance = std::clamp(distance, 0.0f, kMaxCastDistance);
    b2Vec2 translation = B(d * distance);
    b2AABB a0, a1, sweep;
    shape.ComputeAABB(&a0, start, 0);
    b2Transform end(start.p + translation, start.q);
    shape.ComputeAABB(&a1, end, 0);
    // The shape only translates, so the box around its start and end covers the whole path. A
    // diagonal sweep also catches much that is off the path; the exact cast discards it.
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
            // A stands still and B moves, so lambda is the share of B's translation travelled:
            // 0.25 of a distance of 8 is a hit at 2.
            in.proxyA.Set(fs, i);
            in.proxyB = castProxy;
            in.transformA = f->GetBody()->GetTransform();
            in.transformB = start;
            in.translationB = translation;
            b2ShapeCastOutput out;
            if (!b2ShapeCast(&out, &in)) continue;
            float dist = out.lambda * distance;
            // On a tie the first hit stays. This also drops the repeats from a fixture that the
            // box query listed more than once.
            if (best && dist >= best->distance) continue;
            Vec2 n = L(out.normal);
            // The reported normal has to face the incoming shape. Moving along (1, 0), a normal of
            // (1, 0) becomes (-1, 0).
            if (Vec2::Dot(n, d) > 0) n = -n;
            best = MakeHit(f, L(out.point), n, dist, out.lambda);
        }
    }
    return best;
}

// Calls emit once for each overlapping collider, however many of its pieces overlap, and stops
// early if emit returns false. The count includes the collider on which it stopped.
template <typename Out>
int PhysicsWorld::Impl::OverlapShape(const b2Shape& shape, const b2Transform& xf, uint32_t mask,
                                     bool hitTriggers, Out&& emit) const {
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    // A fresh number for this query: a collider carrying it has been reported already. This avoids
    // both clearing marks between queries and searching a list.
    uint32_t stamp = ++queryStamp;
    int found = 0;
    QueryBox(box, [&](b2Fixture* f) {
        const ColliderRec& c = colliders[FixtureColliderIndex(f)];
        if (c.queryStamp == stamp || !Accepts(f, mask, hitTriggers)) return true;
        if (!FixtureOverlaps(f, shape, xf)) return true;
        // Stamped only after a real overlap, so a collider whose first piece misses still has its
        // other pieces tested.
        c.queryStamp = stamp;
        ++found;
        return emit(FixtureColliderIndex(f));
    });
    return found;
}

std::optional<RayHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                            bool hitTriggers) const {
    return Raycast(origin, direction, distance, mask, hitTriggers, RayFilter{});
}

std::optional<RayHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                            bool hitTriggers, RayFilter filter) const {
    const Impl& m = *impl_;
    Vec2 d = direction.Normalized();
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (d == Vec2{} || !(distance > 0)) return std::nullopt;
    distance = std::min(distance, kMaxCastDistance);
    m.CollectStartInside(origin, mask, hitTriggers);
    std::optional<RayHit> best;
    // Each hit kept clips the ray, so only what lies nearer is looked at from then on.
    m.Ray(
        origin, d, distance,
        [&](const b2Fixture* f) { return m.Accepts(f, mask, hitTriggers) && !m.StartedInside(f); },
        [&](b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) -> float {
            RayHit hit = m.MakeHit(f, L(p), L(n), fraction * distance, fraction);
            // A rejected hit must not clip the ray, or colliders behind it would be lost; -1 makes
            // the walk pass over it.
            if (filter.keep && !filter.keep(filter.context, hit)) return -1.0f;
            best = hit;
            return fraction;
        });
    return best;
}

namespace {
// Does the part of p1 -> p2 up to maxFraction cross the box (grown a little, so rounding never
// hides a piece the exact cast would hit)?
bool SegmentMeetsBox(b2Vec2 p1, b2Vec2 p2, float maxFraction, const b2AABB& box) {
    constexpr float kGrow = 0.005f;
    const b2Vec2 d = p2 - p1;
    // The part of the ray inside the box, narrowed one axis at a time; an empty range means a
    // miss. From (0, 0) to (10, 0), a box over x 4 to 6 gives about 0.4 to 0.6, so a ray already
    // clipped at 0.3 skips it.
    float t0 = 0, t1 = maxFraction;
    for (int axis = 0; axis < 2; ++axis) {
        const float from = axis ? p1.y : p1.x, along = axis ? d.y : d.x;
        const float lo = (axis ? box.lowerBound.y : box.lowerBound.x) - kGrow;
        const float hi = (axis ? box.upperBound.y : box.upperBound.x) + kGrow;
        // The ray hardly moves on this axis, so dividing would blow up. It is either between the
        // two sides all the way or never.
        if (std::abs(along) < 1e-12f) {
            if (from < lo || from > hi) return false;
            continue;
        }
        float ta = (lo - from) / along, tb = (hi - from) / along;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

// Casts many rays with one direction and length, sharing a single broadphase query. out[i] answers
// origins[i], and a ray without a hit leaves a default RayHit there. If the spans differ in size,
// the surplus of the longer one is left alone.
void PhysicsWorld::RaycastParallel(std::span<const Vec2> origins, Vec2 direction, float distance,
                                   uint32_t mask, bool hitTriggers, RayFilter filter,
                                   std::span<RayHit> out) const {
    const Impl& m = *impl_;
    const size_t count = std::min(origins.size(), out.size());
    // Done before the early return, so that unusable input does not leave results of an earlier
    // call behind.
    for (size_t i = 0; i < count; ++i) out[i] = RayHit{};
    const Vec2 d = direction.Normalized();
    if (count == 0 || d == Vec2{} || !(distance > 0)) return;
    distance = std::min(distance, kMaxCastDistance);
    // Every piece near any of the rays, with its box; each ray then looks only at those.
    constexpr float kStartBox = 0.02f;  // as far as a single cast looks for colliders holding its start
    b2AABB all;
    // Grown from a real ray start, because a box begun at (0, 0) would needlessly stretch to the
    // world origin. count is known to be above 0 here.
    all.lowerBound = all.upperBound = B(origins[0]);
    for (size_t i = 0; i < count; ++i)
        for (Vec2 p : {origins[i], origins[i] + d * distance}) {
            all.lowerBound = b2Min(all.lowerBound, B(p));
            all.upperBound = b2Max(all.upperBound, B(p));
        }
    all.lowerBound -= b2Vec2(kStartBox, kStartBox);
    all.upperBound += b2Vec2(kStartBox, kStartBox);
    const b2BroadPhase& bp = m.world->GetContactManager().m_broadPhase;
    struct Collect {
        const Impl* m;
        const b2BroadPhase* bp;
        uint32_t mask;
        bool hitTriggers;
        bool QueryCallback(int32 proxyId) {
            // Candidates are kept per child with its own box, not per fixture, so a ray can skip
            // single children of a long chain.
            auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
            if (m->Accepts(proxy->fixture, mask, hitTriggers))
                m->rayCandidates.push_back({proxy->fixture, proxy->childIndex, proxy->aabb});
            return true;
        }
    } collect{&m, &bp, mask, hitTriggers};
    m.rayCandidates.clear();
    bp.Query(&collect, all);

    b2CircleShape dot;
    dot.m_radius = 0;
    for (size_t i = 0; i < count; ++i) {
        const b2Vec2 p1 = B(origins[i]), p2 = B(origins[i] + d * distance);
        // Colliders that hold the start are left out, as a single cast leaves them out.
        m.startInside.clear();
        const b2Transform at(p1, b2Rot(0));
        for (const Impl::RayCandidate& c : m.rayCandidates) {
            // A cheap box check spares most candidates the exact overlap test.
            if (p1.x < c.box.lowerBound.x - kStartBox || p1.x > c.box.upperBound.x + kStartBox ||
                p1.y < c.box.lowerBound.y - kStartBox || p1.y > c.box.upperBound.y + kStartBox)
                continue;
            if (!Impl::FixtureOverlaps(c.fixture, dot, at)) continue;
            const uint32_t ci = m.FixtureColliderIndex(c.fixture);
            if (std::find(m.startInside.begin(), m.startInside.end(), ci) == m.startInside.end())
                m.startInside.push_back(ci);
        }
        float best = 1;
        for (const Impl::RayCandidate& c : m.rayCandidates) {
            // best shrinks with each hit kept, so the box test and the exact cast both ignore
            // whatever lies beyond it.
            if (!SegmentMeetsBox(p1, p2, best, c.box) || m.StartedInside(c.fixture)) continue;
            const b2RayCastInput in{p1, p2, best};
            b2RayCastOutput hit;
            if (!Impl::RayFixture(c.fixture, c.child, in, hit)) continue;
            const b2Vec2 point = (1.0f - hit.fraction) * p1 + hit.fraction * p2;
            const RayHit h =
                m.MakeHit(c.fixture, L(point), L(hit.normal), hit.fraction * distance, hit.fraction);
            // best stays unchanged for a rejected hit, so candidates behind it can still be found.
            if (filter.keep && !filter.keep(filter.context, h)) continue;
            best = hit.fraction;
            // Overwriting is right without comparing: the cast was limited to best, so this hit is
            // no farther than the last.
            out[i] = h;
        }
    }
}

int PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                             std::vector<RayHit>& out, bool hitTriggers) const {
    const Impl& m = *impl_;
    out.clear();
    Vec2 d = direction.Normalized();
    if (d == Vec2{} || !(distance > 0)) return 0;
    distance = std::min(distance, kMaxCastDistance);
    m.CollectStartInside(origin, mask, hitTriggers);
    // Both conditions are checked before the exact cast, so ignored colliders never reach the hit
    // callback.
    auto accept = [&](const b2Fixture* f) { return m.Accepts(f, mask, hitTriggers) && !m.StartedInside(f); };
    m.Ray(origin, d, distance, accept,
          [&](b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) -> float {
              RayHit h = m.MakeHit(f, L(p), L(n), fraction * distance, fraction);
              // A collider made of several pieces is reported once, at its nearest piece.
              auto same = std::find_if(out.begin(), out.end(),
                                       [&](const RayHit& o) { return o.collider == h.collider; });
              // The tree is not walked in order of distance, so a later piece of the same collider
              // may be the nearer one.
              if (same == out.end())
                  out.push_back(h);
              else if (h.distance < same->distance)
                  *same = h;
              // Returns the full length so that a hit never clips the ray, as colliders farther on
              // are wanted too.
              return 1.0f;
          });
    std::sort(out.begin(), out.end(),
              [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return static_cast<int>(out.size());
}

std::optional<RayHit> PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                               uint32_t mask, bool hitTriggers) const {
    b2CircleShape circle;
    // Zero and negative radii become a tiny circle instead of failing.
    circle.m_radius = std::max(radius, 0.001f);
    return impl_->ShapeCastFirst(circle, b2Transform(B(origin), b2Rot(0)), direction, distance, mask,
                                 hitTriggers);
}

std::optional<RayHit> PhysicsWorld::BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction,
                                            float distance, uint32_t mask, bool hitTriggers) const {
    b2PolygonShape box;
    // SetAsBox takes half sizes, so (2, 1) becomes 1 and 0.5. Negative sizes count by their
    // magnitude, and the floor keeps a flat box from turning into a degenerate polygon.
    box.SetAsBox(std::max(std::abs(size.x) * 0.5f, 0.005f), std::max(std::abs(size.y) * 0.5f, 0.005f));
    box.m_radius = 0;  // a query box is exactly its size
    return impl_->ShapeCastFirst(box, b2Transform(B(origin), b2Rot(angle)), direction, distance, mask,
                                 hitTriggers);
}

namespace {
// Whether a cast of `shape` from `xf` starts too close to the fixture to move at all: Box2D's
// cast reports nothing within this distance of the cores, so such a collider counts as one the
// cast starts inside. Both shapes' skins are solid, and a collider that merely rests in the
// other's skin still counts as met.
bool CoresMeet(const b2Fixture* f, const b2Shape& shape, const b2Transform& xf) {
    const b2Shape* fs = f->GetShape();
    // Mirrors how Box2D's shape cast sets its target distance and tolerance. With its default skin
    // of 0.01 and slop of 0.005, two polygons give radius 0.02 and reach 0.01 + 0.0025 = 0.0125.
    const float radius =
        std::max(fs->m_radius, b2_polygonRadius) + std::max(shape.m_radius, b2_polygonRadius);
    const float reach = std::max(b2_polygonRadius, radius - b2_polygonRadius) + 0.5f * b2_linearSlop;
    for (int32 i = 0; i < fs->GetChildCount(); ++i) {
        b2DistanceInput in;
        in.proxyA.Set(fs, i);
        in.proxyB.Set(&shape, 0);
        in.transformA = f->GetBody()->GetTransform();
        in.transformB = xf;
        // Measures between the cores, because reach already accounts for the skins.
        in.useRadii = false;
        b2SimplexCache cache;
        // Box2D reads the cache as a starting guess, so it has to be marked empty before the first
        // call.
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        if (out.distance <= reach) return true;
    }
    return false;
}
}  // namespace

// Sweeps a collider's own shapes from where they are and fills out with the nearest hit per
// collider, sorted by distance. The result cannot exceed the size of out. The pieces are cast one
// after another, but they all write to the same n entries.
int PhysicsWorld::ColliderCast(ColliderId id, Vec2 direction, float distance, uint32_t mask,
                               std::span<RayHit> out, bool hitTriggers) const {
    const Impl& m = *impl_;
    const Impl::ColliderRec* self = m.Collider(id);
    Vec2 d = direction.Normalized();
    if (!self || out.empty() || d == Vec2{} || !(distance > 0)) return 0;
    distance = std::min(distance, kMaxCastDistance);
    const b2Vec2 translation = B(d * distance);
    int n = 0;
    for (const b2Fixture* piece : self->fixtures) {
        const b2Body* own = piece->GetBody();
        const b2Shape& shape = *piece->GetShape();
        const b2Transform& start = own->GetTransform();
        b2AABB a0, a1, sweep;
        shape.ComputeAABB(&a0, start, 0);
        shape.ComputeAABB(&a1, b2Transform(start.p + translation, start.q), 0);
        sweep.Combine(a0, a1);
        // Each piece has its own sweep and start position, so both lists are refilled for it.
        m.castCandidates.clear();
        m.startInside.clear();
        m.QueryBox(sweep, [&](b2Fixture* f) {
            // Leaves out the whole body, not just this collider, since everything attached to it
            // would move along.
            if (f->GetBody() == own || !m.Accepts(f, mask, hitTriggers)) return true;
            m.castCandidates.push_back(f);
            if (CoresMeet(f, shape, start)) m.startInside.push_back(m.FixtureColliderIndex(f));
            return true;
        });
        b2DistanceProxy castProxy;
        castProxy.Set(&shape, 0);
        for (b2Fixture* f : m.castCandidates) {
            if (m.StartedInside(f)) continue;
            const b2Shape* fs = f->GetShape();
            for (int32 i = 0; i < fs->GetChildCount(); ++i) {
                b2ShapeCastInput in;
                in.proxyA.Set(fs, i);
                in.proxyB = castProxy;
                in.transformA = f->GetBody()->GetTransform();
                in.transformB = start;
                in.translationB = translation;
                b2ShapeCastOutput cast;
                if (!b2ShapeCast(&cast, &in)) continue;
                Vec2 normal = L(cast.normal);
                if (Vec2::Dot(normal, d) > 0) normal = -normal;
                const RayHit h = m.MakeHit(f, L(cast.point), normal, cast.lambda * distance, cast.lambda);
                // One entry per collider, at its nearest piece; when full, a nearer hit replaces
                // the farthest.
                RayHit* slot = nullptr;
                // Looks among the entries filled so far, including those left by earlier pieces of
                // the moving collider.
                for (int k = 0; k < n && !slot; ++k)
                    if (out[static_cast<size_t>(k)].collider == h.collider)
                        slot = &out[static_cast<size_t>(k)];
                if (!slot && n < static_cast<int>(out.size())) {
                    slot = &out[static_cast<size_t>(n++)];
                    *slot = h;
                    continue;
                }
                // Here out is full and the collider is new to it, so the farthest entry is the one
                // at stake. With 2, 5 and 7 stored, a hit at 4 replaces 7, while one at 9 changes
                // nothing.
                if (!slot)
                    slot = &*std::max_element(
                        out.begin(), out.begin() + n,
                        [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
                if (h.distance < slot->distance) *slot = h;
            }
        }
    }
    // Entries are appended and replaced in place, so they are in no useful order until now.
    std::sort(out.begin(), out.begin() + n,
              [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return n;
}

ColliderId PhysicsWorld::OverlapPoint(Vec2 point, uint32_t mask, bool hitTriggers) const {
    b2CircleShape dot;
    dot.m_radius = 0;
    ColliderId found;
    impl_->OverlapShape(dot, b2Transform(B(point), b2Rot(0)), mask, hitTriggers, [&](uint32_t ci) {
        found = impl_->ColliderIdOf(ci);
        // Stops at the first match. With several colliders at the point, the broadphase order
        // decides which one is returned; with none, the id stays at its default.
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
    // Unlike the circle cast, a radius of 0 is kept and acts as a point test.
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
    // Drops the skin Box2D gives polygons, so that the area tested is not larger than requested.
    box.m_radius = 0;
    return impl_->OverlapShape(box, b2Transform(B(center), b2Rot(angle)), mask, hitTriggers,
                               [&](uint32_t ci) {
                                   out.push_back(impl_->ColliderIdOf(ci));
                                   return true;
                               });
}
// Box2D polygons are convex with a limited number of vertices, so the outline is split into convex
// pieces that are tested in turn. Pieces that fail the validity check are left out.
int PhysicsWorld::OverlapPolygon(std::span<const Vec2> polygon, uint32_t mask, std::vector<ColliderId>& out,
                                 bool hitTriggers) const {
    const Impl& m = *impl_;
    out.clear();
    m.queryPieces.clear();
    // The builder needs non-const access although this query is const, so its state is shared like
    // the other scratch data.
    const_cast<Impl&>(m).builder.Decompose(polygon, 0, m.queryPieces);
    for (const ConvexPiece& p : m.queryPieces) {
        if (!ShapeBuilder::IsValidPiece(p)) continue;
        b2PolygonShape ps;
        b2Vec2 v[kMaxPieceVertices];
        for (int i = 0; i < p.count; ++i) v[i] = B(p.points[i]);
        ps.Set(v, p.count);
        ps.m_radius = 0;
        // The points are already in world space, hence the identity transform.
        m.OverlapShape(ps, b2Transform(b2Vec2(0, 0), b2Rot(0)), mask, hitTriggers, [&](uint32_t ci) {
            ColliderId id = m.ColliderIdOf(ci);
            // Each OverlapShape call takes a new stamp, which removes duplicates within one piece
            // only. A collider lying across two pieces is emitted twice and has to be caught here.
            if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
            return true;
        });
    }
    // Adding up the counts returned per piece would count such a collider twice, so the list's
    // size is used.
    return static_cast<int>(out.size());
}

}  // namespace lark
