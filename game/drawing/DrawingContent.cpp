/*
 * Builds the objects used for drawing in code: templates for the line, the grey pencil and the
 * eraser trail, and the scene's pointer and DrawingManager. The templates are made outside any
 * scene and owned by the caller. CreateDrawingManager registers the layers first, then sets up the
 * pointer, and last the manager that refers to both. The manager gets plain pointers to the
 * templates, so they must outlive its use of them.
 */
#include "game/drawing/DrawingContent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/drawing/DrawingManager.h"
#include "game/drawing/DrawnLine.h"
#include "game/drawing/LineEffects.h"
#include "game/drawing/Pencil.h"
#include "game/drawing/Undrawable.h"

namespace Larkmoor {

using lark::Color;
using lark::GameObject;
using lark::Vec2;

namespace {

// Used for the pencil's tip and for both ends of its gradient, so the line matches the tip that
// draws it.
constexpr Color kGraphite{0.36f, 0.37f, 0.4f, 1};

// Ownership of the child passes to the parent.
void Attach(GameObject& _parent, std::unique_ptr<GameObject> _child) {
    lark::Scene::AttachOutsideScene(_parent, std::move(_child));
}

// Each call adds one more renderer to the same object, so a picture is built up from several
// shapes and _order decides which lies on top.
lark::SpriteRenderer* Polygon(GameObject& _o, std::vector<Vec2> _points, Color _fill, Color _edge,
                              int _order) {
    auto* s = _o.AddComponent<lark::SpriteRenderer>();
    s->shape = lark::SpriteRenderer::Shape::Polygon;
    s->points = std::move(_points);
    s->color = _fill;
    s->outlineColor = _edge;
    s->outlineWidth = 0.02f;
    s->sortingOrder = _order;
    return s;
}

// The eraser's on-screen tool: a pink rubber with a blue band, hidden until shown.
Pencil* MakeEraserTool(lark::Scene& _scene, GameObject* _parent, const char* _name) {
    GameObject* eraser = _scene.CreateObject(_name, _parent);
    auto* tool = eraser->AddComponent<Pencil>();
    tool->startSound = tool->loopSound = tool->endSound = "";
    const Color pink{0.95f, 0.62f, 0.66f, 1}, band{0.45f, 0.55f, 0.8f, 1}, ink{0.2f, 0.2f, 0.24f, 1};
    // The lower left end straddles the object's origin, so the rubber's working end sits at the
    // tool's position. The band reuses the two far corners and is drawn one order higher to cover
    // that end.
    Polygon(*eraser, {{-0.12f, 0.05f}, {0.3f, 0.47f}, {0.47f, 0.3f}, {0.05f, -0.12f}}, pink, ink, 41);
    Polygon(*eraser, {{0.2f, 0.37f}, {0.3f, 0.47f}, {0.47f, 0.3f}, {0.37f, 0.2f}}, band, ink, 42);
    eraser->SetActive(false);
    return tool;
}

}  // namespace

int EnsureDrawingLayers() {
    // Without a physics system this lookup is all there is, and the result may be negative;
    // CreateDrawingManager then leaves the pointer on its default layer.
    int onDraw = lark::Layers::NameToLayer("OnDraw");
    if (auto* physics = lark::PhysicsSystem::Current()) {
        onDraw = physics->world().RegisterLayer("OnDraw");
        physics->world().RegisterLayer("Drawing");
        physics->world().RegisterLayer("Wall");
    }
    return onDraw;
}

std::unique_ptr<GameObject> MakeDefaultLineTemplate() {
    auto line = std::make_unique<GameObject>("DrawnLine");
    line->tag = "Drawn";
    auto* body = line->AddComponent<lark::Rigidbody2D>();
    body->bodyType = lark::RigidbodyType2D::Kinematic;
    body->useAutoMass = false;
    body->mass = 1;
    auto* collider = line->AddComponent<lark::PolygonCollider2D>();
    // Starts with no outline, so a new line has no shape of its own until its points are set.
    collider->points.clear();
    line->AddComponent<DrawnLine>();
    // Edge, core and sheen: the line takes their widths and colours from its pencil.
    line->AddComponent<lark::LineRenderer>();
    for (const char* part : {"Core", "Sheen"}) {
        auto child = std::make_unique<GameObject>(part);
        child->AddComponent<lark::LineRenderer>();
        Attach(*line, std::move(child));
    }
    return line;
}

std::unique_ptr<GameObject> MakeGreyPencilTemplate() {
    auto pencil = std::make_unique<GameObject>("GreyPencil");
    auto* p = pencil->AddComponent<Pencil>();
    p->gradientStart = p->gradientEnd = kGraphite;
    // A pencil leaning to the right, its graphite tip on the pointer.
    const Color wood{0.93f, 0.8f, 0.6f, 1}, paint{0.62f, 0.64f, 0.68f, 1}, ink{0.2f, 0.2f, 0.24f, 1};
    // The wood shares the edge from (0.2, 0.12) to (0.12, 0.2) with the painted body. The graphite
    // overlaps the wood at the origin, so it needs the highest order to be seen.
    Polygon(*pencil, {{0.12f, 0.2f}, {0.6f, 0.68f}, {0.68f, 0.6f}, {0.2f, 0.12f}}, paint, ink, 41);
    Polygon(*pencil, {{0, 0}, {0.2f, 0.12f}, {0.12f, 0.2f}}, wood, ink, 42);
    Polygon(*pencil, {{0, 0}, {0.07f, 0.04f}, {0.04f, 0.07f}}, kGraphite, ink, 43);
    return pencil;
}

std::unique_ptr<GameObject> MakeEraserTrailTemplate() {
    auto trail = std::make_unique<GameObject>("EraserTrail");
    trail->AddComponent<PooledObject>();
    auto* t = trail->AddComponent<lark::TrailRenderer>();
    t->time = 0.3f;
    t->startColor = {0.96f, 0.93f, 0.86f, 0.9f};
    // The same colour with zero alpha, so the trail fades out without changing hue. Its order of
    // 30 keeps it under the tools, which start at 41.
    t->endColor = {0.96f, 0.93f, 0.86f, 0};
    t->sortingOrder = 30;
    return trail;
}

DrawingManager* CreateDrawingManager(lark::Scene& _scene, const DrawingTemplates& _templates) {
    const int onDraw = EnsureDrawingLayers();

    GameObject* pointer = _scene.CreateObject("MousePointer");
    // Kept inactive until its body, collider and joint are fully set up, so it never runs with
    // half its settings.
    pointer->SetActive(false);
    if (onDraw >= 0) pointer->layer = onDraw;
    auto* body = pointer->AddComponent<lark::Rigidbody2D>();
    body->gravityScale = 0;
    body->freezeRotation = true;
    body->continuous = true;
    // The tip is there to follow edges, never to shove the character or anything loose.
    body->meetsDynamic = false;
    body->useAutoMass = false;
    body->mass = 0.1f;
    auto* tip = pointer->AddComponent<lark::CircleCollider2D>();
    // Half a unit makes the circle 1 across, so a scale of 0.2 gives a tip 0.2 wide.
    tip->radius = 0.5f;  // scaled by the line width
    tip->isTrigger = true;
    auto* joint = pointer->AddComponent<lark::TargetJoint2D>();
    // The joint pulls the body towards its target with limited force: on a mass of 0.1, 200 allows
    // an acceleration of up to 2000. A damping ratio of 1 lets it settle without swinging past.
    joint->maxForce = 200;
    joint->frequency = 30;
    joint->dampingRatio = 1;
    pointer->SetActive(true);

    GameObject* host = _scene.CreateObject("DrawingManager");
    // Inactive while its fields are filled in, so the manager finds the pointer, templates and
    // erasers in place when it is switched on.
    host->SetActive(false);
    auto* manager = host->AddComponent<DrawingManager>();
    manager->mousePointer = pointer;
    manager->defaultLinePrefab = _templates.line.get();
    manager->eraserTrailPrefab = _templates.eraserTrail.get();
    manager->pencilTemplates = {_templates.pencil.get()};

    manager->eraserInstance = MakeEraserTool(_scene, host, "Eraser");
    // The eraser tutorial's demonstration: the same tool, moved by the HUD.
    manager->ftueEraserInstance = MakeEraserTool(_scene, host, "TutorialEraser");

    host->SetActive(true);
    // Comes after activation, so the pencil is spawned by a manager that is already running.
    manager->SpawnPencil(_templates.pencil.get());
    return manager;
}

void RegisterDrawingComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<DrawingManager>();
    _registry.Register<DrawnLine>();
    _registry.Register<Pencil>();
    _registry.Register<LineEffect>();
    _registry.Register<LineDecal>();
    _registry.Register<StraightLine>();
    _registry.Register<Undrawable>();
    _registry.Register<EraserFtue>();
    _registry.Register<EraserFtueEnd>();
}

}  // namespace Larkmoor
