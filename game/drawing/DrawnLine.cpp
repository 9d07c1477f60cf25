/*
 * A drawn stroke passes through these methods in a fixed order: Init resets a pooled line to a
 * kinematic body without a working collider, UpdateLine gives it shape, mass and dynamics, and
 * Finish makes the collider a sensor for a few frames. The trigger callbacks then compare the
 * current frame with lastUpdateFrame and finishFrame to decide whether the line is anchored,
 * rejected or left to fall. A rejected line fades and recycles itself. Pointers to child parts are
 * cached once per game object, while spawnSerial_ changes on each spawn and recycle so that a late
 * fade can tell that its line has moved on.
 */
#include "game/drawing/DrawnLine.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/LineEffects.h"
#include "game/drawing/Pencil.h"
#include "game/drawing/StrokeGeometry.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {

using lark::Vec2;
using lark::Vec3;

namespace {

// A component with no object or no scene reads frame 0 instead of failing.
int64_t FrameNow(const lark::Component& _c) {
    const lark::GameObject* o = _c.gameObject();
    return o && o->scene() ? o->scene()->time().frameCount() : 0;
}

lark::Color Shade(lark::Color _c, float _k) {
    return {_c.r * _k, _c.g * _k, _c.b * _k, _c.a};
}

// Part of the way to white.
lark::Color Lighten(lark::Color _c, float _k) {
    return {_c.r + (1 - _c.r) * _k, _c.g + (1 - _c.g) * _k, _c.b + (1 - _c.b) * _k, _c.a};
}

// Degrees that turn the up axis into _dir.
float UpTo(Vec2 _dir) {
    // A zero direction has no angle, so it counts as up. Otherwise the right-hand direction (1, 0)
    // gives 0 - 90 = -90 degrees and (0, 1) gives 0.
    if (_dir.SqrLength() <= 0) return 0;
    return std::atan2(_dir.y, _dir.x) * lark::kRad2Deg - 90.0f;
}

const lark::Color kRejectRed{1, 0, 0, 1};
const lark::Color kClear{0, 0, 0, 0};

}  // namespace

// The keys ending in "Prefab" fill the path strings, not the template pointers; Resolve turns a
// path into a pointer when it is first needed.
void DrawnLine::Fields(lark::FieldVisitor& _v) {
    _v.Field("invalidLineRemovalTime", invalidLineRemovalTime);
    _v.Field("startDecalPrefab", startDecalPath);
    _v.Field("endDecalPrefab", endDecalPath);
    _v.Field("decalPrefab", decalPath);
    _v.Field("pingPongDecalPrefab", pingPongDecalPath);
    _v.Field("decalInterval", decalInterval);
    _v.Field("pingPongDecalSpeed", pingPongDecalSpeed);
    _v.Field("edgeShade", edgeShade);
    _v.Field("coreWidthFraction", coreWidthFraction);
    _v.Field("sheenWidthFraction", sheenWidthFraction);
    _v.Field("sheenLighten", sheenLighten);
    _v.Field("lookWidthScale", lookWidthScale);
}

// Takes the pointer by reference so that a template found once is kept. A pointer that is already
// set wins over the path, and a path that yields nothing is tried again on the next call.
const lark::GameObject* DrawnLine::Resolve(const lark::GameObject*& _prefab, const std::string& _path) {
    if (!_prefab && !_path.empty()) _prefab = lark::ContentLibrary::Global().TryTemplate(_path);
    return _prefab;
}

// Several methods call this first, and it does its work once per game object. That matters for
// templateMass_: UpdateLine later overwrites the body's mass, so a second reading would take a
// stroke's mass for the template's. The reserves keep strokes of up to MaxVerts points from
// reallocating these lists.
void DrawnLine::FindParts() {
    if (partsOf_ == gameObject()) return;
    partsOf_ = gameObject();
    renderers.clear();
    lineRenderers.clear();
    particleSystems.clear();
    gameObject()->GetComponentsInChildren(renderers, true);
    gameObject()->GetComponentsInChildren(lineRenderers, true);
    gameObject()->GetComponentsInChildren(particleSystems, true);
    for (auto* r : lineRenderers) r->points.reserve(MaxVerts);
    polygonCollider = GetComponent<lark::PolygonCollider2D>();
    rigidbody = GetComponent<lark::Rigidbody2D>();
    if (rigidbody) templateMass_ = rigidbody->mass;
    if (polygonCollider) polygonCollider->points.reserve(2 * MaxVerts + 1);
    verts.reserve(MaxVerts);
    outline_.reserve(2 * MaxVerts + 1);
    rememberedColors_.reserve(2 * lineRenderers.size());
    Resolve(decalPrefab, decalPath);
    // Rounds up to one slot for each decalInterval points of the longest stroke: with 512 points
    // and an interval of 5 that is 516 / 5 = 103 slots, the last one at point 510.
    if (decalPrefab && decalInsts.empty() && decalInterval > 0)
        decalInsts.assign(static_cast<size_t>((MaxVerts + decalInterval - 1) / decalInterval), nullptr);
}

DrawnLine* DrawnLine::Init(const LineContext& _context) {
    context_ = _context;
    FindParts();
    centerOfMassCount = 0;
    LeadUsed = 0;
    centerOfMass = {};
    lineWidth = context_.lineWidth;
    physicsMaterial = context_.material;
    dynamicMass = context_.dynamicMass;
    massScale = context_.massScale;
    if (polygonCollider) {
        polygonCollider->SetMaterial(physicsMaterial);
        // The collider stays off and the body kinematic while the stroke is drawn; UpdateLine
        // switches both over.
        polygonCollider->SetEnabled(false);
    }
    if (rigidbody) {
        rigidbody->SetBodyType(lark::RigidbodyType2D::Kinematic);
        rigidbody->SetGravityScale(context_.gravityScale);
    }
    transform().SetPosition({0, 0, 10});
    transform().SetRotation(0);
    // The body is moved along with the transform, so that no pose or speed of the previous stroke
    // is carried into this one.
    if (rigidbody) {
        rigidbody->SetPosition({0, 0});
        rigidbody->SetRotation(0);
        rigidbody->SetVelocity({});
        rigidbody->SetAngularVelocity(0);
        rigidbody->SetCenterOfMass({0, 0});
    }

    // A pencil without a line template of its own lends its colour to the default line.
    const lark::GameObject* pencilTemplate = context_.pencil;
    Pencil* pencil = pencilTemplate ? pencilTemplate->GetComponent<Pencil>() : nullptr;
    if (!pencil || !pencil->LinePrefab()) {
        const lark::Color start = pencil ? pencil->gradientStart : lark::Color{0.36f, 0.37f, 0.4f, 1};
        const lark::Color end = pencil ? pencil->gradientEnd : start;
        const size_t n = lineRenderers.size();
        const float look = lineWidth * lookWidthScale;
        for (size_t i = 0; i < n; ++i) {
            auto* r = lineRenderers[i];
            const bool edge = n >= 2 && i == 0;
            const bool sheen = n >= 3 && i == n - 1;
            // With a lineWidth of 0.05 and the default scales, look is 0.08, so the edge is 0.08
            // wide, the core 0.0496 and the sheen 0.016. A line with a single renderer takes the
            // full width and the unshaded colour.
            const float w = edge || n < 2 ? look : look * (sheen ? sheenWidthFraction : coreWidthFraction);
            r->startWidth = r->endWidth = w;
            r->startColor = edge ? Shade(start, edgeShade) : sheen ? Lighten(start, sheenLighten) : start;
            r->endColor = edge ? Shade(end, edgeShade) : sheen ? Lighten(end, sheenLighten) : end;
            r->roundCaps = r->roundJoins = true;
        }
    }
    SetUi(context_.preview);
    return this;
}

// The outline is rebuilt even when _enable is false, so Outline() and the particle strip follow
// it. Passing false leaves the collider as it was; it does not switch it off.
void DrawnLine::UpdateCollider(std::span<const Vec3> _verts, bool _enable) {
    BuildStrokeOutline(_verts, lineWidth, outline_);
    if (_enable && polygonCollider) {
        polygonCollider->SetPath(outline_);
        polygonCollider->SetEnabled(true);
    }
    if (!particleSystems.empty()) UpdateMesh(outline_, StrokeLength(_verts));
}

void DrawnLine::UpdateMesh(std::span<const Vec2> _colliderVerts, float _len) {
    if (!gameObject()->activeInHierarchy() || particleSystems.empty()) return;
    // An outline of 2n + 1 points gives n points per side, and the last point is left out. An
    // empty outline gives n = 0, so no vertices or triangles are made.
    const int n = (static_cast<int>(_colliderVerts.size()) - 1) / 2;
    meshVertices_.assign(_colliderVerts.begin(), _colliderVerts.begin() + std::max(0, 2 * n));
    meshTriangles_.clear();
    for (int k = 0; k + 1 < n; ++k) {
        // The second side runs backwards, so point k faces point 2n - 1 - k, and each step along
        // the stroke makes a quad of two triangles. For n = 3 and k = 0 these are (5, 1, 0) and
        // (1, 5, 4).
        meshTriangles_.insert(meshTriangles_.end(), {2 * n - 1 - k, k + 1, k});
        meshTriangles_.insert(meshTriangles_.end(), {k + 1, 2 * n - 1 - k, 2 * n - 2 - k});
    }

    // Emission scales with the stroke length against the pencil's own template line.
    const lark::GameObject* reference = context_.referenceLine;
    float refLength = 0;
    std::vector<lark::ParticleSystem*>& refSystems = refSystems_;
    refSystems.clear();
    if (reference) {
        if (auto* r = reference->GetComponentInChildren<lark::LineRenderer>(true))
            refLength = r->points.size() >= 2 ? StrokeLength(std::span<const Vec2>(r->points)) : 0;
        reference->GetComponentsInChildren(refSystems, true);
    }
    for (size_t j = 0; j < particleSystems.size(); ++j) {
        auto* ps = particleSystems[j];
        // Systems are matched by index, and the rate is read from the reference line, whose rate
        // this loop does not change. A reference of length 2 with rate 10 gives a stroke of length
        // 3 a rate of 15. Without a usable reference length the emission is 0.
        const float refRate = j < refSystems.size() ? refSystems[j]->emissionRate : ps->emissionRate;
        ps->emissionRate = refLength > 0 ? refRate * _len / refLength : 0;
        if (!ps->isPlaying()) ps->Play();
    }
}

// Preview strokes stop here and never become bodies. Stamping lastUpdateFrame also opens the short
// window in which TryAnchor may freeze the line.
void DrawnLine::UpdateLine(std::span<const Vec3> _verts) {
    if (context_.preview) return;
    FindParts();
    lastUpdateFrame = FrameNow(*this);
    UpdateCollider(_verts, true);
    const int drawingLayer = lark::Layers::NameToLayer("Drawing");
    if (drawingLayer >= 0) gameObject()->layer = drawingLayer;

    const int n = static_cast<int>(_verts.size());
    const int precision = context_.massCenterPrecision;
    const CenterOfMassSamples samples = SampleCenterOfMass(_verts, precision);
    centerOfMass = samples.sum;
    centerOfMassCount = samples.count;
    // A reused or rebuilt line starts again from its template's mass, so erasing a line
    // never makes what is left of it heavier.
    float mass = templateMass_;
    // Each segment adds 1 to the template's mass: a template of mass 1 with 21 points comes to 21
    // before massScale. Without dynamicMass the body's mass is simply massScale.
    if (dynamicMass && n > 2) mass += static_cast<float>(n - 1);

    for (auto* r : lineRenderers) {
        r->points.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) r->points[static_cast<size_t>(i)] = _verts[static_cast<size_t>(i)].xy();
    }
    if (rigidbody) {
        rigidbody->SetMass(dynamicMass ? massScale * mass : massScale);
        // Until here centerOfMass holds the sum of the samples; dividing by their count makes it
        // the mean. The count is checked to avoid dividing by zero.
        if (centerOfMassCount > 0) centerOfMass = centerOfMass / static_cast<float>(centerOfMassCount);
        if (n > 2 && lineWidth != 0) rigidbody->SetCenterOfMass(centerOfMass);
        rigidbody->SetBodyType(lark::RigidbodyType2D::Dynamic);
        rigidbody->SetSimulated(true);
    }
    // This is the pose the stroke was built in. TryAnchor and Reject put the line back here,
    // because the body may have moved by the time they run.
    initPos = transform().position();
    initRot = transform().rotation();
}

void DrawnLine::Finish() {
    finishFrame = FrameNow(*this);
    if (polygonCollider) polygonCollider->SetTrigger(true);
    // The line is passed as an argument, not captured, because a coroutine copies its parameters
    // into its own frame, while captures would die with the temporary lambda.
    startLevelIe = StartRoutine([](DrawnLine* self) -> lark::Routine {
        for (int i = 0; i < 3; ++i) co_await lark::NextFrame();
        self->startLevelIe = {};
        DrawingGame& game = DrawingGame::Get();
        // Later lines find the physics already running and do not start the level again. The
        // collider turns solid only after this check.
        if (game.CurrentLevelSegment() && !game.LevelPhysicsEnabled()) game.StartLevel();
        if (self->polygonCollider) self->polygonCollider->SetTrigger(false);
    }(this));
}

// Succeeds at most once per build: the body must be dynamic and is static afterwards, so repeated
// contacts return false. The window covers the frame of the last UpdateLine and the two after it.
bool DrawnLine::TryAnchor(lark::Collider2D* _other) {
    if (!_other || !rigidbody) return false;
    if (FrameNow(*this) - lastUpdateFrame > 2) return false;
    if (rigidbody->GetBodyType() != lark::RigidbodyType2D::Dynamic) return false;
    if (!_other->gameObject()->CompareTag("Anchor")) return false;
    rigidbody->SetBodyType(lark::RigidbodyType2D::Static);
    transform().SetPosition(initPos);
    transform().SetRotation(initRot);
    rigidbody->SetPosition(initPos.xy());
    rigidbody->SetRotation(initRot);
    return true;
}

// Tries again while the overlap lasts, so anchoring does not depend on the enter event alone.
void DrawnLine::OnTriggerStay2D(lark::Collider2D* _other) {
    TryAnchor(_other);
}

void DrawnLine::OnTriggerEnter2D(lark::Collider2D* _other) {
    TryAnchor(_other);
    // The pointer's tip rests on the end of every stroke it just drew; it is not an obstacle.
    if (!_other || _other == context_.pointer) return;
    const lark::GameObject* other = _other->gameObject();
    // Only objects with a Rigidbody2D of their own can cause a rejection, and those on the "Wall"
    // layer are exempt.
    if (!other->GetComponent<lark::Rigidbody2D>()) return;
    const int wall = lark::Layers::NameToLayer("Wall");
    if (wall >= 0 && other->layer == wall) return;
    if (FrameNow(*this) - finishFrame > 2) return;
    // Before the level runs, overlapping a body does not reject the line.
    if (!DrawingGame::Get().LevelPhysicsEnabled()) return;
    Reject();
}

void DrawnLine::Reject() {
    if (context_.forget) context_.forget(this);
    if (startLevelIe) StopRoutine(startLevelIe);
    startLevelIe = {};
    // A fade is already running, so a second contact must not return the lead twice.
    if (destroyIe) return;
    DrawingGame& game = DrawingGame::Get();
    game.ResetLead(LeadUsed);
    if (rigidbody) rigidbody->SetSimulated(false);
    if (polygonCollider) polygonCollider->SetEnabled(false);
    transform().SetPosition(initPos);
    transform().SetRotation(initRot);
    if (rigidbody) {
        rigidbody->SetPosition(initPos.xy());
        rigidbody->SetRotation(initRot);
    }
    // Start and end colours are stored in pairs, so renderer i owns entries 2i and 2i + 1. They
    // are put back before recycling; otherwise the next stroke could begin with the faded colours.
    rememberedColors_.clear();
    for (auto* r : lineRenderers) {
        rememberedColors_.push_back(r->startColor);
        rememberedColors_.push_back(r->endColor);
    }

    // The fade runs on a host that outlives the line; the line may be recycled meanwhile (and
    // even handed out again), and then the fade leaves it alone.
    lark::Component* host = game.RoutineHost();
    if (!host && context_.routineHost) host = context_.routineHost();
    if (!host) host = this;
    const uint64_t serial = spawnSerial_;
    auto alive = [this, serial] { return InUse && spawnSerial_ == serial; };
    auto step = [this, alive](float _t) {
        if (!alive()) return;
        const lark::Color c = lark::Color::Lerp(kRejectRed, kClear, _t);
        for (auto* r : lineRenderers) r->startColor = r->endColor = c;
    };
    auto done = [this, alive] {
        if (!alive()) return;
        for (size_t i = 0; i < lineRenderers.size() && 2 * i + 1 < rememberedColors_.size(); ++i) {
            lineRenderers[i]->startColor = rememberedColors_[2 * i];
            lineRenderers[i]->endColor = rememberedColors_[2 * i + 1];
        }
        if (polygonCollider) polygonCollider->SetEnabled(true);
        destroyIe = {};
        Recycle();
    };
    // If the routine finishes at once, done has already cleared destroyIe and this assignment
    // fills it again, which is why the handle is checked once more below.
    destroyIe = host->StartRoutine(EdUtils::TimerLoop(invalidLineRemovalTime, step, done));
    // A fade of no length has already finished inside StartRoutine.
    if (!alive()) destroyIe = {};
}

// Rotates, then moves; scale is not applied. At 90 degrees with the origin at (2, 3), the local
// point (1, 0) lands on (2, 4).
Vec3 DrawnLine::ToWorld(Vec3 _local) const {
    const float rad = transform().rotation() * lark::kDeg2Rad;
    const float c = std::cos(rad), s = std::sin(rad);
    const Vec3 p = transform().position();
    return {c * _local.x - s * _local.y + p.x, s * _local.x + c * _local.y + p.y, _local.z + p.z};
}

// Reuses the effect if there is one, so calling this as the stroke grows moves it instead of
// spawning another. _at is local to the line, and _out is the local direction that the effect's up
// axis should face.
void DrawnLine::PlaceEffect(LineEffect*& _inst, const lark::GameObject* _prefab, Vec2 _at, Vec2 _out) {
    if (!_inst) _inst = Pooling::SpawnAs<LineEffect>(_prefab, gameObject());
    if (!_inst) return;
    _inst->transform().SetPosition(ToWorld({_at, -1}));
    _inst->transform().SetRotation(transform().rotation() + UpTo(_out));
    _inst->Init();
}

void DrawnLine::UpdateDecals(std::span<const Vec3> _verts, bool _respawnDecals) {
    FindParts();
    // The copy is what Length() and the travelling decal in Update work from.
    verts.assign(_verts.begin(), _verts.end());
    const size_t n = verts.size();
    if (n >= 2) {
        if (Resolve(startDecalPrefab, startDecalPath))
            PlaceEffect(startDecalInst, startDecalPrefab, verts[0].xy(), (verts[0] - verts[1]).xy());
        if (Resolve(endDecalPrefab, endDecalPath))
            PlaceEffect(endDecalInst, endDecalPrefab, verts[n - 1].xy(), (verts[n - 1] - verts[n - 2]).xy());
    }
    if (!decalPrefab || decalInterval <= 0) return;
    if (_respawnDecals) RemoveDecals();
    // Slot i belongs to point i * decalInterval: 12 points at an interval of 5 fill slots 0, 1 and
    // 2 at points 0, 5 and 10. Filled slots are skipped and not moved, so a growing stroke only
    // gains decals, and one whose points have changed needs _respawnDecals.
    for (size_t i = 0; i < decalInsts.size() && i * static_cast<size_t>(decalInterval) < n; ++i) {
        if (decalInsts[i]) continue;
        const Vec3 at = ToWorld(verts[i * static_cast<size_t>(decalInterval)]);
        auto* decal = Pooling::SpawnAs<LineDecal>(decalPrefab, gameObject(), Vec3{at.x, at.y, at.z});
        // Stopping at the first failure leaves no gap between filled slots; RemoveDecals relies on
        // this and stops at the first empty one.
        if (!decal) break;
        Vec3 local = decal->transform().localPosition();
        local.z = -1;
        decal->transform().SetLocalPosition(local);
        decalInsts[i] = decal;
        decal->Init();
    }
}

void DrawnLine::RemoveDecals() {
    if (startDecalInst) startDecalInst->Recycle();
    if (endDecalInst) endDecalInst->Recycle();
    startDecalInst = endDecalInst = nullptr;
    for (auto& slot : decalInsts) {
        if (!slot) break;
        slot->Recycle();
        slot = nullptr;
    }
    if (pingPongDecalInst) pingPongDecalInst->Recycle();
    pingPongDecalInst = nullptr;
}

void DrawnLine::SetUi(bool _ui) {
    FindParts();
    SetUiLayers(*gameObject(), _ui, renderers);
    isUi = _ui;
}

void DrawnLine::Update() {
    if (!Resolve(pingPongDecalPrefab, pingPongDecalPath)) return;
    const float dt = gameObject()->scene() ? gameObject()->scene()->time().deltaTime() : 0;
    const float length = Length();
    // The line must be longer than one frame's travel. This ensures at least two points, and a
    // decal reflected at the start cannot land beyond the far end.
    if (!(length > pingPongDecalSpeed * dt)) return;
    if (!pingPongDecalInst) {
        pingPongDecalInst = Pooling::SpawnAs<LineEffect>(pingPongDecalPrefab, gameObject());
        if (!pingPongDecalInst) return;
        auto& random = lark::Random::Global();
        pingPongDecalPos = random.Range(0.0f, length);
        pingPongDecalMovingForward = random.Range(0, 2) == 0;
        pingPongDecalInst->Init();
    }
    pingPongDecalPos += (pingPongDecalMovingForward ? 1.0f : -1.0f) * pingPongDecalSpeed * dt;
    if (pingPongDecalPos > length) {
        pingPongDecalPos = length;
        pingPongDecalMovingForward = false;
    } else if (pingPongDecalPos < 0) {
        pingPongDecalPos = -pingPongDecalPos;
        pingPongDecalMovingForward = true;
    }
    const int n = static_cast<int>(verts.size());
    // Points are taken as 0.05 apart: position 0.12 lies on segment 2, about 0.4 of the way along.
    // The limit n - 2 keeps k + 1 a valid index when the decal is at the very end.
    const int k = std::min(static_cast<int>(std::floor(pingPongDecalPos / 0.05f)), n - 2);
    const float f = std::fmod(pingPongDecalPos, 0.05f) / 0.05f;
    const Vec3 a = verts[static_cast<size_t>(k)], b = verts[static_cast<size_t>(k + 1)];
    const Vec3 blend{lark::Lerp(a.x, b.x, f), lark::Lerp(a.y, b.y, f), -1};
    pingPongDecalInst->transform().SetPosition(ToWorld(blend));
    pingPongDecalInst->transform().SetRotation(0);
}

void DrawnLine::OnSpawn(const lark::GameObject* _fromTemplate) {
    PooledObject::OnSpawn(_fromTemplate);
    // A fade started before this spawn compares serials and leaves the new stroke alone, so
    // dropping its handle is enough.
    ++spawnSerial_;
    destroyIe = {};
    startLevelIe = {};
}

void DrawnLine::OnRecycle() {
    // Goes before the general sweep of descendants, so the decal pointers are cleared while they
    // still refer to this line's decals.
    RemoveDecals();
    // Blood that landed on the line goes with it, not with the next stroke that reuses it.
    Pooling::RecycleDescendants(gameObject());
    startLevelIe = {};
    destroyIe = {};
    PooledObject::OnRecycle();
    ++spawnSerial_;
    // A line that held a pressure button down lets it go.
    DrawingGame::Get().CheckForButtonReleases();
}

}  // namespace Larkmoor
