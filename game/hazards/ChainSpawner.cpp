/*
 * Builds a hinged chain along a line of points. LinkEnds cuts the line into link-sized spans,
 * SpawnLink puts a copy of the template on each and hinges it to the one before, and Build ties
 * the end joint to the last link. The chain then rests with its bodies out of the simulation until
 * SetActive(true). links, linkPositions and linkRotations share their indices, and Init uses the
 * recorded poses to put the same links back rather than spawn new ones.
 */
#include "game/hazards/ChainSpawner.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Components2D.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelHooks.h"
#include "game/levelart/SketchSprite.h"

namespace Larkmoor {

void ChainLink::Fields(lark::FieldVisitor& _v) {
    _v.Ref("hingeJoint", hingeJoint);
    _v.Ref("sprite", sprite);
}

void ChainSpawner::Fields(lark::FieldVisitor& _v) {
    _v.Field("linkPrefab", linkPrefab);
    _v.Ref("startAnchoredObject", startAnchoredObject);
    _v.Ref("endAnchoredObject", endAnchoredObject);
    _v.Field("verts", verts);
}

namespace {

// The world length of a link's sprite along its x axis.
float SpriteWidth(const lark::GameObject& _link) {
    const auto* link = _link.GetComponent<ChainLink>();
    const lark::RendererComponent* sprite = link ? link->sprite : nullptr;
    if (!sprite) sprite = _link.GetComponentInChildren<lark::RendererComponent>(true);
    float width = 0;
    if (const auto* sketch = dynamic_cast<const SketchSprite*>(sprite))
        width = sketch->size.x;
    else if (const auto* plain = dynamic_cast<const lark::SpriteRenderer*>(sprite))
        width = plain->size.x;
    if (!sprite) return 0;
    // A mirrored sprite has a negative scale but still a positive length: size 0.5 at scale -2
    // gives 1.
    return width * std::fabs(sprite->transform().lossyScale().x);
}

lark::Vec2 Along(lark::Vec2 _from, lark::Vec2 _to, float _distance) {
    return _from + (_to - _from).Normalized() * _distance;
}

}  // namespace

// Walks the line with s as the distance covered on segment i. A pass either adds a full link on
// that segment or bridges the corner to the next. For points (0,0) and (5,0) with width 2, the
// links run from 0 to 2 and 2 to 4, and the last 1 stays bare because no full link fits.
std::vector<std::pair<lark::Vec2, lark::Vec2>> ChainSpawner::LinkEnds(const std::vector<lark::Vec2>& _verts,
                                                                      float _w) {
    std::vector<std::pair<lark::Vec2, lark::Vec2>> ends;
    // A width of 0 would never move s forward, and the loop below would not end.
    if (_w <= 0 || _verts.size() < 2) return ends;
    const size_t last = _verts.size() - 2;
    size_t i = 0;
    float s = 0;
    float length = lark::Vec2::Distance(_verts[0], _verts[1]);
    while (i < _verts.size() - 1) {
        const lark::Vec2 p = Along(_verts[i], _verts[i + 1], s);
        if (s + _w <= length) {
            ends.emplace_back(p, Along(_verts[i], _verts[i + 1], s + _w));
            s += _w;
            continue;
        }
        if (i == last) break;
        // Bridge the corner: the point of the next segment w away from p.
        const lark::Vec2 corner = _verts[i + 1];
        const float next = lark::Vec2::Distance(corner, _verts[i + 2]);
        const lark::Vec2 u = (_verts[i + 2] - corner).Normalized();
        const lark::Vec2 c = corner - p;
        const float cu = lark::Vec2::Dot(c, u);
        // Solves |c + u * x| = w for the distance x past the corner, taking the larger root. With
        // points (0,0), (5,0), (5,5) and width 2, p is (4,0), c is (1,0) and cu is 0, so disc is 3
        // and x about 1.73. The link then ends at (5, 1.73), which is 2 away from p.
        const float disc = cu * cu - c.SqrLength() + _w * _w;
        // The clamp keeps the end on the next segment; if that segment is too short to reach, the
        // link ends at its far point and spans less than w.
        const float x = std::clamp(-cu + std::sqrt(std::max(disc, 0.0f)), 0.0f, next);
        ends.emplace_back(p, corner + u * x);
        ++i;
        // The next link starts where this one ended, x along the new segment.
        s = x;
        length = next;
    }
    return ends;
}

void ChainSpawner::Awake() {
    Build();
}

void ChainSpawner::Build() {
    if (built) return;
    // Set before the work, so later calls neither spawn the links twice nor retry a build that
    // failed.
    built = true;
    const lark::GameObject* tmpl = FindLevelTemplate(linkPrefab);
    if (!tmpl) {
        lark::Log::Warning("Chain [" + gameObject()->name + "] has no link template ('" + linkPrefab + "')");
        return;
    }
    spriteWidth = SpriteWidth(*tmpl);
    if (spriteWidth <= 0) {
        lark::Log::Warning("Chain [" + gameObject()->name + "]: its link has no width");
        return;
    }
    for (const auto& [start, end] : LinkEnds(verts, spriteWidth)) SpawnLink(*tmpl, start, end);
    if (endAnchoredObject && !links.empty())
        if (auto* body = links.back()->GetComponent<lark::Rigidbody2D>()) {
            // Pinned where the joint's own anchor lies now, in the last link's space (the
            // joint may be asleep on an inactive object, which works nothing out itself).
            const lark::Vec2 a = endAnchoredObject->anchor;
            const lark::Vec3 world = endAnchoredObject->transform().TransformPoint({a.x, a.y, 0});
            endAnchoredObject->connectedAnchor = links.back()->transform().InverseTransformPoint(world).xy();
            // Turned off before the body is connected, so the anchor just worked out is kept.
            endAnchoredObject->autoConfigureConnectedAnchor = false;
            endAnchoredObject->SetConnectedBody(body);
        }
    // Comes last because it acts on the finished list of links and on the body that carries the
    // end joint.
    SetActive(false);
}

void ChainSpawner::SpawnLink(const lark::GameObject& _template, lark::Vec2 _start, lark::Vec2 _end) {
    lark::Scene* scene = gameObject()->scene();
    if (!scene) return;
    // Links become siblings of this object and the points are read in the parent's space, so this
    // object's own transform does not affect where they go.
    lark::GameObject* parent = gameObject()->parent();
    const lark::Vec2 mid = (_start + _end) * 0.5f;
    const lark::Vec2 d = _end - _start;
    // The link's x axis is turned along the span: from (0,0) to (0,2) the middle is (0,1) and the
    // angle 90 degrees.
    const float angle = std::atan2(d.y, d.x) * lark::kRad2Deg;
    const lark::Vec3 world =
        parent ? parent->transform().TransformPoint({mid.x, mid.y, 0}) : lark::Vec3{mid.x, mid.y, 0};
    const float rotation = (parent ? parent->transform().rotation() : 0.0f) + angle;
    lark::GameObject* copy = scene->Instantiate(_template, parent, world, rotation);
    copy->name = gameObject()->name + " Link " + std::to_string(links.size());

    auto* link = copy->GetComponent<ChainLink>();
    if (!link) link = copy->AddComponent<ChainLink>();
    if (!link->hingeJoint) link->hingeJoint = copy->GetComponent<lark::HingeJoint2D>();
    if (!link->hingeJoint) link->hingeJoint = copy->AddComponent<lark::HingeJoint2D>();
    // Read before this link joins the list, so back() is still its predecessor; the first link
    // takes startAnchoredObject instead.
    lark::Rigidbody2D* previous =
        links.empty() ? startAnchoredObject : links.back()->GetComponent<lark::Rigidbody2D>();
    // Half a width behind the middle, at the end where the link starts; for a width of 2 that is x
    // = -1.
    link->hingeJoint->anchor = {-spriteWidth / 2, 0};
    link->hingeJoint->autoConfigureConnectedAnchor = true;
    link->hingeJoint->SetConnectedBody(previous);
    // Keep the pin where it was made: a hinge rebuilt later (the level shown again) must not
    // take a fallen chain's pose for its own.
    link->hingeJoint->autoConfigureConnectedAnchor = false;

    links.push_back(link);
    // Poses are kept in world space, so Init returns the links to where they were spawned even if
    // the parent has moved since.
    linkPositions.push_back(world.xy());
    linkRotations.push_back(rotation);
}

void ChainSpawner::SetActive(bool _active) {
    active = _active;
    for (ChainLink* link : links)
        if (auto* body = link ? link->GetComponent<lark::Rigidbody2D>() : nullptr)
            body->SetSimulated(_active);
    // What hangs on the far end waits with the chain (it would drop from unmoving links).
    if (endAnchoredObject && !links.empty())
        if (lark::Rigidbody2D* body = endAnchoredObject->attachedRigidbody()) body->SetSimulated(_active);
}

void ChainSpawner::Init(LevelSegment&) {
    for (size_t i = 0; i < links.size(); ++i) {
        auto* body = links[i] ? links[i]->GetComponent<lark::Rigidbody2D>() : nullptr;
        if (!body) continue;
        lark::Transform& t = links[i]->transform();
        // The recorded position is 2D, so the link keeps its own z.
        t.SetPosition({linkPositions[i].x, linkPositions[i].y, t.position().z});
        t.SetRotation(linkRotations[i]);
        body->SetPosition(linkPositions[i]);
        body->SetRotation(linkRotations[i]);
        // Clears the motion of a chain that was swinging, which would otherwise resume when the
        // bodies are simulated again.
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    SetActive(false);
}

void ChainSpawner::Describe(LevelObjectReportWriter& _out) const {
    _out.Text("state", active ? "active" : "still");
    _out.Number("links", static_cast<double>(links.size()));
    _out.Flag("active", active);
}

}  // namespace Larkmoor
