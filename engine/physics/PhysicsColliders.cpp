/*
 * Turns collider descriptions into Box2D fixtures, and answers the calls that read or change a
 * collider afterwards. A box, polygon or line goes through BuildPieces into convex pieces, which
 * CreateFixtures hands to Box2D; circles, edges and chains skip the pieces and are read from the
 * shape itself. Changing the shape, pose or body follows one order: destroy the fixtures, alter
 * the record, rebuild the pieces, create fixtures. Posed and welded points pass through the shared
 * scratchPoints, so its contents last only until the next use. A call whose id finds no record
 * does nothing or returns a default.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"

namespace lark {

void PhysicsWorld::Impl::BuildPieces(ColliderRec& c) {
    // Circles, edges and chains leave this list empty, since CreateFixtures reads their shape
    // directly.
    c.pieces.clear();
    const ShapeDef& s = c.shape;
    // A shape given room for more points (a drawn line's) gets room for their pieces too, so
    // growing it later allocates nothing.
    c.pieces.reserve(s.points.capacity());
    const ShapePose& pose = c.pose;
    switch (s.kind) {
        case ShapeDef::Kind::Box: {
            ShapePose local{s.center, s.angle, {1, 1}};
            // The sign of a size is dropped, so a size of (2, -1) gives half extents of (1, 0.5).
            Vec2 h = {std::abs(s.size.x) * 0.5f, std::abs(s.size.y) * 0.5f};
            Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
            // The box's own centre and angle are applied before the collider's pose; swapping the
            // two would turn and scale it about the wrong point.
            for (Vec2& p : corners) p = pose.Apply(local.Apply(p));
            ConvexPiece piece;
            if (ShapeBuilder::Hull(corners, 4, piece)) {
                ShapeBuilder::Inset(piece, kPolygonSkin);
            } else {  // too small to stand as a polygon: the smallest sound square instead
                // The square sits on the posed centre with sides of 2k along the axes, so the
                // box's angle and size no longer matter here.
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
            // With an identity pose the points are read in place; otherwise they are copied, so
            // the stored shape keeps its unposed points.
            if (!pose.IsIdentity()) {
                scratchPoints.resize(s.points.size());
                for (size_t i = 0; i < s.points.size(); ++i) scratchPoints[i] = pose.Apply(s.points[i]);
                pts = scratchPoints;
            }
            if (s.kind == ShapeDef::Kind::Polygon) {
                builder.BuildPolygon(pts, c.pieces);
            } else {
                // A stroke has one width, so the larger axis scale decides it: width 0.1 under
                // scale (2, -3) becomes 0.3.
                float scale = std::max(std::abs(pose.scale.x), std::abs(pose.scale.y));
                builder.BuildStrip(pts, s.width * scale, c.pieces);
            }
            break;
        }
        default:
            break;
    }
}

// Appends to c.fixtures, so the old ones must be gone first and c.pieces must match the current
// shape and pose.
void PhysicsWorld::Impl::CreateFixtures(uint32_t colliderIndex) {
    ColliderRec& c = colliders[colliderIndex];
    // A disabled collider keeps its record and pieces but has no fixtures until SetEnabled calls
    // this again.
    if (!c.def.enabled || c.body == kNone) return;
    BodyRec& br = bodies[c.body];
    b2FixtureDef fd;
    fd.friction = c.def.friction;
    fd.restitution = c.def.bounciness;
    fd.density = 0;  // the mass is ours to compute, once, lazily (ApplyMass)
    fd.isSensor = c.def.isTrigger;
    // This index is the way back from a Box2D fixture to its collider record.
    fd.userData.pointer = colliderIndex;
    // CreateFixture clones the shape, so the callers can pass one that lives on the stack.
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
            // The floor keeps a circle scaled to nothing from losing all its size. Radius 0.5
            // under scale (2, -3) gives 1.5, while radius 0 gives 0.0025.
            cs.m_radius = std::max(std::abs(s.radius) * scale, 0.0025f);
            add(cs);
            break;
        }
        case ShapeDef::Kind::Edge:
        case ShapeDef::Kind::Chain: {
            // The path comes back in scratchPoints, which p below refers to, so the later reversal
            // shows through p as well.
            WeldedPath(c, s.kind == ShapeDef::Kind::Chain && s.loop);
            const std::vector<Vec2>& p = scratchPoints;
            if (s.kind == ShapeDef::Kind::Edge) {
                // Four points make three separate edges. Writing i + 1 < size also copes with an
                // empty path, where size - 1 would wrap around.
                for (size_t i = 0; i + 1 < p.size(); ++i) {
                    b2EdgeShape es;
                    es.SetTwoSided(B(p[i]), B(p[i + 1]));
                    add(es);
                }
                break;
            }
            // Box2D's chains are solid on the right; ours on the left: hand them reversed.
            bool mirrored = c.pose.scale.x * c.pose.scale.y < 0;
            // A pose that mirrors has already swapped left and right, so the order stays. Scale
            // (-1, 1) has product -1 and is left alone; (-1, -1) is a half turn with product 1 and
            // is reversed like an unscaled path.
            if (!mirrored) std::reverse(scratchPoints.begin(), scratchPoints.end());
            std::vector<b2Vec2> v(p.size());
            for (size_t i = 0; i < p.size(); ++i) v[i] = B(p[i]);
            b2ChainShape cs;
            // A loop that welding has cut to two points falls through to the open chain; with
            // fewer than two points there is no fixture at all.
            if (s.loop && v.size() >= 3) {
                cs.CreateLoop(v.data(), static_cast<int32>(v.size()));
            } else if (v.size() >= 2) {
                // An open chain still needs a neighbour beyond each end, so the end links are
                // extended straight on: from (0, 0) and (1, 0) the point before the start is (-1,
                // 0).
                b2Vec2 prev = v[0] + (v[0] - v[1]), next = v.back() + (v.back() - v[v.size() - 2]);
                cs.CreateChain(v.data(), static_cast<int32>(v.size()), prev, next);
            } else {
                break;
            }
            add(cs);
            break;
        }
    }
    // Only dynamic bodies have a mass to work out, so the others are not marked.
    if (br.body->GetType() == b2_dynamicBody) MarkMassDirty(c.body);
}

// Box2D weighs a polygon by its core only; the skin around it is solid too. Scaling the
// density keeps a thin stroke's mass at its drawn width.
float PhysicsWorld::Impl::SkinMassFactor(const b2Fixture* f) {
    // Circles and edges have no such skin to add, so their density is used as it is.
    if (f->GetType() != b2Shape::e_polygon) return 1;
    const auto* ps = static_cast<const b2PolygonShape*>(f->GetShape());
    float area = 0, perimeter = 0;
    for (int i = 0; i < ps->m_count; ++i) {
        const b2Vec2& a = ps->m_vertices[i];
        const b2Vec2& b = ps->m_vertices[(i + 1) % ps->m_count];
        // Summing signed triangles from the origin gives the area, positive because Box2D stores
        // its polygons counter-clockwise.
        area += 0.5f * b2Cross(a, b);
        perimeter += b2Distance(a, b);
    }
    float r = ps->m_radius;
    // The skin adds a strip of width r along each side and corner arcs that together make one full
    // circle. A 2 by 1 core with r = 0.1 goes from 2 to about 2.63, a factor of about 1.32. A core
    // without area gets 1, which avoids dividing by zero.
    return area > 0 ? (area + perimeter * r + b2_pi * r * r) / area : 1;
}

// The edge/chain path in body space, welded so no link is too short for Box2D.
void PhysicsWorld::Impl::WeldedPath(const ColliderRec& c, bool loop) {
    scratchPoints.clear();
    constexpr float kSq = kWeldDistance * kWeldDistance;
    for (Vec2 p : c.shape.points) {
        Vec2 q = c.pose.Apply(p);
        // A rejected point is left out and its neighbours are joined directly.
        if (!IsUsablePoint(q)) continue;
        // The distance is taken from the last point kept, not the last one read. With points at 0,
        // 0.6 and 1.2 weld distances, the second is dropped and the third stays.
        if (scratchPoints.empty() || (q - scratchPoints.back()).SqrLength() >= kSq)
            scratchPoints.push_back(q);
    }
    // A loop also has a link from last to first, so trailing points too near the start are removed
    // until that link is long enough or one point is left.
    if (loop)
        while (scratchPoints.size() > 1 && (scratchPoints.back() - scratchPoints.front()).SqrLength() < kSq)
            scratchPoints.pop_back();
}

// Must run while c.body still names the body that owns the fixtures, and before ReleaseCollider:
// Box2D reports the end of touching contacts from inside DestroyFixture, and PairOf then looks up
// the collider's serial.
void PhysicsWorld::Impl::DestroyFixtures(ColliderRec& c) {
    // Leaving here also avoids indexing bodies with kNone for a collider that has no fixtures.
    if (c.fixtures.empty()) return;
    b2Body* b = bodies[c.body].body;
    // Box2D recomputes mass after every destroyed fixture; with no density that is cheap.
    for (b2Fixture* f : c.fixtures) b->DestroyFixture(f);
    destroysSinceStep += static_cast<int>(c.fixtures.size());
    c.fixtures.clear();
    if (b->GetType() == b2_dynamicBody) MarkMassDirty(c.body);
    MaybeFlushBroadphase();
}

void PhysicsWorld::Impl::Rebuild(uint32_t colliderIndex) {
    DestroyFixtures(colliders[colliderIndex]);
    CreateFixtures(colliderIndex);
}

void PhysicsWorld::Impl::MaybeFlushBroadphase() {
    // Box2D cannot be stepped from inside its own step, so a locked world leaves the count
    // standing and a later destroy tries again.
    if (destroysSinceStep < kDestroysBeforeFlush || world->IsLocked()) return;
    // An empty step empties the broadphase buffer; its contact callbacks are kept
    // and reported after the next real step.
    world->Step(0, 0, 0);
    destroysSinceStep = 0;
}

// Returns a record to the free list. It only forgets the fixture pointers, so the fixtures must
// already be gone from Box2D, and taking the index off the body's list is left to the caller.
void PhysicsWorld::Impl::ReleaseCollider(uint32_t index) {
    ColliderRec& c = colliders[index];
    if (!ignored.empty())
        std::erase_if(ignored, [&](uint64_t k) {
            // Each key packs two serials into its upper and lower 32 bits; an entry goes if this
            // collider is on either side.
            return static_cast<uint32_t>(k >> 32) == c.serial || static_cast<uint32_t>(k) == c.serial;
        });
    c.alive = false;
    c.fixtures.clear();
    c.pieces.clear();
    // Clearing keeps the vector's memory, which the next collider in this slot can fill without
    // allocating.
    c.shape.points.clear();
    c.body = kNone;
    // Ids handed out so far carry the old generation, which tells them apart from the slot's next
    // user.
    ++c.generation;
    freeColliders.push_back(index);
}

void PhysicsWorld::Impl::RefilterCollider(const ColliderRec& c) {
    // Refilter only flags the contacts and touches the proxies; the filter itself runs again in
    // the next step.
    for (b2Fixture* f : c.fixtures) f->Refilter();
}

void PhysicsWorld::Impl::RefilterLayer(int a, int b) {
    for (const ColliderRec& c : colliders)
        if (c.alive && (c.def.layer == a || c.def.layer == b)) RefilterCollider(c);
}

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

template <class Shape>
ColliderId PhysicsWorld::Impl::NewCollider(BodyId body, const ColliderDef& def, Shape&& shape,
                                           const ShapePose& pose) {
    // The body is checked before a slot is taken, so a failed call leaves no half-made record.
    BodyRec* br = Body(body);
    if (!br) {
        Log::Warning("Physics: collider on a missing body");
        return {};
    }
    uint32_t index;
    if (freeColliders.empty()) {
        index = static_cast<uint32_t>(colliders.size());
        colliders.emplace_back();
    } else {
        index = freeColliders.back();
        freeColliders.pop_back();
    }
    // Taken only after emplace_back, which may move the records and leave an earlier reference
    // dangling.
    ColliderRec& c = colliders[index];
    c.alive = true;
    // Slots are reused but serials count on, so pair and ignore keys of a slot's former collider
    // do not match the new one.
    c.serial = nextSerial++;
    c.body = body.index;
    c.def = def;
    // The layer indexes layerMatrix in ShouldCollide, so it has to be in range: -1 becomes 0 here,
    // whereas SetLayer ignores such a value.
    c.def.layer = std::clamp(def.layer, 0, kLayerCount - 1);
    // A copy lands in the recycled record's room; a moved shape brings its own.
    c.shape = std::forward<Shape>(shape);
    c.pose = pose;
    br->colliders.push_back(index);
    BuildPieces(c);
    CreateFixtures(index);
    return {index, c.generation};
}

ColliderId PhysicsWorld::CreateCollider(BodyId body, const ColliderDef& def, const ShapeDef& shape,
                                        const ShapePose& pose) {
    return impl_->NewCollider(body, def, shape, pose);
}

ColliderId PhysicsWorld::CreateCollider(BodyId body, const ColliderDef& def, ShapeDef&& shape,
                                        const ShapePose& pose) {
    return impl_->NewCollider(body, def, std::move(shape), pose);
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& m = *impl_;
    Impl::ColliderRec* c = m.Collider(id);
    if (!c) return;
    // The order matters: the fixtures and the body's list both need c->body, which ReleaseCollider
    // resets.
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
    // Copying a vector does not carry over spare capacity, so it is reserved first; BuildPieces
    // sizes the pieces from it.
    c->shape.points.reserve(shape.points.capacity());
    c->shape = shape;
    impl_->BuildPieces(*c);
    impl_->CreateFixtures(id.index);
}
// Returns the record's own shape, not a copy, or one shared empty shape if the id finds nothing.
// Copy it if it must outlast later changes to the colliders.
const ShapeDef& PhysicsWorld::GetShape(ColliderId id) const {
    static const ShapeDef kNoShape;
    const Impl::ColliderRec* c = impl_->Collider(id);
    return c ? c->shape : kNoShape;
}
// The pieces are rebuilt from the unposed shape, so poses replace each other: scale 2 followed by
// scale 3 gives 3, not 6.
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
    // Both ids are checked before anything changes, so a bad body leaves the collider where it
    // was.
    if (!c || !m.Body(body)) return;
    // Comes before c->body is reassigned, because the fixtures have to be destroyed on the old
    // body.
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
    // A Box2D contact keeps the friction it mixed when it was created, so without this reset,
    // pairs already in contact would go on with the old value. The list covers the whole body,
    // other colliders included.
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
    // The fixtures keep their density of 0; the new value counts once the body's mass is next
    // computed.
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
    // The fixtures stay, as the filter reads the layer from the record.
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
    // The pieces were kept up to date while disabled, so the fixtures can be made without
    // BuildPieces.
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
    // Counts fixtures, not convex pieces: a circle or a chain is 1, an edge path of four points is
    // 3 and a disabled collider is 0.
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
            // The first box replaces the zeroed total; combining with it would stretch the bounds
            // to the origin.
            if (first)
                total = a;
            else
                total.Combine(a);
            first = false;
        }
    }
    // Box2D gives two corners, Rect takes a corner and a size: (1, 2) to (4, 3) becomes {1, 2, 3,
    // 1}.
    return {total.lowerBound.x, total.lowerBound.y, total.upperBound.x - total.lowerBound.x,
            total.upperBound.y - total.lowerBound.y};
}
bool PhysicsWorld::OverlapPoint(ColliderId id, Vec2 p) const {
    const Impl::ColliderRec* c = impl_->Collider(id);
    if (!c) return false;
    // The point is tested as a circle of radius zero placed at p.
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
    // Reads the count kept by BeginContact and EndContact, so a new overlap shows only once Box2D
    // has reported it. Trigger pairs count too.
    uint32_t idx = impl_->pairMap.Find(PairKey(ca->serial, cb->serial));
    return idx != kNone && impl_->pairs[idx].touching > 0;
}

}  // namespace lark
