#pragma once
// Geometry of a drawn stroke, kept free of scene and physics so it can be tested directly:
// the outline polygon a line's collider is built from, the stroke length and the sampled
// centre of mass.

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace Larkmoor {

// Outline of the polyline p0 .. pn-1 at width w: 2n + 1 points. It runs from the end point
// back along one side to the first point, forward along the other side, and closes over the
// end point (the last point is offset by +-w/2 along x, the first point is repeated last).
// `out` is cleared and refilled; no allocation once it has room for 2n + 1 points.
void BuildStrokeOutline(std::span<const lark::Vec3> points, float width, std::vector<lark::Vec2>& out);

// Summed segment length.
float StrokeLength(std::span<const lark::Vec3> points);
float StrokeLength(std::span<const lark::Vec2> points);

// Centre of mass sampled along the stroke: every segment but the last adds its midpoint
// floor(length * precision) + 1 times. Returns the sum and the number of samples; the
// centre is sum / count (count is 0 for fewer than 3 points).
struct CenterOfMassSamples {
    lark::Vec2 sum{};
    int count = 0;
    lark::Vec2 Average() const { return count > 0 ? sum / static_cast<float>(count) : lark::Vec2{}; }
};
CenterOfMassSamples SampleCenterOfMass(std::span<const lark::Vec3> points, int precision);

}  // namespace Larkmoor
