#pragma once
// Polygon helpers for filling: ear-clipping triangulation and point-in-polygon.

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace lark {

// Triangulates simple polygons, convex or concave, either winding. Repeated points (next to
// each other or the closing point equal to the first) and straight runs are tolerated;
// self-intersecting input still yields triangles (not necessarily a perfect cover) and never
// hangs. Keeps its scratch memory between calls, so warm calls do not allocate.
class Triangulator {
public:
    // Appends triangle indices (into `points`) to `out`; returns the number of triangles.
    int Triangulate(std::span<const Vec2> points, std::vector<int>& out);

private:
    std::vector<int> index_;
    std::vector<int> prev_, next_;
};

// Signed area: positive for counter-clockwise points (y up).
float SignedArea(std::span<const Vec2> points);
// Even-odd test.
bool PointInPolygon(std::span<const Vec2> polygon, Vec2 p);
// Distance from p to the segment a-b.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b);

}  // namespace lark
