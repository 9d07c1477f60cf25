#pragma once
// A pencil template as the menus draw it: the shapes of its sprite (the pencil that rides the
// finger) and the look of the line it leaves, read once from the template.

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace lark {
class GameObject;
class Renderer;
}  // namespace lark

namespace Larkmoor {

struct PencilArt {
    struct Shape {
        std::vector<lark::Vec2> points;  // a polygon, or one point and a radius for a circle
        float radius = 0;
        lark::Color fill, outline;
        float outlineWidth = 0;
    };
    std::vector<Shape> shapes;  // in the pencil's own units, tip at the origin, y up
    // The line: strokes drawn over each other, widest first, in world units.
    struct Stroke {
        lark::Color start, end;
        float width = 0.05f;
    };
    std::vector<Stroke> strokes;
    bool darkPreviewBg = false;

    static PencilArt Of(const lark::GameObject* _pencilTemplate);
    // The sprite with its tip at _tip, _scale pixels per unit, turned by _degrees.
    void DrawSprite(lark::Renderer& _g, lark::Vec2 _tip, float _scale, float _degrees, float _alpha) const;
    // A stroke along the points (pixels), its width scaled by _scale pixels per world unit.
    void DrawLine(lark::Renderer& _g, std::span<const lark::Vec2> _points, float _scale, float _alpha) const;
};

}  // namespace Larkmoor
