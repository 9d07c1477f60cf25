/*
 * Turns pointer input into drawn lines and cuts them with the eraser. Update is the centre: a
 * press spawns a pooled line through StartPrefab, later frames append points through
 * DrawVisibleLine, and FinishDrawing either keeps the line in LineInstances or recycles it. While
 * Erasing is set, holding runs Erase instead, which shortens, removes or splits kept lines. A
 * preview drives the same path through PreviewLinePhase instead of the pointer. Templates and
 * pools must be ready first, so SetUp runs on the first enable, after Awake has left the component
 * disabled.
 */
#include "game/drawing/DrawingManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioPlayer.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/DrawnLine.h"
#include "game/drawing/Pencil.h"
#include "game/drawing/Undrawable.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {

using lark::Vec2;
using lark::Vec3;

DrawingManager* DrawingManager::Inst = nullptr;
bool DrawingManager::CanDraw = true;
// Set by the press that spawns a line; FinishDrawing and DestroyLines clear it.
bool DrawingManager::Drawing = false;
// Start and End act as requests that Update answers: Start spawns a line and becomes Drawing, End
// keeps the line and becomes Inactive.
DrawingManager::PreviewLinePhases DrawingManager::PreviewLinePhase =
    DrawingManager::PreviewLinePhases::Inactive;
lark::Collider2D* DrawingManager::mouseCollider = nullptr;
PencilPreview* DrawingManager::preview = nullptr;

namespace {

// Without a current audio player the sound is skipped, so drawing also works in a silent scene.
void PlaySound(const char* _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play(_name);
}
void StopSound(const char* _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Stop(_name);
}

// Like the four queries after it, answers false when there is no input, so Update then sees no
// press, hold or release.
bool Held() {
    auto* input = lark::Input::Current();
    return input && input->GetPointer();
}
bool WentDown() {
    auto* input = lark::Input::Current();
    return input && input->GetPointerDown();
}
bool WentUp() {
    auto* input = lark::Input::Current();
    return input && input->GetPointerUp();
}
bool Cancelled() {
    auto* input = lark::Input::Current();
    return input && input->GetPointerCancelled();
}
bool OverUi() {
    auto* input = lark::Input::Current();
    return input && input->IsPointerOverUI();
}

}  // namespace

bool DrawingManager::InPreviewMode() {
    return preview && preview->PreviewActive();
}

// Without a camera the screen position itself serves as the world position, and without input it
// starts from the screen's origin. z is 0 in each case, so callers that need a depth set their
// own.
Vec3 DrawingManager::PointerWorldPosition() {
    auto* input = lark::Input::Current();
    const Vec2 screen = input ? input->pointerPosition() : Vec2{};
    const lark::Camera* camera = lark::Camera::main();
    const Vec2 world = camera ? camera->ScreenToWorldPoint(screen) : screen;
    return {world.x, world.y, 0};
}

// The two keys ending in Prefab fill path strings, not templates; SetUp and the spawning methods
// resolve those paths later.
void DrawingManager::Fields(lark::FieldVisitor& _v) {
    _v.Object("mousePointer", mousePointer);
    _v.Field("eraserTrailPrefab", eraserTrailPath);
    _v.Field("defaultLinePrefab", defaultLinePath);
    _v.Record("material", material);
    _v.Field("lineWidth", lineWidth);
    _v.Field("forceEqualVertDistance", forceEqualVertDistance);
    _v.Field("massCenterPrecision", massCenterPrecision);
    _v.Field("dynamicMass", dynamicMass);
    _v.Field("massScale", massScale);
    _v.Field("gravityScale", gravityScale);
    _v.Field("initialVertsToAverage", initialVertsToAverage);
    _v.Ref("eraserInstance", eraserInstance);
    _v.Ref("ftueEraserInstance", ftueEraserInstance);
    _v.Field("eraseRadius", eraseRadius);
}

void DrawingManager::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    // Stays off until something enables it; OnEnable then runs SetUp.
    SetEnabled(false);
    mouseCollider = mousePointer ? mousePointer->GetComponent<lark::Collider2D>() : nullptr;
    // Remembered because mouseCollider is static: a later manager may replace it, and OnDestroy
    // must clear only what this one put there.
    ownMouseCollider_ = mouseCollider;
    // Copies of a template start without the reserved room; every list gets it here once.
    LineInstances.reserve(LinePoolSize);
    // DrawVisibleLine stops a stroke at MaxVerts points, so with this room the stroke's lists need
    // not reallocate while it is being drawn.
    newVerticies.reserve(DrawnLine::MaxVerts);
    newVerticies_.reserve(DrawnLine::MaxVerts);
    initialVerts.reserve(DrawnLine::MaxVerts);
    vertArrayPool = ListPool<Vec3>(32, DrawnLine::MaxVerts);
    lines.reserve(64);
    snapshotSkipped_.reserve(64);
    overlapScratch_.reserve(32);
}

void DrawingManager::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
    if (mouseCollider == ownMouseCollider_) mouseCollider = nullptr;
}

// The preview's line comes first, then the equipped pencil's own, then the default, which is
// loaded by path if nothing has set it yet. In preview mode the selected line is returned even
// when it is null, with no fall back to the default.
const lark::GameObject* DrawingManager::CurrentLineTemplate() {
    if (InPreviewMode() && preview) return preview->SelectedPencilLine();
    if (const lark::GameObject* pt = DrawingGame::Get().CurrentPencilTemplate())
        if (auto* pencil = pt->GetComponent<Pencil>())
            if (const lark::GameObject* own = pencil->LinePrefab()) return own;
    if (!defaultLinePrefab && !defaultLinePath.empty())
        defaultLinePrefab = lark::ContentLibrary::Global().TryTemplate(defaultLinePath);
    return defaultLinePrefab;
}

void DrawingManager::SetUp() {
    // OnEnable calls this on each enable; the flag keeps the pools from being added again.
    if (setUp_) return;
    setUp_ = true;
    if (!defaultLinePrefab && !defaultLinePath.empty())
        defaultLinePrefab = lark::ContentLibrary::Global().TryTemplate(defaultLinePath);
    if (!eraserTrailPrefab && !eraserTrailPath.empty())
        eraserTrailPrefab = lark::ContentLibrary::Global().TryTemplate(eraserTrailPath);
    if (defaultLinePrefab) Pooling::AddPool(defaultLinePrefab, InitLinePoolSize);
    for (const lark::GameObject* pt : pencilTemplates) {
        if (!pt) continue;
        Pooling::AddPool(pt, 1);
        if (auto* pencil = pt->GetComponent<Pencil>())
            if (const lark::GameObject* own = pencil->LinePrefab()) Pooling::AddPool(own, InitLinePoolSize);
    }
    // Lines being drawn and the pointer never push each other.
    const int onDraw = lark::Layers::NameToLayer("OnDraw");
    // A negative index means the layer has no name yet, and it must not reach the collision
    // matrix.
    if (onDraw >= 0) lark::Physics2D::IgnoreLayerCollision(onDraw, onDraw, true);
    if (mousePointer) {
        mousePointerTargetJoint = mousePointer->GetComponent<lark::TargetJoint2D>();
        // The pointer's size follows the line's: with a circle of radius 0.5 and a lineWidth of
        // 0.2, the tip is 0.2 across.
        mousePointer->transform().SetLocalScale({lineWidth, lineWidth, lineWidth});
    }
    posCount = 0;
}

void DrawingManager::OnEnable() {
    SetUp();
}

// The body is pulled by its joint rather than placed on the pointer, so a solid tip can be held
// back by colliders. DrawVisibleLine samples this body, and the line therefore stops where the tip
// does.
void DrawingManager::FixedUpdate() {
    if (!mousePointerTargetJoint) return;
    mousePointerTargetJoint->SetTarget(PointerWorldPosition().xy());
}

// The order of the steps matters: an abandoned stroke is closed before a new press is looked at,
// and lastMousePos is stored last because Erase needs the previous frame's position.
void DrawingManager::Update() {
    DrawingGame& game = DrawingGame::Get();
    // 1. A transition covers the screen: a stroke in progress ends here.
    if (game.FaderShowing()) {
        // Returning here also keeps presses made under the cover from starting a stroke.
        if (Drawing) FinishDrawing(true, false, true);
        return;
    }
    const bool held = Held();
    const bool preview_ = InPreviewMode();

    // 2. The eraser trail follows an erase stroke of a running level.
    if (Erasing && held && !currentEraserTrail && game.LevelStarted()) SpawnEraserTrail();
    // Runs when the button is let go and also when the eraser is switched off mid-stroke, so the
    // looping sound stops in both cases.
    if ((!Erasing || !held) && currentEraserTrail) RemoveEraserTrail();

    // A stroke whose pointer went away without a release (a touch the system cancelled, the
    // focus lost) ends here as if released; so does one whose release was lost, when the
    // next press comes.
    if (Drawing && !preview_ && PreviewLinePhase == PreviewLinePhases::Inactive &&
        (Cancelled() || WentDown() || (!held && !WentUp())))
        FinishDrawing(true, false, true);

    // 3. Press.
    if ((WentDown() && !preview_) || PreviewLinePhase == PreviewLinePhases::Start) {
        if (Erasing) {
            // The first erase sweep starts where the pointer went down. Otherwise it would reach
            // back to wherever the pointer was in the last frame and cut lines on the way.
            lastMousePos = PointerWorldPosition();
        } else if (PreviewLinePhase == PreviewLinePhases::Start) {
            StartPrefab(true);
            Drawing = true;
            PreviewLinePhase = PreviewLinePhases::Drawing;
            return;
        } else {
            if (game.LeadLeft() <= 0) CanDraw = false;
            if (!OverUi() && CanDraw && !game.DeathSceneShowing()) {
                // The body follows its joint with a delay, so it is put on the press directly:
                // StartPrefab spawns the line at the body's position. Its old velocity is cleared
                // so that it does not drift off the start.
                if (mousePointer) {
                    const Vec3 at = PointerWorldPosition();
                    mousePointer->transform().SetPosition(
                        {at.x, at.y, mousePointer->transform().position().z});
                    if (auto* body = mousePointer->GetComponent<lark::Rigidbody2D>()) {
                        body->SetPosition(at.xy());
                        body->SetVelocity({});
                    }
                }
                EnablePencil(true, false);
                StartPrefab(true);
                Drawing = true;
                // The press only spawns the line; the first point is placed by DrawVisibleLine in
                // a later Update.
                return;
            }
        }
    }

    // 4. Hold.
    if ((held && !preview_) || PreviewLinePhase == PreviewLinePhases::Drawing) {
        if (Erasing) {
            // Before the level has started, holding the eraser changes nothing.
            if (game.LevelStarted()) Erase();
        } else if (Drawing && CanDraw &&
                   (game.LeadLeft() > 0 || PreviewLinePhase == PreviewLinePhases::Drawing)) {
            DrawVisibleLine();
        }
    }

    // 5. Release.
    const bool realRelease = WentUp() && !preview_;
    if ((realRelease || PreviewLinePhase == PreviewLinePhases::End) && !Erasing) {
        if (realRelease) {
            // Also reached when the press started no stroke; FinishDrawing checks Drawing itself
            // and then does nothing.
            FinishDrawing(true, false, true);
        } else if (line) {
            // A finished preview stroke stays a picture.
            LineInstances.push_back(line);
            posCount = 0;
            newVerticies.clear();
        }
        PreviewLinePhase = PreviewLinePhases::Inactive;
    }

    // 6.
    lastMousePos = PointerWorldPosition();
}

// Spawns a line from the current template and makes it the current one. With _initVerts the
// stroke's buffers are emptied for a new stroke; without it they are left alone, which is how
// Erase makes pieces. Returns null when nothing could be spawned.
DrawnLine* DrawingManager::StartPrefab(bool _initVerts) {
    const bool previewStart = PreviewLinePhase == PreviewLinePhases::Start;
    Vec3 start = previewStart && preview ? preview->PreviewPencilPosition()
                                         : (mousePointer ? mousePointer->transform().position() : Vec3{});
    start.z = 0;
    const lark::GameObject* prefab = CurrentLineTemplate();
    // Preview lines get no level as parent, so they do not depend on one being loaded.
    lark::GameObject* parent = InPreviewMode() ? nullptr : DrawingGame::Get().CurrentLevelSegment();
    line = Pooling::SpawnAs<DrawnLine>(prefab, parent, start, 0.0f);
    if (!line) {
        lark::Log::Error("DrawingManager: no line template to draw with");
        return nullptr;
    }
    if (_initVerts) {
        posCount = 0;
        trimmedVerts = 0;
        newVerticies.clear();
        newVerticies_.clear();
        initialVerts.clear();
        line->Init(LineContextNow());
        // A pooled line may still hold the points of its last use, and DrawVisibleLine indexes
        // these lists by posCount.
        for (auto* r : line->lineRenderers) r->points.clear();
        return line;
    }
    return line->Init(LineContextNow());
}

// Collects what a line needs from the manager at this moment. The reference line is the preview's
// selection or the pencil's own line, and if neither exists, whatever CurrentLineTemplate gives.
LineContext DrawingManager::LineContextNow() {
    LineContext c;
    c.lineWidth = lineWidth;
    c.material = material;
    c.dynamicMass = dynamicMass;
    c.massScale = massScale;
    c.gravityScale = gravityScale;
    c.massCenterPrecision = massCenterPrecision;
    c.preview = InPreviewMode();
    const bool shown = c.preview && preview;
    c.pencil = shown ? preview->SelectedPencil() : DrawingGame::Get().CurrentPencilTemplate();
    if (shown) {
        c.referenceLine = preview->SelectedPencilLine();
    } else if (Pencil* p = c.pencil ? c.pencil->GetComponent<Pencil>() : nullptr) {
        c.referenceLine = p->LinePrefab();
    }
    if (!c.referenceLine) c.referenceLine = CurrentLineTemplate();
    c.pointer = mouseCollider;
    // Both callbacks look up Inst when they run instead of capturing this, so a line that keeps
    // them does not hold a pointer to one particular manager.
    c.routineHost = []() -> lark::Component* { return Inst; };
    c.forget = [](DrawnLine* _line) {
        if (Inst) Inst->ForgetLine(_line);
    };
    return c;
}

// Reads contacts at the pointer body, which can differ from the raw pointer position. A missing or
// inactive collider gives 0 with the array cleared.
int DrawingManager::ReadMouseContacts() {
    mouseContacts.fill(nullptr);
    if (!mouseCollider || !mouseCollider->isActiveAndEnabled()) return 0;
    return ReadContactsAt(mouseCollider->transform().position().xy());
}

// Fills the front of mouseContacts with the solid colliders under the tip's circle and returns how
// many there are; the rest stay null. It asks by overlap, so it works at any position, also where
// the pointer body is not.
int DrawingManager::ReadContactsAt(lark::Vec2 _at) {
    mouseContacts.fill(nullptr);
    if (!mouseCollider) return 0;
    // A collider that is not a circle is treated as one of radius 0.5. The larger scale axis
    // counts, without its sign: radius 0.5 at scale (-0.2, 0.1) gives 0.1.
    float radius = 0.5f;
    if (auto* circle = dynamic_cast<lark::CircleCollider2D*>(mouseCollider)) radius = circle->radius;
    const Vec3 scale = mouseCollider->transform().lossyScale();
    radius *= std::max(std::abs(scale.x), std::abs(scale.y));
    overlapScratch_.clear();
    lark::Physics2D::OverlapCircleAll(_at, radius, overlapScratch_);
    int count = 0;
    for (lark::Collider2D* c : overlapScratch_) {
        // Further colliders are dropped once the fixed array is full.
        if (count >= MaxMouseContacts) break;
        // Only what the pointer would bump into: not itself, not other sensors, not layers it
        // ignores.
        if (!c || c == mouseCollider || c->IsTrigger()) continue;
        const lark::GameObject* o = c->gameObject();
        if (lark::Physics2D::GetIgnoreLayerCollision(o->layer, mouseCollider->gameObject()->layer)) continue;
        if (lark::Physics2D::GetIgnoreCollision(c, mouseCollider)) continue;
        mouseContacts[static_cast<size_t>(count++)] = c;
    }
    return count;
}

// Looks at the first _contacts entries, which must not be null. No contacts means Free, and a
// single object with neither tag is enough to block. Ground plus an anchor gives Anchor; add an
// untagged no-drawing area and the result is Blocked.
DrawingManager::StrokeStart DrawingManager::StartOnContacts(int _contacts) const {
    bool blocked = false, onAnchor = false, onUndrawable = false;
    for (int i = 0; i < _contacts; ++i) {
        const lark::GameObject* o = mouseContacts[static_cast<size_t>(i)]->gameObject();
        onAnchor = onAnchor || o->CompareTag("Anchor");
        onUndrawable = onUndrawable || o->GetComponent<Undrawable>();
        if (!o->CompareTag("Anchor") && !o->CompareTag("DrawableCollider")) blocked = true;
    }
    // An anchor set into the ground is pressed on together with the ground: that is a start on
    // the anchor. Only a no-drawing area overrules it.
    if (onAnchor && !onUndrawable) return StrokeStart::Anchor;
    return blocked ? StrokeStart::Blocked : StrokeStart::Free;
}

// Overwrites mouseContacts, the same array the running stroke's check uses.
DrawingManager::StrokeStart DrawingManager::StrokeStartAt(lark::Vec2 _world) {
    return StartOnContacts(ReadContactsAt(_world));
}

// Adds the tip's movement since the last pass to the current line. newVerticies, newVerticies_ and
// the renderers' points hold the same points in the line's own space and must grow together, since
// posCount indexes them all.
void DrawingManager::DrawVisibleLine() {
    if (!line) return;
    const bool previewDrawing = PreviewLinePhase == PreviewLinePhases::Drawing;
    Vec3 p = previewDrawing && preview ? preview->PreviewPencilPosition()
                                       : (mousePointer ? mousePointer->transform().position() : Vec3{});
    p.z = 0;
    const Vec3 origin = line->transform().position();
    // Subtracting the origin is enough because StartPrefab spawns lines with rotation 0.
    auto local = [&origin](Vec3 _w) { return Vec3{_w.x - origin.x, _w.y - origin.y, _w.z - origin.z}; };

    // 2. A stroke cannot begin on top of a collider that is neither an anchor nor drawable.
    if (!InPreviewMode() && newVerticies_.empty()) {
        const StrokeStart start = StartOnContacts(ReadMouseContacts());
        if (start == StrokeStart::Blocked) {
            // Each blocked pass uses up one averaging sample: with initialVertsToAverage at 5 and
            // three blocked passes, two samples are still averaged, and after five none are.
            ++trimmedVerts;
            return;
        }
        // Averaging the first samples would slide a start on a thin anchor off it, and the
        // stroke would not hold: a start on an anchor stays where the finger pressed.
        exactStart_ = start == StrokeStart::Anchor;
    }

    if (newVerticies_.empty()) {
        // 3. The first point: free, and from now on the tip is solid.
        for (auto* r : line->lineRenderers) r->points.assign(1, local(p).xy());
        newVerticies.push_back(local(p));
        newVerticies_.push_back(local(p).xy());
        // Made solid only after the start check, so the pointer can pass over colliders freely
        // until the stroke has begun.
        if (mouseCollider) mouseCollider->SetTrigger(false);
    } else if (!line->lineRenderers.empty()) {
        // 4. Further points, measured from the tip every pass.
        DrawingGame& game = DrawingGame::Get();
        while (Vec2::Distance(p.xy(), newVerticies_[static_cast<size_t>(posCount)]) > VerticesDistance &&
               static_cast<int>(newVerticies_.size()) < DrawnLine::MaxVerts) {
            Vec3 q = p;
            if (forceEqualVertDistance) {
                const Vec2 last =
                    line->lineRenderers.front()->points[static_cast<size_t>(posCount)] + origin.xy();
                const Vec2 step = (p.xy() - last).Normalized() * VerticesDistance;
                q = {last.x + step.x, last.y + step.y, 0};
            }
            // These samples move point 0 and add no point, so they cost no lead. Samples at x = 1,
            // 2 and 3 put the start at 1, then 1.5, then 2.
            if (!exactStart_ &&
                static_cast<int>(initialVerts.size()) < initialVertsToAverage - trimmedVerts) {
                // The first samples only settle where the stroke starts.
                initialVerts.push_back(local(q).xy());
                Vec2 sum{};
                for (const Vec2& s : initialVerts) sum += s;
                const Vec2 a = sum / static_cast<float>(initialVerts.size());
                for (auto* r : line->lineRenderers) r->points[0] = a;
                newVerticies_[0] = a;
                newVerticies[0] = {a.x, a.y, newVerticies[0].z};
                continue;
            }
            // Preview strokes skip this and draw without spending lead.
            if (!previewDrawing && !InPreviewMode()) {
                // The lead runs out within the frame, not below zero: the last point takes
                // what is left.
                const float left = game.LeadLeft();
                // One pass can add several points, so the lead is checked again for each of them
                // and not just once in Update.
                if (left <= 0) break;
                const float charge = std::min(VerticesDistance, left);
                game.SetLeadLeft(left - charge);
                // What was really taken, so that a refund gives back exactly that.
                line->LeadUsed += left - game.LeadLeft();
            }
            // posCount is the index of the last point, one less than the number of points: 0 after
            // the first point, 1 after the second.
            ++posCount;
            for (auto* r : line->lineRenderers) {
                r->points.resize(static_cast<size_t>(posCount + 1));
                r->points[static_cast<size_t>(posCount)] = local(q).xy();
            }
            newVerticies_.push_back(local(q).xy());
            newVerticies.push_back(local(q));
        }
    }

    // 5. The outline and decals follow the stroke; the collider itself waits for the finish.
    if (newVerticies.size() >= 3) {
        line->UpdateCollider(newVerticies, false);
        line->UpdateDecals(newVerticies, false);
    }
}

// Ends a stroke, or fades the eraser out if Erasing is set and no stroke runs. _updateLine builds
// the final line from the points, and _checkForGameStart calls the line's Finish.
void DrawingManager::FinishDrawing(bool _checkForGameStart, bool _hidePencilImmediately, bool _updateLine) {
    if (Drawing && line) {
        exactStart_ = false;
        // Between strokes the tip is a sensor again, so moving the pointer pushes nothing.
        if (mouseCollider) mouseCollider->SetTrigger(true);
        EnablePencil(false, _hidePencilImmediately);
        if (CanDraw && newVerticies.size() > 2 && lineWidth > 0) {
            // Handed over before UpdateLine and Finish, so both see the current value.
            line->LockedPosition = LockedPosition;
            if (_updateLine) line->UpdateLine(newVerticies);
            if (_checkForGameStart) line->Finish();
            LineInstances.push_back(line);
            // Hints belong to a level, so without one there is nothing to hide.
            if (DrawingGame::Get().CurrentLevelSegment()) DrawingGame::Get().HideHints();
            line->UpdateDecals(newVerticies, false);
        } else {
            // Too short to keep; the lead spent on it stays spent.
            line->Recycle();
        }
        posCount = 0;
        // newVerticies_ keeps its points until StartPrefab(true) clears it for the next stroke.
        newVerticies.clear();
        CanDraw = true;
        Drawing = false;
    } else if (Erasing) {
        if (eraserInstance) eraserInstance->FadeOut(nullptr, _hidePencilImmediately);
        if (currentEraserTrail) RemoveEraserTrail();
    }
}

// Takes the line off the list without recycling it; that is left to the caller. The order of the
// others is kept, and a line not on the list gives false.
bool DrawingManager::ForgetLine(DrawnLine* _line) {
    auto it = std::find(LineInstances.begin(), LineInstances.end(), _line);
    if (it == LineInstances.end()) return false;
    LineInstances.erase(it);
    return true;
}

void DrawingManager::DestroyLines() {
    for (DrawnLine* l : LineInstances) {
        if (!l) continue;
        l->SetUi(false);
        // A line that is already back in its pool must not be returned a second time.
        if (l->InUse) l->Recycle();
    }
    LineInstances.clear();
    // The stroke in progress goes too, and the pointer is idle again.
    if (Drawing && line && line->InUse) {
        line->Recycle();
        newVerticies.clear();
        posCount = 0;
        Drawing = false;
        exactStart_ = false;
        if (mouseCollider) mouseCollider->SetTrigger(true);
        EnablePencil(false, true);
    }
}

// Replaces the pencil on the pointer. A null template just removes the old one, after which
// EnablePencil does nothing.
void DrawingManager::SpawnPencil(const lark::GameObject* _template) {
    if (PencilInstance && PencilInstance->InUse) PencilInstance->Recycle();
    PencilInstance = nullptr;
    if (!_template || !mousePointer) return;
    PencilInstance = Pooling::SpawnAs<Pencil>(_template, mousePointer);
    if (!PencilInstance) return;
    PencilInstance->SetUi(false);
    // Hidden until a press calls EnablePencil(true).
    PencilInstance->Disable();
}

void DrawingManager::EnablePencil(bool _enable, bool _hidePencilImmediately) {
    if (!PencilInstance) return;
    if (_enable) {
        lark::Transform& t = PencilInstance->transform();
        const Vec3 at = t.position();
        t.SetPosition({at.x, at.y, -1});
        // Shown at world scale 1 whatever the pointer's scale.
        if (lark::Transform* parent = t.parent()) {
            const Vec3 s = parent->lossyScale();
            // With a lineWidth of 0.2 on the pointer the local scale becomes 5, and 0.2 * 5 = 1. A
            // zero scale maps to 1 to avoid dividing by zero.
            auto inv = [](float _v) { return _v != 0 ? 1.0f / _v : 1.0f; };
            t.SetLocalScale({inv(s.x), inv(s.y), inv(s.z)});
        }
        PencilInstance->Enable(false);
    } else {
        PencilInstance->FadeOut(nullptr, _hidePencilImmediately);
    }
}

void DrawingManager::EnableEraser(bool _enable) {
    if (!eraserInstance) return;
    if (_enable)
        eraserInstance->Enable(false);
    else
        eraserInstance->FadeOut(nullptr, false);
}

void DrawingManager::SpawnEraserTrail() {
    if (!eraserTrailPrefab && !eraserTrailPath.empty())
        eraserTrailPrefab = lark::ContentLibrary::Global().TryTemplate(eraserTrailPath);
    if (PooledObject* po = Pooling::Spawn(eraserTrailPrefab, gameObject(), PointerWorldPosition(), 0.0f)) {
        currentEraserTrail = po->GetComponent<lark::TrailRenderer>();
        if (currentEraserTrail) {
            // A pooled trail could otherwise still show points from its last stroke.
            currentEraserTrail->Clear();
            // As wide as the area Erase cuts: an eraseRadius of 0.25 gives a trail 0.5 wide.
            currentEraserTrail->startWidth = 2 * eraseRadius;
            currentEraserTrail->endWidth = 0;
        }
    }
    PlaySound("Line_Erase_Start");
    PlaySound("Line_Erase_Lp");
    EnableEraser(true);
}

void DrawingManager::RemoveEraserTrail() {
    if (currentEraserTrail) {
        // The trail finishes fading where it is, then goes back to the pool.
        if (auto* po = currentEraserTrail->GetComponent<PooledObject>())
            po->Recycle(currentEraserTrail->time);
    }
    // Let go at once, while the old trail is still fading, so that the next erase stroke gets one
    // of its own.
    currentEraserTrail = nullptr;
    StopSound("Line_Erase_Lp");
    PlaySound("Line_Erase_End");
    EnableEraser(false);
}

// Cuts kept lines along the pointer's path in three steps: copy the lines that are hit, let
// CutLines work on the copies, then write the results back. Nothing in LineInstances changes
// before the last step.
void DrawingManager::Erase() {
    lastErase_ = {};
    const Vec3 m = PointerWorldPosition();
    if (currentEraserTrail) currentEraserTrail->transform().SetPosition({m.x, m.y, 0});
    if (eraserInstance) eraserInstance->transform().SetPosition({m.x, m.y, 0});

    // Snapshot: one entry per line, in order, on the scratch lists. A line none of whose
    // points lies in the capsule cannot change, so only lines that are hit are copied.
    const EraserCapsule capsule{lastMousePos.xy(), m.xy(), eraseRadius};
    lines.clear();
    snapshotSkipped_.clear();
    for (size_t i = 0; i < LineInstances.size(); ++i) {
        DrawnLine* l = LineInstances[i];
        std::vector<Vec3>& list = vertArrayPool[static_cast<int>(i)];
        // The pool's lists are reused from one pass to the next, so the old points are dropped
        // first.
        list.clear();
        const Vec3 pos = l ? l->transform().position() : Vec3{};
        const float rot = l ? l->transform().rotation() : 0;
        // Added even for lines that are then skipped: entry i must stand for LineInstances[i], as
        // the rebuild relies on it.
        lines.emplace_back(&list, pos, rot);
        // Every renderer holds the same points, so the last one is read.
        const lark::LineRenderer* r = l && !l->lineRenderers.empty() ? l->lineRenderers.back() : nullptr;
        if (!r) {
            lark::Log::Error("Erase: a line without points was skipped");
            snapshotSkipped_.push_back(1);
            continue;
        }
        // The capsule is moved into the line's space once, which saves transforming each point
        // into the world.
        const bool hit = capsule.ToLocal(pos, rot).AnyInside(r->points);
        snapshotSkipped_.push_back(hit ? 0 : 1);
        if (!hit) continue;
        list.resize(r->points.size());
        for (size_t k = 0; k < list.size(); ++k) list[k] = {r->points[k].x, r->points[k].y, 0};
    }
    // Entries from this index on are pieces that cutting added; those before it are the old lines.
    const size_t existing = lines.size();

    // Cutting.
    lastErase_.pointsRemoved = CutLines(lines, vertArrayPool, capsule, snapshotSkipped_);
    if (lastErase_.pointsRemoved == 0) return;

    // Rebuild.
    int k = 0;
    for (size_t s = 0; s < lines.size(); ++s) {
        std::vector<Vec3>& points = *lines[s].verts;
        if (s < existing) {
            // k counts the lines already removed, as each removal shifts the later ones down. If
            // lines A, B and C are cut and B goes at s = 1, C is read at s = 2 from index 2 - 1 =
            // 1.
            const size_t li = s - static_cast<size_t>(k);
            DrawnLine* l = LineInstances[li];
            // Must come before l is used, since a null entry is marked as skipped too.
            if (snapshotSkipped_[s]) continue;
            if (points.size() < MinVertsPerLine) {
                l->Recycle();
                LineInstances.erase(LineInstances.begin() + static_cast<std::ptrdiff_t>(li));
                ++k;
                ++lastErase_.linesRemoved;
            } else if (points.size() < l->lineRenderers.front()->points.size()) {
                // Anchored or not, what is left falls again.
                l->UpdateLine(points);
                l->UpdateDecals(points, true);
                ++lastErase_.linesRebuilt;
            }
        } else if (points.size() > 2) {
            DrawnLine* piece = StartPrefab(false);
            if (!piece) continue;
            LineInstances.push_back(piece);
            // The piece's points are in the space of the line it was cut from, while StartPrefab
            // spawned it at the pointer. Taking over that line's position and rotation puts the
            // points back where they were.
            piece->transform().SetPosition(lines[s].pos);
            piece->transform().SetRotation(lines[s].rot);
            // The body gets the same pose, so the physics does not go on from the spawn position.
            if (piece->rigidbody) {
                piece->rigidbody->SetPosition(lines[s].pos.xy());
                piece->rigidbody->SetRotation(lines[s].rot);
            }
            piece->UpdateLine(points);
            piece->UpdateDecals(points, true);
            ++lastErase_.piecesMade;
        }
    }
}

}  // namespace Larkmoor
