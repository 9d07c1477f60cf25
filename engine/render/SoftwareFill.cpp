#include "engine/render/SoftwareFill.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace lark {

namespace {

// Fixed point with one fraction bit, as the software renderer keeps its triangle corners.
struct FixedPoint {
    int64_t x, y;
};

int64_t Cross(FixedPoint a, FixedPoint b, int64_t cx, int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// A corner cut to a whole pixel toward zero, then to fixed point in 32 bits, as the software
// renderer does (what is out of range or not a number ends where the x86 conversion puts it).
int64_t Snap(float v) {
    const bool inRange = v > -2147483648.0f && v < 2147483648.0f;
    const int32_t whole = inRange ? static_cast<int32_t>(v) : INT32_MIN;
    return static_cast<int32_t>(static_cast<uint32_t>(whole) << 1);
}

bool TopLeft(FixedPoint a, FixedPoint b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// Division by a fixed positive number, rounded down, for numbers well inside 2^53: estimated
// with the reciprocal in floating point (integer division is several times slower), then put
// right.
struct Divisor {
    int64_t d = 1;
    double inverse = 1;
    Divisor() = default;
    explicit Divisor(int64_t by) : d(by), inverse(1.0 / static_cast<double>(by)) {}
    int64_t Floor(int64_t n) const {
        int64_t q = static_cast<int64_t>(static_cast<double>(n) * inverse);
        int64_t r = n - q * d;
        for (; r < 0; r += d) --q;
        for (; r >= d; r -= d) ++q;
        return q;
    }
    int64_t Ceil(int64_t n) const { return -Floor(-n); }
};

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The surface blit's per-pixel alpha: each term rounded down on its own; none and full
// alpha leave and replace the pixel.
uint32_t BlendPixel(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    const uint32_t inv = 255 - a;
    auto channel = [&](int shift, uint32_t s) {
        return (((s * a) >> 8) + ((((dst >> shift) & 255) * inv) >> 8)) << shift;
    };
    return channel(24, 255) | channel(16, (src >> 16) & 255) | channel(8, (src >> 8) & 255) |
           channel(0, src & 255);
}

struct Box {
    int x0, y0, x1, y1;
};

Box ClipOf(const PixelTarget& t) {
    return {std::max(t.clipX0, 0), std::max(t.clipY0, 0), std::min(t.clipX1, t.width),
            std::min(t.clipY1, t.height)};
}

void FillTriangle(const PixelTarget& target, const Box& clip, const float* const xy[3],
                  const Color32* const colors[3]) {
    FixedPoint d[3];
    // Past a few million pixels the products below would not fit (and SDL's own 32-bit
    // arithmetic gives up far sooner): such a triangle is left out.
    constexpr int64_t kFar = int64_t{1} << 24;
    for (int i = 0; i < 3; ++i) {
        d[i] = {Snap(xy[i][0]), Snap(xy[i][1])};
        if (d[i].x > kFar || d[i].x < -kFar || d[i].y > kFar || d[i].y < -kFar) return;
    }
    int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return;
    const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    const int64_t bx = minX >> 1, by = minY >> 1;
    const int64_t x0 = std::max<int64_t>(bx, clip.x0), y0 = std::max<int64_t>(by, clip.y0);
    const int64_t x1 = std::min<int64_t>(bx + ((maxX - minX) >> 1), clip.x1);
    const int64_t y1 = std::min<int64_t>(by + ((maxY - minY) >> 1), clip.y1);
    if (x1 <= x0 || y1 <= y0) return;

    const bool clockwise = area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    area *= sign;
    // Edge functions at the first pixel centre, their steps along x and y.
    const int64_t cx = x0 * 2 + 1, cy = y0 * 2 + 1;
    const FixedPoint* edges[3][2] = {{&d[1], &d[2]}, {&d[2], &d[0]}, {&d[0], &d[1]}};
    int64_t row[3], stepX[3], stepY[3], bias[3];
    for (int e = 0; e < 3; ++e) {
        const FixedPoint a = *edges[e][0], b = *edges[e][1];
        row[e] = Cross(a, b, cx, cy) * sign;
        stepX[e] = (a.y - b.y) * 2 * sign;
        stepY[e] = (b.x - a.x) * 2 * sign;
        bias[e] = TopLeft(a, b, clockwise) ? 0 : -1;
    }
    const Color32 &c0 = *colors[0], &c1 = *colors[1], &c2 = *colors[2];
    const bool uniform = c0 == c1 && c1 == c2;
    if (uniform && c0.a == 0) return;
    const uint32_t flat = Pack(c0.r, c0.g, c0.b, c0.a);
    // Each channel is (w0 c0 + w1 c1 + w2 c2) / area, rounded down. One equal at all three
    // corners is that value all over (the weights always sum to the area); the sums of the
    // others move by fixed steps from pixel to pixel.
    struct Varying {
        int shift;
        int64_t row, alongX, alongY;
    };
    Varying vary[4];
    int varying = 0;
    uint32_t fixed = 0;
    const uint8_t tint[4][3] = {
        {c0.r, c1.r, c2.r}, {c0.g, c1.g, c2.g}, {c0.b, c1.b, c2.b}, {c0.a, c1.a, c2.a}};
    constexpr int kShift[4] = {16, 8, 0, 24};
    for (int k = 0; k < 4 && !uniform; ++k) {
        const uint8_t* t = tint[k];
        if (t[0] == t[1] && t[1] == t[2]) {
            fixed |= static_cast<uint32_t>(t[0]) << kShift[k];
            continue;
        }
        auto sum = [&](const int64_t w[3]) { return w[0] * t[0] + w[1] * t[1] + w[2] * t[2]; };
        vary[varying++] = {kShift[k], sum(row), sum(stepX), sum(stepY)};
    }
    const Divisor divisor(area);
    int64_t sums[4];
    auto put = [&](uint32_t* p) {
        if (uniform) {
            *p = c0.a == 255 ? flat : BlendPixel(flat, *p);
            return;
        }
        uint32_t src = fixed;
        for (int j = 0; j < varying; ++j)
            src |= static_cast<uint32_t>(divisor.Floor(sums[j])) << vary[j].shift;
        *p = BlendPixel(src, *p);
    };
    const int64_t width = x1 - x0;
    // Narrow boxes are walked pixel by pixel; wide ones find each row's run by division.
    const bool walk = width <= 16;
    Divisor across[3];
    if (!walk)
        for (int e = 0; e < 3; ++e)
            if (stepX[e] != 0) across[e] = Divisor(stepX[e] > 0 ? stepX[e] : -stepX[e]);
    uint32_t* line = target.pixels + static_cast<size_t>(y0) * target.pitch + x0;
    for (int64_t y = y0; y < y1; ++y, line += target.pitch) {
        int64_t from = 0, to = width;
        if (!walk) {
            // The run of pixels inside all three edges: w + x * step + bias >= 0.
            for (int e = 0; e < 3 && from < to; ++e) {
                const int64_t w = row[e] + bias[e];
                if (stepX[e] > 0) {
                    from = std::max(from, across[e].Ceil(-w));
                } else if (stepX[e] < 0) {
                    to = std::min(to, across[e].Floor(w) + 1);
                } else if (w < 0) {
                    to = from;
                }
            }
        }
        if (from < to) {
            for (int j = 0; j < varying; ++j) sums[j] = vary[j].row + from * vary[j].alongX;
            if (walk) {
                int64_t w0 = row[0] + bias[0], w1 = row[1] + bias[1], w2 = row[2] + bias[2];
                for (int64_t x = 0; x < width; ++x) {
                    if ((w0 | w1 | w2) >= 0) put(line + x);
                    w0 += stepX[0];
                    w1 += stepX[1];
                    w2 += stepX[2];
                    for (int j = 0; j < varying; ++j) sums[j] += vary[j].alongX;
                }
            } else if (uniform && c0.a == 255) {
                std::fill(line + from, line + to, flat);
            } else {
                for (int64_t x = from; x < to; ++x) {
                    put(line + x);
                    for (int j = 0; j < varying; ++j) sums[j] += vary[j].alongX;
                }
            }
        }
        for (int e = 0; e < 3; ++e) row[e] += stepY[e];
        for (int j = 0; j < varying; ++j) vary[j].row += vary[j].alongY;
    }
}

// A filled rectangle the way the renderer's rectangle fill blends: colour premultiplied and
// each product divided by 255.
void FillRectangle(const PixelTarget& target, const Box& clip, float fx, float fy, float fw, float fh,
                   Color32 c) {
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    const int w = std::max(static_cast<int>(fw), 1), h = std::max(static_cast<int>(fh), 1);
    const int x0 = std::max(x, clip.x0), y0 = std::max(y, clip.y0);
    const int x1 = std::min(x + w, clip.x1), y1 = std::min(y + h, clip.y1);
    if (x1 <= x0 || y1 <= y0) return;
    const uint32_t a = c.a, inv = 255 - a;
    const uint32_t r = c.r * a / 255, g = c.g * a / 255, b = c.b * a / 255;
    const uint32_t flat = Pack(r, g, b, a);
    for (int yy = y0; yy < y1; ++yy) {
        uint32_t* p = target.pixels + static_cast<size_t>(yy) * target.pitch;
        if (a == 255) {
            std::fill(p + x0, p + x1, flat);
            continue;
        }
        for (int xx = x0; xx < x1; ++xx) {
            const uint32_t d = p[xx];
            p[xx] = Pack(inv * ((d >> 16) & 255) / 255 + r, inv * ((d >> 8) & 255) / 255 + g,
                         inv * (d & 255) / 255 + b, inv * (d >> 24) / 255 + a);
        }
    }
}

}  // namespace

void FillPixelTriangles(const PixelTarget& target, const FillVertices& v, const int* indices,
                        int indexCount) {
    if (!target.pixels || indexCount % 3 != 0) return;
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] < 0 || indices[i] >= v.count) return;
    const Box clip = ClipOf(target);
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
    auto at = [&](int k) {
        return reinterpret_cast<const float*>(reinterpret_cast<const char*>(v.xy) +
                                              static_cast<size_t>(k) * v.xyStride);
    };
    auto color = [&](int k) {
        return reinterpret_cast<const Color32*>(reinterpret_cast<const char*>(v.colors) +
                                                static_cast<size_t>(k) * v.colorStride);
    };
    auto triangle = [&](const int k[3]) {
        const float* xy[3] = {at(k[0]), at(k[1]), at(k[2])};
        const Color32* c[3] = {color(k[0]), color(k[1]), color(k[2])};
        FillTriangle(target, clip, xy, c);
    };
    // The last triangle waits: with the next one it may make a rectangle.
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < indexCount; i += 3) {
        const int k[3] = {indices[i], indices[i + 1], indices[i + 2]};
        int shared = 0;
        for (int p : prev) shared += (p == k[0] || p == k[1] || p == k[2]);
        bool quad = shared == 2;
        int A = -1, B = -1, C = -1, C2 = -1;
        if (quad) {
            const float *p0 = at(k[0]), *p1 = at(k[1]), *p2 = at(k[2]);
            // Top-left and bottom-right corners of this triangle, its third corner and the
            // waiting triangle's corner not in this one.
            if (p0[0] <= p1[0] && p0[1] <= p1[1])
                A = (p0[0] <= p2[0] && p0[1] <= p2[1]) ? k[0] : k[2];
            else
                A = (p1[0] <= p2[0] && p1[1] <= p2[1]) ? k[1] : k[2];
            if (p0[0] >= p1[0] && p0[1] >= p1[1])
                B = (p0[0] >= p2[0] && p0[1] >= p2[1]) ? k[0] : k[2];
            else
                B = (p1[0] >= p2[0] && p1[1] >= p2[1]) ? k[1] : k[2];
            if (A == k[0] || B == k[0])
                C = (A == k[1] || B == k[1]) ? k[2] : k[1];
            else
                C = k[0];
            for (int p : prev)
                if (p != k[0] && p != k[1] && p != k[2]) C2 = p;
            const float *a = at(A), *b = at(B), *c = at(C), *c2 = at(C2);
            quad = (a[0] == c[0] && a[1] == c2[1] && b[0] == c2[0] && b[1] == c[1]) ||
                   (a[0] == c2[0] && a[1] == c[1] && b[0] == c[0] && b[1] == c2[1]);
            quad = quad && *color(A) == *color(B) && *color(A) == *color(C) && *color(A) == *color(C2);
        }
        if (quad) {
            const float *a = at(A), *b = at(B);
            const float w = b[0] - a[0], h = b[1] - a[1];
            if (w != 0 && h != 0) FillRectangle(target, clip, a[0], a[1], w, h, *color(k[0]));
            prev[0] = prev[1] = prev[2] = -1;
        } else {
            if (prev[0] != -1) triangle(prev);
            std::copy(k, k + 3, prev);
        }
    }
    if (prev[0] != -1) triangle(prev);
}

}  // namespace lark
