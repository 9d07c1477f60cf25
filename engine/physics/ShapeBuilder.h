#pragma once
// Turns arbitrary outlines and drawn strokes into the small convex pieces Box2D accepts.
// Box2D (as Debian builds it) aborts on collapsed polygons, caps polygons at 8 points and
// puts a 0.01 skin around every polygon, so everything here validates and compensates
// before a single fixture is made. Pure geometry: no Box2D types, easy to test.

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace lark {

constexpr int kMaxPieceVertices = 8;
// Box2D's polygon radius: every polygon collides this much larger on every side.
constexpr float kPolygonSkin = 0.01f;
// Points closer than this are merged (Box2D welds at 0.0025 and refuses chain links below 0.005).
constexpr float kWeldDistance = 0.0055f;
// Pieces smaller than this are slivers and are dropped.
constexpr float kMinPieceArea = 1e-5f;
// The thinnest core a strip keeps, so hair-thin lines still make a sound polygon.
constexpr float kMinStripHalfWidth = 0.004f;
// Points farther than this from their body's origin are dropped: there a float is a unit or
// more from its neighbours, and Box2D's products of such points overflow.
constexpr float kMaxShapeCoordinate = 1e7f;
// A number, and within kMaxShapeCoordinate on both axes.
inline bool IsUsablePoint(Vec2 p) {
    return std::abs(p.x) <= kMaxShapeCoordinate && std::abs(p.y) <= kMaxShapeCoordinate;
}

struct ConvexPiece {
    std::array<Vec2, kMaxPieceVertices> points{};
    int count = 0;
    float Area() const;
};

// Affine placement of a collider's shape inside its body: scale, then rotate, then offset.
struct ShapePose {
    Vec2 offset{};
    float angle = 0;  // radians
    Vec2 scale{1, 1};
    Vec2 Apply(Vec2 p) const;
    bool IsIdentity() const { return offset == Vec2{} && angle == 0 && scale == Vec2{1, 1}; }
};

class ShapeBuilder {
public:
    // True when Box2D takes these points as one polygon without asserting and without
    // dropping any of them: 3..8 points, counter-clockwise, strictly convex, none welded, not a sliver.
    static bool IsValidPiece(const Vec2* points, int count);
    static bool IsValidPiece(const ConvexPiece& p) { return IsValidPiece(p.points.data(), p.count); }

    // Convex hull of up to 8 points into `out` (counter-clockwise, collinear points dropped).
    static bool Hull(const Vec2* points, int count, ConvexPiece& out);

    // Shrinks a valid convex piece by `amount` on every side. Falls back to a smaller
    // inset (and finally none) when the piece would collapse. Returns the inset used.
    static float Inset(ConvexPiece& piece, float amount);

    // Collinear-run merge: keeps every input point within `tolerance` of the result.
    // Output starts and ends at the (welded) first and last points.
    void Simplify(std::span<const Vec2> points, float tolerance, std::vector<Vec2>& out);

    // Pieces for a stroke of the given width along a centre polyline. The pieces are shrunk
    // by the polygon skin so the stroke collides at its drawn width. Appends to `out`.
    void BuildStrip(std::span<const Vec2> centre, float width, std::vector<ConvexPiece>& out);

    // Recognises a stroke outline (2n + 1 points: one side from the end back to the start,
    // the other side forward, closed over the end point) and recovers its centre line and width.
    bool RecoverStroke(std::span<const Vec2> outline, std::vector<Vec2>& centre, float& width);

    // Convex pieces for any simple polygon (concave allowed, either winding, open or closed).
    // Self-intersecting input never aborts; it just covers what it can. Appends to `out`.
    void Decompose(std::span<const Vec2> polygon, float skin, std::vector<ConvexPiece>& out);

    // Stroke outlines become strips, anything else is decomposed. Appends to `out`.
    void BuildPolygon(std::span<const Vec2> polygon, std::vector<ConvexPiece>& out);

    // Tolerance used when merging nearly collinear runs of a stroke of this width: the
    // collision outline stays within this of the drawn one. A quarter of the width is under
    // a pixel for the game's lines on a phone screen, and a jittery stroke keeps far fewer
    // pieces (each costs contacts every step).
    static constexpr float kStripToleranceOfWidth = 0.25f;
    static float StripTolerance(float width);

private:
    // The same steps over points already welded into clean_.
    void SimplifyClean(float tolerance, std::vector<Vec2>& out);
    void StripFromClean(float width, std::vector<ConvexPiece>& out);
    // With `weld`, the centre comes out welded (as clean_ wants it).
    bool RecoverStroke(std::span<const Vec2> outline, std::vector<Vec2>& centre, float& width, bool weld);

    std::vector<Vec2> clean_;
    std::vector<Vec2> simple_;
    std::vector<Vec2> normals_;
    std::vector<Vec2> ring_;
    std::vector<int> prev_, next_;
    std::vector<std::array<int, 3>> tris_;
    std::vector<unsigned char> bevel_;
};

}  // namespace lark
