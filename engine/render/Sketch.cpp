/*
 * Turns a polygon into hand-drawn looking geometry. SketchShape::Build copies the points,
 * triangulates them for the fill, and has Wobble and Hatch produce the outline and the strokes.
 * Draw then submits the stored results in the order fill, hatch, outline, so later layers cover
 * earlier ones. Fill and hatch follow the exact polygon while just the outline wobbles, and
 * calling Build again replaces all the stored geometry.
 */
#include "engine/render/Sketch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Geometry.h"
#include "engine/render/Renderer.h"

namespace lark {

namespace Sketch {

void Wobble(std::span<const Vec2> pts, bool closed, uint64_t seed, float amplitude, float step,
            std::vector<Vec2>& out) {
    // Cleared before pts is read, so pts must not view the same vector.
    out.clear();
    const size_t n = pts.size();
    // Fewer than two points have no length to resample, and returning here also keeps n - 1 below
    // from wrapping round when n is 0.
    if (n < 2 || step <= 0) {
        out.assign(pts.begin(), pts.end());
        return;
    }
    const size_t segs = closed ? n : n - 1;
    float total = 0;
    for (size_t i = 0; i < segs; ++i) total += Vec2::Distance(pts[i], pts[(i + 1) % n]);
    if (total <= 0) {
        out.assign(pts.begin(), pts.end());
        return;
    }
    // Noise knots every three steps; smooth between them.
    Random rng(seed * 0x9E3779B97F4A7C15ull + 1);
    // A length of 1 with step 0.15 gives ceil(1 / 0.45) = 3 knot intervals, hence four values; two
    // intervals is the minimum.
    int knots = std::max(2, static_cast<int>(std::ceil(total / (step * 3))));
    std::vector<float> values(static_cast<size_t>(knots) + 1);
    for (float& v : values) v = rng.Range(-1.0f, 1.0f);
    if (closed) values.back() = values.front();
    auto noise = [&](float s) {
        float k = s / total * knots;
        // At s == total, k equals knots; the clamp holds i at the last interval so that values[i +
        // 1] stays in range.
        int i = std::clamp(static_cast<int>(k), 0, knots - 1);
        float f = SmoothStep01(k - i);
        return Lerp(values[i], values[i + 1], f);
    };
    float run = 0;
    for (size_t i = 0; i < segs; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        float len = Vec2::Distance(a, b);
        // Coinciding points have no direction, and the division below needs a length above zero.
        if (len <= 1e-6f) continue;
        Vec2 dir = (b - a) / len;
        Vec2 normal{-dir.y, dir.x};
        int pieces = std::max(1, static_cast<int>(std::ceil(len / step)));
        bool last = !closed && i + 1 == segs;
        // A segment leaves its end point to the next one, so a corner is written once; the last
        // segment of an open line has no successor and adds t = 1 itself.
        for (int k = 0; k < pieces + (last ? 1 : 0); ++k) {
            float t = static_cast<float>(k) / pieces;
            // Corners get the average of both sides' normals so the outline does not tear.
            Vec2 nrm = normal;
            if (k == 0 && (closed || i > 0)) {
                Vec2 pa = pts[(i + n - 1) % n];
                Vec2 d0 = (a - pa).Normalized();
                nrm = (Vec2{-d0.y, d0.x} + normal).Normalized();
            }
            out.push_back(Vec2::Lerp(a, b, t) + nrm * (noise(run + len * t) * amplitude));
        }
        run += len;
    }
}

void Hatch(std::span<const Vec2> poly, float spacing, float angle, std::vector<Vec2>& segments) {
    const size_t n = poly.size();
    if (n < 3 || spacing <= 0) return;
    // Rotate so the strokes run along x, scan, rotate back.
    float cs = std::cos(-angle), sn = std::sin(-angle);
    auto rot = [&](Vec2 p) { return Vec2{p.x * cs - p.y * sn, p.x * sn + p.y * cs}; };
    auto back = [&](Vec2 p) { return Vec2{p.x * cs + p.y * sn, -p.x * sn + p.y * cs}; };
    std::vector<Vec2> r(n);
    float ymin = 1e30f, ymax = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        r[i] = rot(poly[i]);
        ymin = std::min(ymin, r[i].y);
        ymax = std::max(ymax, r[i].y);
    }
    std::vector<float> xs;
    // Lines on a grid anchored at the origin, so neighbouring shapes' hatches line up.
    for (float y = std::ceil(ymin / spacing) * spacing; y <= ymax; y += spacing) {
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = r[i], b = r[(i + 1) % n];
            // The half-open test gives a vertex lying on the scan line to one side, so crossings
            // come in pairs, and it skips horizontal edges, where the division would be by zero.
            if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            if (xs[k + 1] - xs[k] < 1e-5f) continue;
            segments.push_back(back({xs[k], y}));
            segments.push_back(back({xs[k + 1], y}));
        }
    }
}

void CrossHatch(std::span<const Vec2> poly, float spacing, float angle, std::vector<Vec2>& segments) {
    Hatch(poly, spacing, angle, segments);
    Hatch(poly, spacing, angle + kPi / 2, segments);
}

}  // namespace Sketch

Color OutlineFor(Color fill, float darken) {
    float k = 1.0f - darken;
    return {fill.r * k, fill.g * k, fill.b * k, fill.a};
}

void SketchShape::Build(std::span<const Vec2> polygon, const Style& style, uint64_t seed) {
    style_ = style;
    points_.assign(polygon.begin(), polygon.end());
    fill_.clear();
    Triangulator tri;
    // fill_ receives indices into points_, so the two have to be replaced together.
    tri.Triangulate(points_, fill_);
    Sketch::Wobble(points_, true, seed, style.wobbleAmplitude, style.wobbleStep, outline_);
    hatch_.clear();
    if (style.hatch == HatchKind::Diagonal)
        Sketch::Hatch(points_, style.hatchSpacing, style.hatchAngle, hatch_);
    else if (style.hatch == HatchKind::Cross)
        Sketch::CrossHatch(points_, style.hatchSpacing, style.hatchAngle, hatch_);
}

void SketchShape::Draw(Renderer& r, float alpha) const {
    auto fade = [alpha](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };
    if (style_.fill.a > 0) r.FillTriangles(points_, fill_, fade(style_.fill));
    if (!hatch_.empty()) {
        LineStyle hs;
        hs.width = style_.hatchWidth;
        hs.colors = Gradient(fade(style_.hatchColor));
        for (size_t i = 0; i + 1 < hatch_.size(); i += 2)
            r.DrawPolyline(std::span<const Vec2>(&hatch_[i], 2), hs);
    }
    if (style_.outlineWidth > 0 && outline_.size() > 1) {
        LineStyle os;
        os.width = style_.outlineWidth;
        os.colors = Gradient(fade(style_.outline));
        os.closed = true;
        r.DrawPolyline(outline_, os);
    }
}

}  // namespace lark
