/*
 * Draws each icon as a few filled shapes and lines, in coordinates relative to the centre of the
 * given rectangle. PaintIcon works out the size and two coordinate helpers, branches on the shape,
 * and finally adds the optional red bar. Later calls paint over earlier ones, so the order inside
 * a case decides what stays visible. Most dimensions scale with the icon, while line widths are
 * multiples of `outlineWidth` and do not. Nothing is kept between calls.
 */
#include "game/ui/widgets/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/render/Renderer.h"

namespace Larkmoor {

using lark::Color;
using lark::Rect;
using lark::Vec2;

namespace {

// Multiplies the alpha instead of replacing it, so a half-transparent ink faded by 0.5 ends at
// 0.25 and still follows the icon's own fade.
Color Faded(Color _c, float _alpha) {
    return {_c.r, _c.g, _c.b, _c.a * _alpha};
}

// `closed` joins the last point back to the first, so callers list each corner once.
void Outline(lark::Renderer& _g, std::span<const Vec2> _points, float _width, Color _c) {
    lark::LineStyle style;
    style.width = _width;
    style.colors = lark::Gradient(_c);
    style.closed = true;
    _g.DrawPolyline(_points, style);
}

// For open lines such as arcs and arrows: unlike Outline it leaves `closed` at its default.
void Stroke(lark::Renderer& _g, std::span<const Vec2> _points, float _width, Color _c) {
    lark::LineStyle style;
    style.width = _width;
    style.colors = lark::Gradient(_c);
    _g.DrawPolyline(_points, style);
}

// The outline goes on after the fill so that its inner half is not covered. A width of zero or
// less gives the fill alone.
void Poly(lark::Renderer& _g, std::span<const Vec2> _points, Color _fill, Color _ink, float _width) {
    _g.FillPolygon(_points, _fill);
    if (_width > 0) Outline(_g, _points, _width, _ink);
}

}  // namespace

void PaintIcon(lark::Renderer& g, IconShape _shape, const Rect& r, const IconPaint& _paint) {
    const Color fill = _paint.fill;
    const Color ink = _paint.ink;
    const float ow = _paint.outlineWidth;
    // The shorter side sets the scale: a 200 by 100 area gives s = 100, centred with 50 spare on
    // the left and right. At a size of 1 or less nothing is drawn, not even the crossing bar.
    const float s = std::min(r.width, r.height);
    if (s <= 1) return;
    const Vec2 c = r.center();
    // The one colour that uses `_paint.alpha`. Other fixed colours below take `fill.a`, so a
    // caller fading an icon has to lower the alpha of fill and ink as well as this one.
    const Color light{1, 1, 1, 0.85f * _paint.alpha};
    // Points in icon sizes from the centre, and (the older drawings) in half sizes.
    auto P = [&](float _x, float _y) { return Vec2{c.x + _x * s, c.y + _y * s}; };
    const float h = 0.5f * s;
    // The two helpers differ by a factor of two: with s = 100, P(0.4, 0) lies 40 right of the
    // centre and at(0.4, 0) only 20. Negative y is up in both.
    auto at = [&](float _x, float _y) { return Vec2{c.x + _x * h, c.y + _y * h}; };

    // Cases end in break, not return, so that the crossing bar after the switch can be added to
    // any icon.
    switch (_shape) {
        case IconShape::Star: {
            Vec2 pts[10];
            // Ten points 36 degrees apart, starting straight up at -90 degrees, alternate between
            // the outer and inner radius. The 0.03 shift down balances the shape: the top tip
            // reaches 0.45 above the centre and the lower tips about 0.42 below it.
            for (int i = 0; i < 10; ++i) {
                const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
                const float rad = (i % 2 == 0 ? 0.48f : 0.2f) * s;
                pts[i] = {c.x + std::cos(a) * rad, c.y + std::sin(a) * rad + 0.03f * s};
            }
            g.FillPolygon(pts, fill);
            Outline(g, pts, ow, ink);
            break;
        }
        case IconShape::Coin:
            g.FillCircle(c, 0.46f * s, fill);
            g.DrawCircle(c, 0.46f * s, ow, ink);
            g.DrawCircle(c, 0.3f * s, ow * 0.6f, Faded(ink, 0.5f));
            break;
        case IconShape::Hint: {
            g.FillCircle(P(0, -0.1f), 0.3f * s, fill);
            g.DrawCircle(P(0, -0.1f), 0.3f * s, ow, ink);
            // The bulb ends at -0.1 + 0.3 = 0.2 below the centre and the base starts at 0.18, so
            // the small overlap leaves no gap between them.
            g.FillRect({c.x - 0.13f * s, c.y + 0.18f * s, 0.26f * s, 0.2f * s}, Faded(ink, 0.85f), 0.05f * s);
            const Vec2 shine[] = {P(-0.15f, -0.12f), P(-0.08f, -0.25f)};
            Stroke(g, shine, ow * 0.8f, light);
            break;
        }
        case IconShape::Pencil: {
            // A pencil lying from bottom-left to top-right, tip up.
            const Vec2 body[] = {P(-0.38f, 0.24f), P(0.16f, -0.3f), P(0.3f, -0.16f), P(-0.24f, 0.38f)};
            g.FillConvexPolygon(body, fill);
            Outline(g, body, ow, ink);
            // The first and last points are the body's two upper corners; move them together or
            // the tip comes away from the pencil.
            const Vec2 tip[] = {P(0.16f, -0.3f), P(0.44f, -0.44f), P(0.3f, -0.16f)};
            g.FillConvexPolygon(tip, Color{0.93f, 0.8f, 0.6f, fill.a});
            Outline(g, tip, ow, ink);
            break;
        }
        case IconShape::Eraser: {
            const Vec2 block[] = {P(-0.42f, 0.08f), P(0.02f, -0.36f), P(0.42f, 0.04f), P(-0.02f, 0.48f)};
            g.FillConvexPolygon(block, fill);
            // The band covers the upper right half of the block: two corners are the block's own
            // and the other two are midpoints of its long sides. The outline comes afterwards so
            // that the band does not hide it.
            const Vec2 band[] = {P(-0.2f, -0.14f), P(0.02f, -0.36f), P(0.42f, 0.04f), P(0.2f, 0.26f)};
            g.FillConvexPolygon(band, Color{0.45f, 0.62f, 0.88f, fill.a});
            Outline(g, block, ow, ink);
            break;
        }
        case IconShape::Restart:
        case IconShape::Reset: {
            // An arc with an arrow head: restart turns clockwise, reset back.
            const bool back = _shape == IconShape::Reset;
            Vec2 arc[14];
            for (int i = 0; i < 14; ++i) {
                // Thirteen steps of 0.38 radians sweep 4.94, about 283 degrees. Restart runs from
                // -0.45 up to 4.49 and reset from 3.6 down to -1.34; as y grows downwards, a
                // growing angle turns clockwise on screen.
                const float a = (back ? 3.6f : -0.45f) + (back ? -1 : 1) * static_cast<float>(i) * 0.38f;
                arc[i] = {c.x + std::cos(a) * 0.3f * s, c.y + std::sin(a) * 0.3f * s};
            }
            Stroke(g, arc, ow * 2.2f, fill);
            const Vec2 end = arc[13];
            const Vec2 head[] = {{end.x - 0.16f * s, end.y - (back ? -0.02f : 0.12f) * s},
                                 {end.x + 0.16f * s, end.y - (back ? -0.02f : 0.12f) * s},
                                 {end.x, end.y + (back ? -0.2f : 0.1f) * s}};
            g.FillConvexPolygon(head, fill);
            break;
        }
        case IconShape::Ticket: {
            // The ticket the levels hold: a card with a red stub on its left and a silver foil
            // patch printed with a star.
            const Rect t{c.x - 0.45f * s, c.y - 0.28f * s, 0.9f * s, 0.56f * s};
            g.FillRect(t, fill, 0.08f * s);
            g.FillRect({c.x - 0.34f * s, c.y - 0.225f * s, 0.136f * s, 0.45f * s},
                       {0.91f, 0.34f, 0.29f, fill.a}, 0.03f * s);
            const Rect foil{c.x - 0.11f * s, c.y - 0.175f * s, 0.49f * s, 0.35f * s};
            g.FillRect(foil, {0.76f, 0.79f, 0.83f, fill.a}, 0.04f * s);
            g.DrawRect(foil, ow * 0.6f, Faded(ink, 0.6f), 0.04f * s);
            Vec2 star[10];
            const Vec2 sc = foil.center();
            // The same ten-point construction as the Star icon, but centred on the foil and not on
            // the card.
            for (int i = 0; i < 10; ++i) {
                const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
                const float rad = (i % 2 == 0 ? 0.15f : 0.06f) * s;
                star[i] = {sc.x + std::cos(a) * rad, sc.y + std::sin(a) * rad + 0.01f * s};
            }
            g.FillPolygon(star, {1.0f, 0.95f, 0.77f, fill.a});
            Outline(g, star, ow * 0.5f, Faded(ink, 0.8f));
            g.DrawRect(t, ow, ink, 0.08f * s);
            // The notches are ink discs centred on the card's side edges, half on the card and
            // half off it. They come after the border so that they cover it there.
            g.FillCircle({t.x, c.y}, 0.1f * s, ink);
            g.FillCircle({t.xMax(), c.y}, 0.1f * s, ink);
            break;
        }
        case IconShape::Home: {
            // The eaves stick out past the walls, which makes the outline concave, so it needs
            // FillPolygon and not the convex fill.
            const Vec2 house[] = {P(-0.4f, -0.02f), P(0, -0.42f),    P(0.4f, -0.02f),  P(0.28f, -0.02f),
                                  P(0.28f, 0.4f),   P(-0.28f, 0.4f), P(-0.28f, -0.02f)};
            g.FillPolygon(house, fill);
            Outline(g, house, ow, ink);
            // The door ends at 0.14 + 0.26 = 0.4, exactly on the bottom of the walls.
            g.FillRect({c.x - 0.08f * s, c.y + 0.14f * s, 0.16f * s, 0.26f * s}, ink);
            break;
        }
        case IconShape::Play:
        case IconShape::Back: {
            // Mirrors the triangle: the tip is at 0.38 right of the centre for Play and 0.38 left
            // of it for Back.
            const float d = _shape == IconShape::Play ? 1 : -1;
            const Vec2 tri[] = {P(-0.26f * d, -0.36f), P(0.38f * d, 0), P(-0.26f * d, 0.36f)};
            g.FillConvexPolygon(tri, fill);
            Outline(g, tri, ow, ink);
            break;
        }
        case IconShape::Lock: {
            const Rect body{c.x - 0.32f * s, c.y - 0.04f * s, 0.64f * s, 0.46f * s};
            Vec2 shackle[9];
            // Eight steps of an eighth of pi run from pi to two pi, where the sine is never
            // positive, so the half ellipse bends upwards. Its top lies at -0.06 - 0.24 = -0.3.
            for (int i = 0; i < 9; ++i) {
                const float a = 3.1415926f + static_cast<float>(i) * 0.3926991f;
                shackle[i] = {c.x + std::cos(a) * 0.2f * s, c.y - 0.06f * s + std::sin(a) * 0.24f * s};
            }
            Stroke(g, shackle, ow * 1.6f, ink);
            g.FillRect(body, fill, 0.08f * s);
            g.DrawRect(body, ow, ink, 0.08f * s);
            break;
        }
        case IconShape::Wheel: {
            g.FillCircle(c, 0.44f * s, fill);
            // Each line is a full diameter, so four of them 45 degrees apart make eight spokes.
            // The rim and hub follow, covering the spokes' ends and their crossing.
            for (int i = 0; i < 4; ++i) {
                const float a = static_cast<float>(i) * 0.7853982f;
                const Vec2 spoke[] = {{c.x - std::cos(a) * 0.44f * s, c.y - std::sin(a) * 0.44f * s},
                                      {c.x + std::cos(a) * 0.44f * s, c.y + std::sin(a) * 0.44f * s}};
                Stroke(g, spoke, ow * 0.6f, Faded(ink, 0.6f));
            }
            g.DrawCircle(c, 0.44f * s, ow, ink);
            g.FillCircle(c, 0.08f * s, ink);
            break;
        }
        case IconShape::PencilTip: {
            // The sharpened end of the lead bar's pencil, pointing right, filling its rectangle.
            const Vec2 wood[] = {{r.x, r.y}, {r.xMax(), c.y}, {r.x, r.yMax()}};
            g.FillConvexPolygon(wood, fill);
            // The lead's corners lie on the sloping edges of the wood: at 62% of the width the
            // upper edge has come down by half of that, 31% of the height, and the lower one is at
            // 69%. Changing one number means changing all three.
            const Vec2 lead[] = {{r.x + r.width * 0.62f, r.y + r.height * 0.31f},
                                 {r.xMax(), c.y},
                                 {r.x + r.width * 0.62f, r.y + r.height * 0.69f}};
            g.FillConvexPolygon(lead, ink);
            Outline(g, wood, ow, ink);
            break;
        }
        case IconShape::Video: {
            const Rect screen{c.x - 0.42f * s, c.y - 0.3f * s, 0.84f * s, 0.6f * s};
            g.FillRect(screen, fill, 0.1f * s);
            g.DrawRect(screen, ow, ink, 0.1f * s);
            const Vec2 tri[] = {P(-0.1f, -0.15f), P(0.16f, 0), P(-0.1f, 0.15f)};
            g.FillConvexPolygon(tri, ink);
            break;
        }
        case IconShape::Gear: {
            Vec2 p[32];
            // Points go in pairs, two at radius 0.95 and then two at 0.7, so 32 points give eight
            // flat-topped teeth.
            for (int i = 0; i < 32; ++i) {
                float a = i * lark::kPi / 16;
                float rr = (i / 2) % 2 == 0 ? 0.95f : 0.7f;
                p[i] = at(std::cos(a) * rr, std::sin(a) * rr);
            }
            Poly(g, p, fill, ink, ow);
            g.FillCircle(c, h * 0.3f, ink);
            break;
        }
        case IconShape::ArrowLeft:
        case IconShape::ArrowRight: {
            float d = _shape == IconShape::ArrowLeft ? -1.0f : 1.0f;
            // An open line in the fill colour with no ink edge; `d` mirrors it, putting the point
            // at 0.55 on the side the arrow faces.
            const Vec2 p[] = {at(-0.35f * d, -0.7f), at(0.55f * d, 0), at(-0.35f * d, 0.7f)};
            Stroke(g, p, ow * 3.2f, fill);
            break;
        }
        case IconShape::Sound: {
            const Vec2 p[] = {at(-0.8f, -0.3f), at(-0.4f, -0.3f), at(0.15f, -0.8f),
                              at(0.15f, 0.8f),  at(-0.4f, 0.3f),  at(-0.8f, 0.3f)};
            Poly(g, p, fill, ink, ow);
            Vec2 wave[9];
            // Nine points from -0.9 to 0.9 radians in steps of 0.225, an arc bulging to the right
            // that reaches x = 0.2 + 0.55 = 0.75.
            for (int i = 0; i <= 8; ++i) {
                float a = -0.9f + i * 0.225f;
                wave[i] = at(0.2f + std::cos(a) * 0.55f, std::sin(a) * 0.55f);
            }
            Stroke(g, wave, ow * 1.2f, ink);
            break;
        }
        case IconShape::Music: {
            g.FillCircle(at(-0.4f, 0.55f), h * 0.28f, fill);
            g.DrawCircle(at(-0.4f, 0.55f), h * 0.28f, ow, ink);
            g.FillCircle(at(0.5f, 0.4f), h * 0.28f, fill);
            g.DrawCircle(at(0.5f, 0.4f), h * 0.28f, ow, ink);
            // One line makes both stems and the beam. It runs at -0.14 and 0.76, just inside the
            // right edges of the note heads at -0.12 and 0.78, so the parts join.
            const Vec2 stem[] = {at(-0.14f, 0.55f), at(-0.14f, -0.7f), at(0.76f, -0.85f), at(0.76f, 0.4f)};
            Stroke(g, stem, ow * 1.6f, ink);
            break;
        }
        case IconShape::Globe:
            g.FillCircle(c, h * 0.9f, fill);
            g.DrawCircle(c, h * 0.9f, ow, ink);
            // The ellipse has the circle's height, so this meridian meets the rim at the top and
            // bottom.
            g.DrawEllipse(c, {h * 0.4f, h * 0.9f}, 0, ow * 0.8f, ink);
            g.DrawLine(at(-0.9f, 0), at(0.9f, 0), ow * 0.8f, ink);
            break;
        case IconShape::Close:
            // Drawn in the fill colour, as Plus is: the strokes are the whole icon, so ink has no
            // part in it.
            g.DrawLine(at(-0.6f, -0.6f), at(0.6f, 0.6f), ow * 3, fill);
            g.DrawLine(at(-0.6f, 0.6f), at(0.6f, -0.6f), ow * 3, fill);
            break;
        case IconShape::Plus:
            g.DrawLine(at(-0.7f, 0), at(0.7f, 0), ow * 3, fill);
            g.DrawLine(at(0, -0.7f), at(0, 0.7f), ow * 3, fill);
            break;
        case IconShape::Calendar: {
            Rect b{c.x - h * 0.8f, c.y - h * 0.65f, h * 1.6f, h * 1.45f};
            g.FillRect(b, fill, h * 0.15f);
            g.DrawRect(b, ow, ink, h * 0.15f);
            // Painted after the frame, so the header band lies over its upper edge.
            g.FillRect({b.x, b.y, b.width, h * 0.4f}, ink, h * 0.1f);
            g.FillCircle(at(0, 0.35f), h * 0.2f, ink);
            break;
        }
        case IconShape::Puzzle: {
            Rect b{c.x - h * 0.65f, c.y - h * 0.5f, h * 1.3f, h * 1.3f};
            g.FillRect(b, fill, h * 0.1f);
            g.DrawRect(b, ow, ink, h * 0.1f);
            // The knob's centre is 0.05 above the box's top edge. Filling it after the border
            // hides the stretch of edge beneath it, and its own ring is then drawn in full.
            g.FillCircle(at(0, -0.55f), h * 0.25f, fill);
            g.DrawCircle(at(0, -0.55f), h * 0.25f, ow, ink);
            break;
        }
        case IconShape::Gift: {
            Rect b{c.x - h * 0.8f, c.y - h * 0.35f, h * 1.6f, h * 1.15f};
            g.FillRect(b, fill, h * 0.1f);
            g.DrawRect(b, ow, ink, h * 0.1f);
            // The ribbon runs from the lid at -0.35 to the bottom at -0.35 + 1.15 = 0.8. The bow's
            // loops, of radius 0.2 around -0.55, just touch the lid.
            g.DrawLine(at(0, -0.35f), at(0, 0.8f), ow * 1.5f, ink);
            g.DrawLine(at(-0.8f, 0.1f), at(0.8f, 0.1f), ow * 1.5f, ink);
            g.DrawCircle(at(-0.25f, -0.55f), h * 0.2f, ow, ink);
            g.DrawCircle(at(0.25f, -0.55f), h * 0.2f, ow, ink);
            break;
        }
        case IconShape::Bolt: {
            // The zigzag is concave, which Poly can take because it fills with FillPolygon.
            const Vec2 p[] = {at(0.15f, -0.9f), at(-0.55f, 0.1f),  at(-0.05f, 0.1f),
                              at(-0.2f, 0.9f),  at(0.55f, -0.15f), at(0.05f, -0.15f)};
            Poly(g, p, fill, ink, ow);
            break;
        }
        case IconShape::Book: {
            Rect b{c.x - h * 0.7f, c.y - h * 0.85f, h * 1.4f, h * 1.7f};
            g.FillRect(b, fill, h * 0.12f);
            g.DrawRect(b, ow, ink, h * 0.12f);
            g.DrawLine(at(-0.45f, -0.85f), at(-0.45f, 0.85f), ow, ink);
            break;
        }
    }
    // Comes last so that it lies over the finished icon, from bottom left to top right. Its alpha
    // is the fill's, so it fades along with the icon.
    if (_paint.crossed)
        g.DrawLine(at(-0.85f, 0.85f), at(0.85f, -0.85f), ow * 2.2f, Color{0.85f, 0.2f, 0.2f, fill.a});
}

}  // namespace Larkmoor
