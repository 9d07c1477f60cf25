#pragma once
// Drawn-stroke test data: the points a finger lays (0.05 apart) and the outline the drawn
// line builds from them.

#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace lark::test {

inline std::vector<Vec2> StraightStroke(int n, Vec2 start, Vec2 dir, float spacing = 0.05f) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) pts.push_back(start + dir * (spacing * static_cast<float>(i)));
    return pts;
}

// A wandering stroke: the heading drifts a little at every point and now and then turns
// sharply, so it bends, doubles back and may cross itself. `dirty` adds repeated and nearly
// coincident points the way a finger that stops for a moment does.
inline std::vector<Vec2> RandomWalk(uint64_t seed, int n, bool dirty = false, float spacing = 0.05f) {
    Random rng(seed);
    std::vector<Vec2> pts;
    Vec2 p{rng.Range(-2.0f, 2.0f), rng.Range(-2.0f, 2.0f)};
    float heading = rng.Range(-kPi, kPi);
    while (static_cast<int>(pts.size()) < n) {
        pts.push_back(p);
        if (dirty && rng.Value() < 0.1f) {
            pts.push_back(
                rng.Value() < 0.5f ? p : p + Vec2{rng.Range(-0.002f, 0.002f), rng.Range(-0.002f, 0.002f)});
            continue;
        }
        heading += rng.Range(-0.3f, 0.3f);
        if (rng.Value() < 0.02f) heading += rng.Range(-2.5f, 2.5f);
        p += Vec2{std::cos(heading), std::sin(heading)} * spacing;
    }
    pts.resize(n);
    return pts;
}

// The outline of 2n + 1 points a drawn line makes: from the end point back along one side,
// forward along the other, closed over the end point.
inline std::vector<Vec2> StrokeOutline(const std::vector<Vec2>& p, float width) {
    const size_t n = p.size();
    std::vector<Vec2> o(2 * n + 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        float theta = std::atan2(p[i].y - p[i + 1].y, p[i].x - p[i + 1].x) + 1.5707964f;
        Vec2 d = Vec2{std::cos(theta), std::sin(theta)} * (width * 0.5f);
        o[n - 1 - i] = p[i] - d;
        o[n + i] = p[i] + d;
    }
    o[0] = p[n - 1] + Vec2{width * 0.5f, 0};
    o[2 * n - 1] = p[n - 1] - Vec2{width * 0.5f, 0};
    o[2 * n] = o[0];
    return o;
}

}  // namespace lark::test
