#include "game/pencils/PencilArt.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "game/drawing/Pencil.h"

namespace Larkmoor {

using lark::Color;
using lark::Vec2;

namespace {

Color Faded(Color _c, float _alpha) {
    return {_c.r, _c.g, _c.b, _c.a * _alpha};
}

void CollectLines(const lark::GameObject& _o, std::vector<PencilArt::Stroke>& _out) {
    for (const auto& c : _o.components())
        if (const auto* l = dynamic_cast<const lark::LineRenderer*>(c.get()))
            _out.push_back({l->startColor, l->endColor, std::max(l->startWidth, l->endWidth)});
    for (const auto& child : _o.children()) CollectLines(*child, _out);
}

}  // namespace

PencilArt PencilArt::Of(const lark::GameObject* _template) {
    PencilArt art;
    if (!_template) return art;
    std::vector<const lark::SpriteRenderer*> sprites;
    for (const auto& c : _template->components())
        if (const auto* s = dynamic_cast<const lark::SpriteRenderer*>(c.get())) sprites.push_back(s);
    for (const auto& child : _template->children())
        for (const auto& c : child->components())
            if (const auto* s = dynamic_cast<const lark::SpriteRenderer*>(c.get())) sprites.push_back(s);
    for (const lark::SpriteRenderer* s : sprites) {
        Shape shape;
        shape.fill = s->color;
        shape.outline = s->outlineColor;
        shape.outlineWidth = s->outlineWidth;
        if (s->shape == lark::SpriteRenderer::Shape::Polygon) {
            shape.points = s->points;
        } else if (s->shape == lark::SpriteRenderer::Shape::Circle) {
            const lark::Vec3 at = s->transform().localPosition();
            shape.points = {{at.x, at.y}};
            shape.radius = s->size.x * 0.5f;
        } else {
            continue;
        }
        art.shapes.push_back(std::move(shape));
    }
    const Pencil* pencil = _template->GetComponent<Pencil>();
    if (pencil) art.darkPreviewBg = pencil->darkPreviewBg;
    const lark::GameObject* line = pencil ? const_cast<Pencil*>(pencil)->LinePrefab() : nullptr;
    if (line) CollectLines(*line, art.strokes);
    if (art.strokes.empty()) {
        // The default line: a darker edge under the pencil's colours.
        const Color a = pencil ? pencil->gradientStart : Color{0.36f, 0.37f, 0.4f, 1};
        const Color b = pencil ? pencil->gradientEnd : a;
        auto shade = [](Color _c) { return Color{_c.r * 0.55f, _c.g * 0.55f, _c.b * 0.55f, _c.a}; };
        art.strokes = {{shade(a), shade(b), 0.05f}, {a, b, 0.03f}};
    }
    return art;
}

void PencilArt::DrawSprite(lark::Renderer& _g, Vec2 _tip, float _scale, float _degrees, float _alpha) const {
    const float a = _degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    // Own units, y up, turned counter-clockwise; the screen's y runs down.
    auto map = [&](Vec2 _p) {
        return Vec2{_tip.x + (_p.x * c - _p.y * s) * _scale, _tip.y - (_p.x * s + _p.y * c) * _scale};
    };
    std::vector<Vec2> pts;
    for (const Shape& shape : shapes) {
        if (shape.radius > 0 && !shape.points.empty()) {
            const Vec2 at = map(shape.points[0]);
            _g.FillCircle(at, shape.radius * _scale, Faded(shape.fill, _alpha));
            if (shape.outlineWidth > 0)
                _g.DrawCircle(at, shape.radius * _scale, shape.outlineWidth * _scale,
                              Faded(shape.outline, _alpha));
            continue;
        }
        pts.clear();
        for (Vec2 p : shape.points) pts.push_back(map(p));
        if (pts.size() < 3) continue;
        _g.FillPolygon(pts, Faded(shape.fill, _alpha));
        if (shape.outlineWidth > 0)
            for (size_t i = 0; i < pts.size(); ++i)
                _g.DrawLine(pts[i], pts[(i + 1) % pts.size()], std::max(1.0f, shape.outlineWidth * _scale),
                            Faded(shape.outline, _alpha));
    }
}

void PencilArt::DrawLine(lark::Renderer& _g, std::span<const Vec2> _points, float _scale,
                         float _alpha) const {
    if (_points.size() < 2) return;
    for (const Stroke& st : strokes) {
        lark::LineStyle style;
        style.width = std::max(1.5f, st.width * _scale);
        style.colors = lark::Gradient(Faded(st.start, _alpha), Faded(st.end, _alpha));
        _g.DrawPolyline(_points, style);
    }
}

}  // namespace Larkmoor
