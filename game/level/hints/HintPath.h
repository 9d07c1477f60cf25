#pragma once
// Walking a hint line: its length and the point a given distance along it.

#include <optional>
#include <span>

#include "engine/core/Math.h"

namespace Larkmoor {

// Summed distance between consecutive points; 0 for fewer than two points.
float HintLineLength(std::span<const lark::Vec2> points);

// The point `distance` along the line, walking its segments in order. None when the walk
// runs off the end (distance at or past the length, or fewer than two points).
std::optional<lark::Vec2> PointAlongHintLine(std::span<const lark::Vec2> points, float distance);

}  // namespace Larkmoor
