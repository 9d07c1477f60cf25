/*
 * Computes areas, hit tests and distances for outlines and cuts polygons into triangles by
 * clipping ears. Triangulate first removes repeated points and settles the winding in index_, then
 * walks a ring linked through prev_ and next_, unlinking one corner at a time until three are
 * left.
 */
#include "engine/render/Geometry.h"

#include <cmath>

namespace lark {

float SignedArea(std::span<const Vec2> p) {
    // Summed in double because large products nearly cancel for a small shape far from the origin.
    // A counter-clockwise unit square gives 2 * 0.5 = 1.
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

bool PointInPolygon(std::span<const Vec2> poly, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[j];
        // Each edge includes one end and not the other, so a ray through a corner counts it once.
        // Horizontal edges fail the first test, which also keeps the division from being by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float l2 = ab.SqrLength();
    // Clamping t keeps the nearest point on the segment. With a (0,0), b (2,0) and p (5,4), t is
    // 2.5, cut to 1, and the distance is 5. When a equals b, t is 0 and the distance is to a.
    float t = l2 > 0 ? std::clamp(Vec2::Dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    return Vec2::Distance(p, a + ab * t);
}

namespace {
// Inside or on the edge of triangle abc (counter-clockwise).
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Vec2::Cross(b - a, p - a) >= 0 && Vec2::Cross(c - b, p - b) >= 0 && Vec2::Cross(a - c, p - c) >= 0;
}
}  // namespace

int Triangulator::Triangulate(std::span<const Vec2> pts, std::vector<int>& out) {
    const int n = static_cast<int>(pts.size());
    if (n < 3) return 0;

    // Scale-aware tolerance so both world units and pixels work.
    float extent = 0;
    for (const Vec2& p : pts) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    // Coordinates up to 1000 give a tolerance of about 0.001; below 1 it stays at 1e-6.
    const float eps = std::max(extent, 1.0f) * 1e-6f;

    // index_ maps ring positions back to the caller's points, so the output stays valid although
    // repeated points are left out here.
    index_.clear();
    for (int i = 0; i < n; ++i) {
        if (!index_.empty() && Vec2::Distance(pts[index_.back()], pts[i]) <= eps) continue;
        index_.push_back(i);
    }
    while (index_.size() > 1 && Vec2::Distance(pts[index_.back()], pts[index_.front()]) <= eps)
        index_.pop_back();
    int m = static_cast<int>(index_.size());
    if (m < 3) return 0;

    // Work in counter-clockwise order.
    double area = 0;
    for (int i = 0; i < m; ++i) {
        Vec2 u = pts[index_[i]], v = pts[index_[(i + 1) % m]];
        area += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    if (area < 0) std::reverse(index_.begin(), index_.end());

    prev_.resize(m);
    next_.resize(m);
    for (int i = 0; i < m; ++i) {
        prev_[i] = (i + m - 1) % m;
        next_[i] = (i + 1) % m;
    }

    const float areaEps = eps * eps;
    int triangles = 0;
    int remaining = m;
    int cur = 0;
    int sinceLastEar = 0;
    // Each clip removes one corner. For the square (0,0), (1,0), (1,1), (0,1), corner 0 is clipped
    // first as triangle 3,0,1 and the last three give 2,3,1.
    while (remaining > 3) {
        int p = prev_[cur], q = next_[cur];
        Vec2 a = pts[index_[p]], b = pts[index_[cur]], c = pts[index_[q]];
        float cross = Vec2::Cross(b - a, c - b);
        bool clip = false;
        bool emit = true;
        if (std::fabs(cross) <= areaEps) {
            // Straight run or a spike folding back: drop the middle point, no triangle.
            clip = true;
            emit = false;
        } else if (cross > 0) {
            clip = true;
            for (int k = next_[q]; k != p; k = next_[k]) {
                Vec2 v = pts[index_[k]];
                // A point sitting exactly on a corner (a repeated point elsewhere) does not block.
                if (Vec2::Distance(v, a) <= eps || Vec2::Distance(v, b) <= eps || Vec2::Distance(v, c) <= eps)
                    continue;
                if (InTriangle(v, a, b, c)) {
                    clip = false;
                    break;
                }
            }
        }
        // No ear in a whole lap: the outline crosses itself. Clip anyway so we always finish.
        if (!clip && sinceLastEar > remaining) {
            clip = true;
            // A forced clip emits a triangle just at a convex corner, so no clockwise triangle
            // gets out.
            emit = cross > 0;
        }
        if (clip) {
            if (emit) {
                out.push_back(index_[p]);
                out.push_back(index_[cur]);
                out.push_back(index_[q]);
                ++triangles;
            }
            next_[p] = q;
            prev_[q] = p;
            --remaining;
            cur = p;  // the neighbour may have become an ear
            sinceLastEar = 0;
        } else {
            cur = q;
            ++sinceLastEar;
        }
    }
    int p = prev_[cur], q = next_[cur];
    Vec2 a = pts[index_[p]], b = pts[index_[cur]], c = pts[index_[q]];
    if (std::fabs(Vec2::Cross(b - a, c - b)) > areaEps) {
        out.push_back(index_[p]);
        out.push_back(index_[cur]);
        out.push_back(index_[q]);
        ++triangles;
    }
    return triangles;
}

}  // namespace lark
