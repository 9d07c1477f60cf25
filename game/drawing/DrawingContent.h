#pragma once
// The drawing's own pieces of content: the default grey pencil with its graphite line, the
// eraser tool and its trail, the pointer body, and the component types content files may
// name. The scene set-up places the manager, the pointer and the eraser tool.

#include <memory>

#include "engine/scene/GameObject.h"

namespace lark {
class ComponentRegistry;
class Scene;
}  // namespace lark

namespace Larkmoor {

class DrawingManager;

// The line of pencils without a template of their own: a darker graphite edge under a
// lighter core, both with round ends, on a kinematic body with an outline collider.
std::unique_ptr<lark::GameObject> MakeDefaultLineTemplate();
// The grey pencil that rides the pointer (its tip at the object's origin).
std::unique_ptr<lark::GameObject> MakeGreyPencilTemplate();
// The fading trail behind the eraser (start width is set from the erase radius when spawned).
std::unique_ptr<lark::GameObject> MakeEraserTrailTemplate();

// Templates the manager draws with; they must outlive the scene's use of them.
struct DrawingTemplates {
    std::unique_ptr<lark::GameObject> line = MakeDefaultLineTemplate();
    std::unique_ptr<lark::GameObject> pencil = MakeGreyPencilTemplate();
    std::unique_ptr<lark::GameObject> eraserTrail = MakeEraserTrailTemplate();
};

// Names the layers the drawing relies on ("OnDraw", "Drawing", "Wall") where they are not
// named yet, and returns the pointer layer.
int EnsureDrawingLayers();

// Places the pointer body, the eraser tool and the drawing manager in the scene (the manager
// starts disabled, as always) and spawns the pencil onto the pointer.
DrawingManager* CreateDrawingManager(lark::Scene& _scene, const DrawingTemplates& _templates);

void RegisterDrawingComponents(lark::ComponentRegistry& _registry);

}  // namespace Larkmoor
