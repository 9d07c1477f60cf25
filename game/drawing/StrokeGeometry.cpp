#include "game/drawing/StrokeGeometry.h"

#include <algorithm>
#include <cmath>

namespace Larkmoor {

using lark::Vec2;
using lark::Vec3;

void BuildStrokeOutline(std::span<const Vec3> points, float width, std::vector<Vec2>& out) {
    out.clear();
    const int n = static_cast<int>(points.size());
    if (n == 0) return;
    out.resize(static_cast<size_t>(2 * n + 1));
    const float half = width * 0.5f;
    for (int i = 0; i < n - 1; ++i) {
        const Vec3 p = points[static_cast<size_t>(i)];
        const Vec3 q = points[static_cast<size_t>(i + 1)];
        // Square to the segment: the direction back along it turned a quarter left.
        const float theta = std::atan2(p.y - q.y, p.x - q.x) + 1.5707964f;
        const Vec2 d{std::cos(theta) * half, std::sin(theta) * half};
        out[static_cast<size_t>(n - 1 - i)] = p.xy() - d;
        out[static_cast<size_t>(n + i)] = p.xy() + d;
    }
    const Vec2 last = points[static_cast<size_t>(n - 1)].xy();
    out[0] = last + Vec2{half, 0};
    out[static_cast<size_t>(2 * n - 1)] = last - Vec2{half, 0};
    out[static_cast<size_t>(2 * n)] = out[0];
}

float StrokeLength(std::span<const Vec3> points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).xy().Length();
    return length;
}

float StrokeLength(std::span<const Vec2> points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).Length();
    return length;
}

CenterOfMassSamples SampleCenterOfMass(std::span<const Vec3> points, int precision) {
    // Far more samples than any stroke on a screen needs; a segment longer than that (or not a
    // number) counts as that many rather than overflowing the count.
    constexpr float kMaxSamples = 65536;
    CenterOfMassSamples s;
    const int n = static_cast<int>(points.size());
    for (int i = 0; i + 2 < n; ++i) {
        const Vec2 a = points[static_cast<size_t>(i)].xy();
        const Vec2 b = points[static_cast<size_t>(i + 1)].xy();
        const float d = (b - a).Length();
        const float samples = d * static_cast<float>(std::max(precision, 0));
        const int times = static_cast<int>(samples < kMaxSamples ? std::floor(samples) : kMaxSamples) + 1;
        s.sum += (a + b) * (0.5f * static_cast<float>(times));
        s.count += times;
    }
    return s;
}

}  // namespace Larkmoor
