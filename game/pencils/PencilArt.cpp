/*
 * Turns a pencil's template into plain shapes, strokes and decorations, and draws them through the
 * renderer at whatever scale the caller needs. Of reads the template once, following it to the
 * line prefab and from there to the decal templates; after that DrawSprite and DrawLine work from
 * the copied data alone. Template units have y up and the screen has y down, so the flip is made
 * in the mapping functions handed to DrawShape. The drawing methods are const but reuse the
 * buffers scratch_ and places_, whose contents last only until the next shape or line.
 */
#include "game/pencils/PencilArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/ContentLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "game/drawing/DrawnLine.h"
#include "game/drawing/LineEffects.h"
#include "game/drawing/Pencil.h"

namespace Larkmoor {

using lark::Color;
using lark::Vec2;

namespace {

Color Faded(Color _c, float _alpha) {
    return {_c.r, _c.g, _c.b, _c.a * _alpha};
}

// Goes through the whole tree, an object before its children. The order matters because DrawLine
// paints the strokes in it, later ones on top.
void CollectLines(const lark::GameObject& _o, std::vector<PencilArt::Stroke>& _out) {
    for (const auto& c : _o.components())
        if (const auto* l = dynamic_cast<const lark::LineRenderer*>(c.get()))
            _out.push_back({l->startColor, l->endColor, std::max(l->startWidth, l->endWidth)});
    for (const auto& child : _o.children()) CollectLines(*child, _out);
}

// The shapes an object's sprites draw, in the units of its parent: _at is where it sits there.
void AddShapes(const lark::GameObject& _o, Vec2 _at, std::vector<PencilArt::Shape>& _out) {
    for (const auto& c : _o.components()) {
        const auto* s = dynamic_cast<const lark::SpriteRenderer*>(c.get());
        if (!s) continue;
        PencilArt::Shape shape;
        shape.fill = s->color;
        shape.outline = s->outlineColor;
        shape.outlineWidth = s->outlineWidth;
        if (s->shape == lark::SpriteRenderer::Shape::Polygon) {
            for (Vec2 p : s->points) shape.points.push_back({p.x + _at.x, p.y + _at.y});
        } else if (s->shape == lark::SpriteRenderer::Shape::Circle) {
            // A circle is stored as one point with a radius above zero, the form DrawShape
            // recognises. The radius is half of size.x, so a size of 0.4 gives 0.2.
            shape.points = {_at};
            shape.radius = s->size.x * 0.5f;
        } else {
            // Sprites that are neither polygons nor circles are left out of the art.
            continue;
        }
        _out.push_back(std::move(shape));
    }
}

// Takes the position alone; a child's own rotation and scale do not reach the shapes.
Vec2 LocalPlace(const lark::GameObject& _o) {
    const lark::Vec3 at = _o.transform().localPosition();
    return {at.x, at.y};
}

PencilArt::Decoration DecorationOf(const lark::GameObject* _template) {
    PencilArt::Decoration d;
    if (!_template) return d;
    const std::vector<lark::GameObject*>* spinning = nullptr;
    if (const auto* decal = _template->GetComponent<LineDecal>()) {
        d.tinted = true;
        d.tintStart = decal->randomColorStart;
        d.tintEnd = decal->randomColorEnd;
        spinning = &decal->randomRotationTransforms;
    }
    auto add = [&](const lark::GameObject& _o, Vec2 _at) {
        std::vector<PencilArt::Shape> shapes;
        AddShapes(_o, _at, shapes);
        // The list holds pointers to objects of this same template, so an address match tells
        // whether the piece turns.
        const bool spins = spinning && std::find(spinning->begin(), spinning->end(), &_o) != spinning->end();
        // The object's place doubles as the pivot, so a spinning piece turns about its own origin
        // and not the decoration's.
        for (PencilArt::Shape& shape : shapes) d.pieces.push_back({std::move(shape), _at, spins});
    };
    // The template's own shapes go in before its children's, because DrawDecoration tints the
    // first piece only.
    add(*_template, {0, 0});
    for (const auto& child : _template->children()) add(*child, LocalPlace(*child));
    return d;
}

const lark::GameObject* TemplateAt(const std::string& _path) {
    return _path.empty() ? nullptr : lark::ContentLibrary::Global().TryTemplate(_path);
}

// Steady stand-ins for the random tint and turn each decal gets in play.
float Scatter(int _k, float _step) {
    // Keeps the fractional part: index 2 with step 0.618034 gives 1.236068, so 0.236068. The same
    // index gives the same value on every frame, which stops the decals from flickering.
    const float v = static_cast<float>(_k) * _step;
    return v - std::floor(v);
}

// One shape through _map (its units to pixels, _scale pixels per unit) in _fill, outlined.
template <class Map>
void DrawShape(lark::Renderer& _g, const PencilArt::Shape& _shape, Color _fill, Map&& _map, float _scale,
               float _alpha, std::vector<Vec2>& _pts) {
    if (_shape.radius > 0 && !_shape.points.empty()) {
        const Vec2 at = _map(_shape.points[0]);
        _g.FillCircle(at, _shape.radius * _scale, Faded(_fill, _alpha));
        // Circle outlines scale freely, while polygon outlines below are kept at least one pixel
        // wide.
        if (_shape.outlineWidth > 0)
            _g.DrawCircle(at, _shape.radius * _scale, _shape.outlineWidth * _scale,
                          Faded(_shape.outline, _alpha));
        return;
    }
    _pts.clear();
    for (Vec2 p : _shape.points) _pts.push_back(_map(p));
    // Fewer than three points enclose no area, so neither fill nor outline is drawn.
    if (_pts.size() < 3) return;
    _g.FillPolygon(_pts, Faded(_fill, _alpha));
    if (_shape.outlineWidth > 0)
        for (size_t k = 0; k < _pts.size(); ++k)
            _g.DrawLine(_pts[k], _pts[(k + 1) % _pts.size()], std::max(1.0f, _shape.outlineWidth * _scale),
                        Faded(_shape.outline, _alpha));
}

// A decoration with its origin at _at (pixels), its up axis along _up (pixels, y down).
void DrawDecoration(lark::Renderer& _g, const PencilArt::Decoration& _d, Vec2 _at, Vec2 _up, float _scale,
                    float _alpha, float _spinDegrees, float _tint, std::vector<Vec2>& _pts) {
    const float len = std::hypot(_up.x, _up.y);
    // An _up of {0, -1} on the screen becomes (0, 1) here and makes right (1, 0), so the
    // decoration stands upright. A zero direction falls back to the same.
    const Vec2 up = len > 0 ? Vec2{_up.x / len, -_up.y / len} : Vec2{0, 1};  // y up from here
    const Vec2 right{up.y, -up.x};
    const float a = _spinDegrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    for (size_t i = 0; i < _d.pieces.size(); ++i) {
        const PencilArt::Decoration::Piece& piece = _d.pieces[i];
        auto map = [&](Vec2 _p) {
            // The spin is applied in the decoration's own units, before its axes are turned to
            // follow _up; the other way round, the pivot would no longer match.
            if (piece.spins) {
                const Vec2 r{_p.x - piece.pivot.x, _p.y - piece.pivot.y};
                _p = {piece.pivot.x + r.x * c - r.y * s, piece.pivot.y + r.x * s + r.y * c};
            }
            const Vec2 w{right.x * _p.x + up.x * _p.y, right.y * _p.x + up.y * _p.y};
            return Vec2{_at.x + w.x * _scale, _at.y - w.y * _scale};
        };
        const Color fill =
            i == 0 && _d.tinted ? Color::Lerp(_d.tintStart, _d.tintEnd, _tint) : piece.shape.fill;
        DrawShape(_g, piece.shape, fill, map, _scale, _alpha, _pts);
    }
}

// The point _distance pixels along the points.
Vec2 PointAlong(std::span<const Vec2> _points, float _distance) {
    for (size_t i = 1; i < _points.size(); ++i) {
        const Vec2 a = _points[i - 1], b = _points[i];
        const float seg = std::hypot(b.x - a.x, b.y - a.y);
        // Skips segments of no length, which would divide by zero. For points (0,0), (10,0),
        // (10,10) and distance 15, the first segment uses up 10 and half of the second gives
        // (10,5).
        if (_distance <= seg && seg > 0) {
            const float f = _distance / seg;
            return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
        }
        _distance -= seg;
    }
    // Reached when the distance exceeds the whole line, so the result stays on its end. The list
    // must not be empty.
    return _points.back();
}

float PolylineLength(std::span<const Vec2> _points) {
    float length = 0;
    for (size_t i = 1; i < _points.size(); ++i)
        length += std::hypot(_points[i].x - _points[i - 1].x, _points[i].y - _points[i - 1].y);
    return length;
}

}  // namespace

PencilArt PencilArt::Of(const lark::GameObject* _template) {
    PencilArt art;
    // Without a template the art stays empty, without even the default line added at the end.
    if (!_template) return art;
    AddShapes(*_template, {0, 0}, art.shapes);
    for (const auto& child : _template->children()) AddShapes(*child, LocalPlace(*child), art.shapes);
    const Pencil* pencil = _template->GetComponent<Pencil>();
    if (pencil) art.darkPreviewBg = pencil->darkPreviewBg;
    const lark::GameObject* line = pencil ? const_cast<Pencil*>(pencil)->LinePrefab() : nullptr;
    if (line) CollectLines(*line, art.strokes);
    if (const auto* drawn = line ? line->GetComponent<DrawnLine>() : nullptr) {
        art.decal = DecorationOf(TemplateAt(drawn->decalPath));
        // Vertices lie 0.05 apart along a drawn line.
        if (!art.decal.Empty() && drawn->decalInterval > 0)
            art.decalSpacing = static_cast<float>(drawn->decalInterval) * 0.05f;
        art.startEffect = DecorationOf(TemplateAt(drawn->startDecalPath));
        art.endEffect = DecorationOf(TemplateAt(drawn->endDecalPath));
        art.travelling = DecorationOf(TemplateAt(drawn->pingPongDecalPath));
        art.travelSpeed = drawn->pingPongDecalSpeed;
    }
    if (art.strokes.empty()) {
        // The default line: a darker edge under the pencil's colours.
        const Color a = pencil ? pencil->gradientStart : Color{0.36f, 0.37f, 0.4f, 1};
        const Color b = pencil ? pencil->gradientEnd : a;
        auto shade = [](Color _c) { return Color{_c.r * 0.55f, _c.g * 0.55f, _c.b * 0.55f, _c.a}; };
        // The wide dark stroke comes first, so the narrower coloured one covers its middle and
        // leaves an edge on both sides.
        art.strokes = {{shade(a), shade(b), 0.05f}, {a, b, 0.03f}};
    }
    return art;
}

// The origin of the shapes lands on _tip and is the centre of the turn, so rocking the pencil
// leaves its tip in place.
void PencilArt::DrawSprite(lark::Renderer& _g, Vec2 _tip, float _scale, float _degrees, float _alpha) const {
    const float a = _degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    // Own units, y up, turned counter-clockwise; the screen's y runs down.
    auto map = [&](Vec2 _p) {
        return Vec2{_tip.x + (_p.x * c - _p.y * s) * _scale, _tip.y - (_p.x * s + _p.y * c) * _scale};
    };
    for (const Shape& shape : shapes) DrawShape(_g, shape, shape.fill, map, _scale, _alpha, scratch_);
}

PencilArt::Decorated PencilArt::DrawLine(lark::Renderer& _g, std::span<const Vec2> _points, float _scale,
                                         float _alpha, float _time) const {
    Decorated drawn;
    // The end directions below need two points. A preview stroke that has just begun has one and
    // draws nothing yet.
    if (_points.size() < 2) return drawn;
    for (const Stroke& st : strokes) {
        lark::LineStyle style;
        // At 90 pixels per unit a width of 0.03 gives 2.7 pixels; thinner results are raised to
        // 1.5 so the line stays visible.
        style.width = std::max(1.5f, st.width * _scale);
        style.colors = lark::Gradient(Faded(st.start, _alpha), Faded(st.end, _alpha));
        _g.DrawPolyline(_points, style);
    }
    std::vector<Vec2>& pts = scratch_;
    if (!decal.Empty()) {
        // Kept apart from scratch_, which DrawDecoration overwrites while this list is still being
        // walked.
        std::vector<Vec2>& places = places_;
        DecalPlaces(_points, _scale, places);
        for (size_t k = 0; k < places.size(); ++k) {
            // Turn and tint depend on the index counted from the line's start, so decals already
            // placed keep their look while the stroke grows.
            const int i = static_cast<int>(k);
            DrawDecoration(_g, decal, places[k], {0, -1}, _scale, _alpha, Scatter(i, 0.7548777f) * 360,
                           Scatter(i, 0.618034f), pts);
        }
        drawn.decals = static_cast<int>(places.size());
    }
    const size_t n = _points.size();
    // Both vectors point away from the line, so the end decorations face outwards.
    const Vec2 startOut{_points[0].x - _points[1].x, _points[0].y - _points[1].y};
    const Vec2 endOut{_points[n - 1].x - _points[n - 2].x, _points[n - 1].y - _points[n - 2].y};
    drawn.start = !startEffect.Empty();
    drawn.end = !endEffect.Empty();
    if (drawn.start) DrawDecoration(_g, startEffect, _points[0], startOut, _scale, _alpha, 0, 0, pts);
    if (drawn.end) DrawDecoration(_g, endEffect, _points[n - 1], endOut, _scale, _alpha, 0, 0, pts);
    if (!travelling.Empty()) {
        // Back and forth along the line at its speed in play.
        const float length = PolylineLength(_points);
        if (length > 0) {
            // Folds the distance travelled into a there-and-back trip: on a line of 100 pixels,
            // 130 becomes 70 on the way back. Negative time is raised to 0 because fmod would keep
            // its sign.
            float s = std::fmod(std::max(0.0f, _time) * travelSpeed * _scale, 2 * length);
            if (s > length) s = 2 * length - s;
            DrawDecoration(_g, travelling, PointAlong(_points, s), {0, -1}, _scale, _alpha, 0, 0, pts);
            drawn.travelling = true;
        }
    }
    return drawn;
}

void PencilArt::DecalPlaces(std::span<const Vec2> _points, float _scale, std::vector<Vec2>& _out) const {
    _out.clear();
    const float step = decalSpacing * _scale;
    // A step of zero would keep the loop below from ever using up a segment.
    if (_points.empty() || step <= 0) return;
    // The first at the start, as on a drawn line, then one each step along it.
    _out.push_back(_points[0]);
    float toNext = step;
    for (size_t i = 1; i < _points.size(); ++i) {
        Vec2 a = _points[i - 1];
        const Vec2 b = _points[i];
        float seg = std::hypot(b.x - a.x, b.y - a.y);
        // One long segment can hold several decals. With step 30 and segments of 50 and 20, they
        // fall at the start, 30 into the first and 10 into the second.
        while (seg >= toNext && seg > 0) {
            const float f = toNext / seg;
            a = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
            _out.push_back(a);
            seg -= toNext;
            toNext = step;
        }
        // Carries the unused length over the corner, so spacing is measured along the line and not
        // restarted at each point.
        toNext -= seg;
    }
}

}  // namespace Larkmoor
