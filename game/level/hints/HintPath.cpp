/*
 * Measures a polyline and finds points along it by using up the distance one segment after
 * another.
 */
#include "game/level/hints/HintPath.h"

namespace Larkmoor {

using lark::Vec2;

float HintLineLength(std::span<const Vec2> points) {
    if (points.size() < 2) return 0;
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += Vec2::Distance(points[i - 1], points[i]);
    return length;
}

std::optional<Vec2> PointAlongHintLine(std::span<const Vec2> points, float distance) {
    if (points.size() < 2) return std::nullopt;
    float d = distance;
    for (size_t i = 1; i < points.size(); ++i) {
        const float m = Vec2::Distance(points[i - 1], points[i]);
        // On (0,0), (3,0), (3,4), distance 5 leaves 2 for the second segment: 2 / 4 gives (3,2).
        // Zero-length segments are passed over, which avoids dividing by zero.
        if (m > 0 && d < m) return Vec2::Lerp(points[i - 1], points[i], d / m);
        d -= m;
    }
    return std::nullopt;
}

}  // namespace Larkmoor
