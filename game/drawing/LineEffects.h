#pragma once
// Small decorations of drawn lines: effects at the ends or travelling along a line
// (LineEffect) and decals repeated along it (LineDecal), plus StraightLine, a display
// component that draws a polyline through a set of marker objects.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/foundation/PooledObject.h"

namespace lark {
class GameObject;
class LineRenderer;
class RendererComponent;
class SpriteRenderer;
}  // namespace lark

namespace Larkmoor {

// Moves an object and its children to the interface layers (preview) or the play layers;
// their renderers get that sorting layer and sorting order 20.
void SetUiLayers(lark::GameObject& _object, bool _ui, std::vector<lark::RendererComponent*>& _renderers);

class LineEffect : public PooledObject {
    LARK_COMPONENT(LineEffect)
public:
    std::vector<lark::RendererComponent*> renderers;  // all renderers of its children, found at Init
    bool isUi = false;

    // Follows the drawing manager's preview mode.
    virtual void Init();

protected:
    void FindRenderers();
    const lark::GameObject* renderersOf_ = nullptr;
};

class LineDecal : public LineEffect {
    LARK_COMPONENT(LineDecal)
public:
    // The sprite is tinted at a random point between the two colours.
    lark::Color randomColorStart{1, 1, 1, 1};
    lark::Color randomColorEnd{1, 1, 1, 1};
    // Children turned to a random angle each time the decal is placed.
    std::vector<lark::GameObject*> randomRotationTransforms;

    void Fields(lark::FieldVisitor& _v) override;
    void Init() override;
    lark::SpriteRenderer* Sprite();

private:
    lark::SpriteRenderer* sprite_ = nullptr;
    const lark::GameObject* spriteOf_ = nullptr;
};

// No shipped object needs one yet: paths are drawn by DottedTrack, ropes and chains by their
// own links.
class StraightLine : public lark::Component {
    LARK_COMPONENT(StraightLine)
public:
    lark::GameObject* pointContainer = nullptr;  // defaults to its own object
    bool autoUpdate = false;
    bool loop = false;
    lark::Vec3 offset{};
    std::vector<lark::Vec3> points;

    void Fields(lark::FieldVisitor& _v) override;
    void OnEnable() override;
    void Update() override;
    // Lists the container's nodes depth-first and hands their world positions to the line.
    void Refresh();

private:
    std::vector<lark::GameObject*> nodes_, stack_;
};

}  // namespace Larkmoor
