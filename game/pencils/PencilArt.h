#pragma once
// A pencil template as the menus draw it: the shapes of its sprite (the pencil that rides the
// finger) and the look of the line it leaves, with the decorations its line template puts on
// real lines (decals repeated along it, effects at its ends or travelling along it), read once
// from the template.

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
    // A decoration of the line, in world units, its up axis along the line's outward direction
    // at an end and upright along it. Decals tint their first shape between two colours and
    // turn their spinning shapes, by a fixed choice per place so the card stays steady.
    struct Decoration {
        struct Piece {
            Shape shape;
            lark::Vec2 pivot;  // where its part sits, which a spinning part turns about
            bool spins = false;
        };
        std::vector<Piece> pieces;
        bool tinted = false;
        lark::Color tintStart, tintEnd;
        bool Empty() const { return pieces.empty(); }
    };
    Decoration decal, startEffect, endEffect, travelling;
    float decalSpacing = 0;  // world units between decals along the line (0: none)
    float travelSpeed = 1;   // world units per second of the travelling effect
    bool darkPreviewBg = false;

    static PencilArt Of(const lark::GameObject* _pencilTemplate);
    // The sprite with its tip at _tip, _scale pixels per unit, turned by _degrees.
    void DrawSprite(lark::Renderer& _g, lark::Vec2 _tip, float _scale, float _degrees, float _alpha) const;
    // What a drawn stroke carried.
    struct Decorated {
        int decals = 0;
        bool start = false, end = false, travelling = false;
    };
    // A stroke along the points (pixels), its width scaled by _scale pixels per world unit,
    // with its decorations; _time (seconds) moves the travelling effect.
    Decorated DrawLine(lark::Renderer& _g, std::span<const lark::Vec2> _points, float _scale, float _alpha,
                       float _time = 0) const;
    // The places (pixels) along the points where decals stand.
    void DecalPlaces(std::span<const lark::Vec2> _points, float _scale, std::vector<lark::Vec2>& _out) const;

private:
    // Kept between frames, so drawing allocates nothing once they have grown.
    mutable std::vector<lark::Vec2> scratch_, places_;
};

}  // namespace Larkmoor
