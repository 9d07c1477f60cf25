#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace lark {

namespace {

constexpr float kWeldSq = 0.005f * 0.005f;  // checked per piece, a little looser than the path weld
constexpr float kMinTurnSine = 5e-4f;       // below this a corner counts as collinear
// A piece's area must stand well clear of the rounding in working it out from its corners.
constexpr float kAreaRounding = 16 * FLT_EPSILON;

float Cross(Vec2 a, Vec2 b) {
    return Vec2::Cross(a, b);
}

// Fanned out from the first point, as Box2D does: far from the origin the products stay small.
float SignedArea(const Vec2* p, int n) {
    float a = 0;
    for (int i = 1; i + 1 < n; ++i) a += Cross(p[i] - p[0], p[i + 1] - p[0]);
    return 0.5f * a;
}

// Relative turn at b for the path a -> b -> c (sine of the turn angle, positive = left).
float TurnSine(Vec2 a, Vec2 b, Vec2 c) {
    Vec2 e1 = b - a, e2 = c - b;
    float l = e1.Length() * e2.Length();
    return l > 0 ? Cross(e1, e2) / l : 0;
}

Vec2 LeftNormal(Vec2 dir) {
    return {-dir.y, dir.x};
}

// Welds consecutive points (and, for rings, the last onto the first).
void Weld(std::span<const Vec2> in, bool ring, std::vector<Vec2>& out) {
    out.clear();
    constexpr float kSq = kWeldDistance * kWeldDistance;
    for (Vec2 p : in) {
        if (!IsUsablePoint(p)) continue;
        if (out.empty() || (p - out.back()).SqrLength() >= kSq) out.push_back(p);
    }
    if (ring)
        while (out.size() > 1 && (out.back() - out.front()).SqrLength() < kSq) out.pop_back();
}

// The edges of the cone of chord directions that pass within `tolerance` of a point at d
// from the anchor, scaled by |d|^2 (only their side tests matter).
void ConeEdges(Vec2 d, float lenSq, float tolerance, Vec2& left, Vec2& right) {
    const float c = std::sqrt(std::max(lenSq - tolerance * tolerance, 0.0f));
    left = {d.x * c - d.y * tolerance, d.x * tolerance + d.y * c};
    right = {d.x * c + d.y * tolerance, d.y * c - d.x * tolerance};
}

// Simplifying a straight or gently bending stretch, where each point lies farther out than
// the last, inside the cone so far, and narrows it on both sides, the cone's edges are just
// the last point's: a block of such points is taken with every test the point-by-point walk
// makes, but without waiting on each point's outcome before working out the next. False
// (nothing changed) when any point of the block is not like that.
constexpr size_t kSmoothBlock = 8;
// Blocks are tried once a run has shown itself long (a jagged stroke's runs are short).
constexpr size_t kSinglesBeforeBlock = 16;
bool TakeSmoothBlock(const Vec2* p, Vec2 anchor, float tolerance, Vec2& lo, Vec2& hi, float& maxLenSq) {
    std::array<Vec2, kSmoothBlock + 1> d, left, right;
    std::array<float, kSmoothBlock + 1> lenSq;
    left[0] = hi;
    right[0] = lo;
    lenSq[0] = maxLenSq;
    for (size_t k = 1; k <= kSmoothBlock; ++k) {
        d[k] = p[k - 1] - anchor;
        lenSq[k] = d[k].SqrLength();
        ConeEdges(d[k], lenSq[k], tolerance, left[k], right[k]);
    }
    const float nearSq = tolerance * tolerance * 1.001f;
    bool smooth = true;
    for (size_t k = 1; k <= kSmoothBlock; ++k)
        smooth = smooth && lenSq[k] >= lenSq[k - 1] && lenSq[k] > nearSq && Cross(right[k - 1], d[k]) >= 0 &&
                 Cross(d[k], left[k - 1]) >= 0 && Cross(right[k - 1], right[k]) > 0 &&
                 Cross(left[k], left[k - 1]) > 0 && Cross(right[k], left[k]) >= 0;
    if (!smooth) return false;
    lo = right[kSmoothBlock];
    hi = left[kSmoothBlock];
    maxLenSq = lenSq[kSmoothBlock];
    return true;
}

}  // namespace

float ConvexPiece::Area() const {
    return SignedArea(points.data(), count);
}

Vec2 ShapePose::Apply(Vec2 p) const {
    Vec2 s{p.x * scale.x, p.y * scale.y};
    if (angle == 0) return s + offset;
    float c = std::cos(angle), n = std::sin(angle);
    return Vec2{c * s.x - n * s.y, n * s.x + c * s.y} + offset;
}

bool ShapeBuilder::IsValidPiece(const Vec2* p, int n) {
    if (n < 3 || n > kMaxPieceVertices) return false;
    for (int i = 0; i < n; ++i) {
        if (!IsUsablePoint(p[i])) return false;
        for (int j = i + 1; j < n; ++j)
            if ((p[i] - p[j]).SqrLength() < kWeldSq) return false;
    }
    // Box2D centres a piece in single precision from one corner: a sliver whose area is lost in
    // rounding at its length comes out flat there, and Box2D aborts on it.
    float extentSq = 0;
    for (int i = 1; i < n; ++i) extentSq = std::max(extentSq, (p[i] - p[0]).SqrLength());
    const float area = SignedArea(p, n);
    if (area < kMinPieceArea || area < kAreaRounding * static_cast<float>(n) * extentSq) return false;
    for (int i = 0; i < n; ++i)
        if (TurnSine(p[(i + n - 1) % n], p[i], p[(i + 1) % n]) <= kMinTurnSine) return false;
    return true;
}

bool ShapeBuilder::Hull(const Vec2* points, int count, ConvexPiece& out) {
    out.count = 0;
    if (count < 3 || count > kMaxPieceVertices) return false;
    for (int i = 0; i < count; ++i)
        if (!IsUsablePoint(points[i])) return false;
    std::array<Vec2, kMaxPieceVertices> s;
    std::copy(points, points + count, s.begin());
    std::sort(s.begin(), s.begin() + count,
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Andrew's monotone chain, dropping collinear points.
    std::array<Vec2, 2 * kMaxPieceVertices> h;
    int k = 0;
    for (int i = 0; i < count; ++i) {
        while (k >= 2 && Cross(h[k - 1] - h[k - 2], s[i] - h[k - 2]) <= 0) --k;
        h[k++] = s[i];
    }
    for (int i = count - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && Cross(h[k - 1] - h[k - 2], s[i] - h[k - 2]) <= 0) --k;
        h[k++] = s[i];
    }
    int n = k - 1;
    if (n < 3 || n > count) return false;  // more corners than points: the products were not numbers
    out.count = n;
    std::copy(h.begin(), h.begin() + n, out.points.begin());
    return IsValidPiece(out);
}

float ShapeBuilder::Inset(ConvexPiece& piece, float amount) {
    const int n = piece.count;
    for (float r = amount; r > 1e-4f; r *= 0.5f) {
        ConvexPiece trial = piece;
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            Vec2 a = piece.points[(i + n - 1) % n], b = piece.points[i], c = piece.points[(i + 1) % n];
            Vec2 na = LeftNormal((b - a).Normalized()), nb = LeftNormal((c - b).Normalized());
            float denom = 1 + Vec2::Dot(na, nb);
            if (denom < 0.2f)
                ok = false;  // needle corner: the offset point runs away
            else
                trial.points[i] = b + (na + nb) * (r / denom);
        }
        if (!ok) continue;
        // Every edge must keep its direction, or the piece turned inside out.
        for (int i = 0; i < n && ok; ++i) {
            Vec2 e0 = piece.points[(i + 1) % n] - piece.points[i];
            Vec2 e1 = trial.points[(i + 1) % n] - trial.points[i];
            if (Vec2::Dot(e0, e1) <= 0) ok = false;
        }
        if (ok && IsValidPiece(trial)) {
            piece = trial;
            return r;
        }
    }
    return 0;
}

float ShapeBuilder::StripTolerance(float width) {
    return std::max(width * kStripToleranceOfWidth, 0.0005f);
}

void ShapeBuilder::Simplify(std::span<const Vec2> points, float tolerance, std::vector<Vec2>& out) {
    Weld(points, false, clean_);
    SimplifyClean(tolerance, out);
}

void ShapeBuilder::SimplifyClean(float tolerance, std::vector<Vec2>& out) {
    out.clear();
    const std::vector<Vec2>& p = clean_;
    const size_t n = p.size();
    if (n == 0) return;
    out.push_back(p[0]);
    const float tolSq = tolerance * tolerance;
    size_t a = 0;
    while (a + 1 < n) {
        // Grow the run from anchor a while one chord can pass within `tolerance` of every point:
        // each point narrows the cone of allowed chord directions. The cone's edges are kept
        // scaled by the squared distance, which leaves every side test as it was and spares a
        // normalisation per point.
        const Vec2 pa = p[a];
        Vec2 lo{}, hi{};
        bool haveCone = false;
        float maxLenSq = 0;
        size_t end = a + 1;
        size_t oneByOne = 0;  // points taken singly since the run began or a block did not pass
        for (size_t j = a + 1; j < n;) {
            if (haveCone && oneByOne >= kSinglesBeforeBlock && j + kSmoothBlock <= n &&
                TakeSmoothBlock(p.data() + j, pa, tolerance, lo, hi, maxLenSq)) {
                j += kSmoothBlock;
                end = j - 1;
                continue;
            }
            if (oneByOne >= kSinglesBeforeBlock) oneByOne = 0;
            const Vec2 d = p[j] - pa;
            const float lenSq = d.SqrLength();
            // The stroke turned back on itself.
            if (lenSq < maxLenSq && std::sqrt(lenSq) + tolerance < std::sqrt(maxLenSq)) break;
            const bool near = lenSq <= tolSq * 1.001f && std::sqrt(lenSq) <= tolerance;
            if (!near && haveCone && (Cross(lo, d) < 0 || Cross(d, hi) < 0)) break;
            end = j++;
            ++oneByOne;
            if (near) continue;
            maxLenSq = std::max(maxLenSq, lenSq);
            Vec2 left, right;
            ConeEdges(d, lenSq, tolerance, left, right);
            if (!haveCone) {
                lo = right;
                hi = left;
                haveCone = true;
            } else {
                if (Cross(lo, right) > 0) lo = right;
                if (Cross(left, hi) > 0) hi = left;
                if (Cross(lo, hi) < 0) break;
            }
        }
        out.push_back(p[end]);
        a = end;
    }
}

void ShapeBuilder::BuildStrip(std::span<const Vec2> centre, float width, std::vector<ConvexPiece>& out) {
    Weld(centre, false, clean_);
    StripFromClean(width, out);
}

void ShapeBuilder::StripFromClean(float width, std::vector<ConvexPiece>& out) {
    const float h = std::max(std::abs(width) * 0.5f - kPolygonSkin, kMinStripHalfWidth);
    SimplifyClean(StripTolerance(std::abs(width)), simple_);
    std::vector<Vec2>& s = simple_;
    if (s.empty()) return;
    if (s.size() == 1) {  // a dot: a square the size of the stroke
        Vec2 c = s[0];
        Vec2 box[4] = {c + Vec2{-h, -h}, c + Vec2{h, -h}, c + Vec2{h, h}, c + Vec2{-h, h}};
        ConvexPiece p;
        if (Hull(box, 4, p)) out.push_back(p);
        return;
    }
    const size_t m = s.size() - 1;  // segments
    // The skin also pokes out past both ends: pull the ends in to match.
    auto pullIn = [&](Vec2& end, Vec2 toward) {
        Vec2 d = toward - end;
        float len = d.Length();
        if (len > 4 * kPolygonSkin) end += d * (kPolygonSkin / len);
    };
    pullIn(s[0], s[1]);
    pullIn(s[m], s[m - 1]);

    // Joint k (1..m-1) is mitred when the turn is gentle, else bevelled with its own piece.
    normals_.resize(m);
    for (size_t seg = 0; seg < m; ++seg) normals_[seg] = LeftNormal((s[seg + 1] - s[seg]).Normalized());
    const std::vector<Vec2>& normal = normals_;
    bevel_.assign(m + 1, 0);
    auto offsetAt = [&](size_t joint, size_t seg) -> Vec2 {
        if (joint == 0 || joint == m || bevel_[joint]) return normal[seg] * h;
        Vec2 n0 = normal[joint - 1], n1 = normal[joint];
        return (n0 + n1) * (h / (1 + Vec2::Dot(n0, n1)));
    };
    for (size_t k = 1; k < m; ++k) bevel_[k] = 1 + Vec2::Dot(normal[k - 1], normal[k]) < 0.5f;
    auto quad = [&](size_t seg, ConvexPiece& p) {
        Vec2 o0 = offsetAt(seg, seg), o1 = offsetAt(seg + 1, seg);
        Vec2 q[4] = {s[seg] - o0, s[seg + 1] - o1, s[seg + 1] + o1, s[seg] + o0};
        p.count = 4;
        std::copy(q, q + 4, p.points.begin());
        return IsValidPiece(p);
    };
    // A quad that a mitre would twist (short segment, wide stroke) gets square ends instead.
    ConvexPiece piece;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < m; ++k)
            if (!quad(k, piece)) bevel_[k] = bevel_[k + 1] = 1;
    for (size_t k = 0; k < m; ++k) {
        if (quad(k, piece)) out.push_back(piece);
        if (k > 0 && bevel_[k]) {
            Vec2 n0 = normal[k - 1] * h, n1 = normal[k] * h;
            Vec2 w[4] = {s[k] + n0, s[k] + n1, s[k] - n0, s[k] - n1};
            if (Hull(w, 4, piece)) out.push_back(piece);
        }
    }
}

bool ShapeBuilder::RecoverStroke(std::span<const Vec2> o, std::vector<Vec2>& centre, float& width) {
    return RecoverStroke(o, centre, width, false);
}

bool ShapeBuilder::RecoverStroke(std::span<const Vec2> o, std::vector<Vec2>& centre, float& width,
                                 bool weld) {
    const size_t total = o.size();
    if (total < 5 || total % 2 == 0) return false;
    const size_t n = (total - 1) / 2;
    if ((o[2 * n] - o[0]).SqrLength() > 1e-8f) return false;
    // The end point's two outline points lie side by side along x, whatever the stroke's direction.
    Vec2 endSpan = o[0] - o[2 * n - 1];
    float w = endSpan.x;
    if (!(w > 1e-4f) || std::abs(endSpan.y) > 1e-3f * w) return false;
    const float wTol = std::max(1e-3f * w, 1e-5f);
    // One pass, in squares: the two sides stay the width apart, and each side stands square
    // to the stroke there (else this is some other polygon). Welding, when asked for, keeps
    // only the centre points far enough from the last one kept.
    const float spanLo = (w - wTol) * (w - wTol), spanHi = (w + wTol) * (w + wTol);
    constexpr float kWeldSqPath = kWeldDistance * kWeldDistance;
    centre.clear();
    Vec2 previous{};
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = o[n - 1 - i], b = o[n + i];
        const float span = (a - b).SqrLength();
        if (span < spanLo || span > spanHi) return false;
        const Vec2 c = (a + b) * 0.5f;
        if (i >= 1 && i + 1 < n) {  // the segment from the previous centre point
            const Vec2 seg = c - previous;
            const float lenSq = seg.SqrLength();
            const Vec2 side = o[n + i - 1] - previous;
            const float along = Vec2::Dot(side, seg);
            if (lenSq >= 1e-8f && along * along > 0.0004f * lenSq * side.SqrLength()) return false;
        }
        previous = c;
        if (!weld || (IsUsablePoint(c) && (centre.empty() || (c - centre.back()).SqrLength() >= kWeldSqPath)))
            centre.push_back(c);
    }
    width = w;
    return true;
}

void ShapeBuilder::Decompose(std::span<const Vec2> polygon, float skin, std::vector<ConvexPiece>& out) {
    Weld(polygon, true, ring_);
    // Drop collinear points until none is left (each pass removes at least one or stops).
    for (bool changed = true; changed && ring_.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < ring_.size() && ring_.size() >= 3;) {
            size_t n = ring_.size();
            Vec2 a = ring_[(i + n - 1) % n], b = ring_[i], c = ring_[(i + 1) % n];
            if (std::abs(TurnSine(a, b, c)) <= kMinTurnSine && Vec2::Dot(b - a, c - b) > 0) {
                ring_.erase(ring_.begin() + static_cast<long>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
    const int n = static_cast<int>(ring_.size());
    if (n < 3) return;
    float area = SignedArea(ring_.data(), n);
    if (std::abs(area) < kMinPieceArea) return;
    if (area < 0) std::reverse(ring_.begin(), ring_.end());

    auto emit = [&](const Vec2* pts, int count) {
        ConvexPiece p;
        if (!Hull(pts, count, p)) return;
        if (skin > 0) Inset(p, skin);
        out.push_back(p);
    };
    if (n <= kMaxPieceVertices && IsValidPiece(ring_.data(), n)) {
        emit(ring_.data(), n);
        return;
    }

    // Ear clipping into triangles.
    prev_.resize(n);
    next_.resize(n);
    for (int i = 0; i < n; ++i) {
        prev_[i] = (i + n - 1) % n;
        next_[i] = (i + 1) % n;
    }
    tris_.clear();
    auto convex = [&](int i) { return Cross(ring_[i] - ring_[prev_[i]], ring_[next_[i]] - ring_[i]) > 0; };
    auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
    };
    auto isEar = [&](int i) {
        if (!convex(i)) return false;
        int a = prev_[i], c = next_[i];
        for (int j = next_[c]; j != a; j = next_[j]) {
            if (convex(j)) continue;  // only reflex points can lie inside an ear of a simple polygon
            Vec2 p = ring_[j];
            if (p == ring_[a] || p == ring_[i] || p == ring_[c]) continue;
            if (inside(p, ring_[a], ring_[i], ring_[c])) return false;
        }
        return true;
    };
    // A self-intersecting ring can run out of true ears: then the vertex at hand is clipped
    // anyway, and after a few such dead ends the containment test is dropped altogether, which
    // keeps broken input linear instead of cubic.
    int left = n, cur = 0, sinceClip = 0, deadEnds = 0;
    while (left > 3) {
        bool ear = deadEnds > 8 ? convex(cur) || sinceClip > left : isEar(cur);
        if (!ear && sinceClip > left) {
            ear = true;
            ++deadEnds;
        }
        if (ear) {
            int a = prev_[cur], c = next_[cur];
            tris_.push_back({a, cur, c});
            next_[a] = c;
            prev_[c] = a;
            --left;
            sinceClip = 0;
            cur = a;
        } else {
            cur = next_[cur];
            ++sinceClip;
        }
    }
    tris_.push_back({prev_[cur], cur, next_[cur]});

    // Greedy merge of neighbouring triangles into convex pieces of up to 8 points.
    std::array<int, kMaxPieceVertices + 1> poly{};
    int pn = 0;
    std::array<Vec2, kMaxPieceVertices> pts;
    auto flush = [&]() {
        if (pn >= 3) {
            for (int i = 0; i < pn; ++i) pts[i] = ring_[poly[i]];
            emit(pts.data(), pn);
        }
        pn = 0;
    };
    auto convexRing = [&](const int* idx, int count) {
        for (int i = 0; i < count; ++i) {
            Vec2 a = ring_[idx[(i + count - 1) % count]], b = ring_[idx[i]], c = ring_[idx[(i + 1) % count]];
            if (TurnSine(a, b, c) <= kMinTurnSine) return false;
        }
        return true;
    };
    for (const auto& t : tris_) {
        if (Cross(ring_[t[1]] - ring_[t[0]], ring_[t[2]] - ring_[t[1]]) <= 0) continue;  // folded ear
        bool merged = false;
        if (pn >= 3 && pn < kMaxPieceVertices) {
            // The triangle (x, y, z) joins the piece along an edge the piece has as (y, x).
            for (int e = 0; e < 3 && !merged; ++e) {
                int x = t[e], y = t[(e + 1) % 3], z = t[(e + 2) % 3];
                for (int i = 0; i < pn; ++i) {
                    if (poly[i] == y && poly[(i + 1) % pn] == x) {
                        std::array<int, kMaxPieceVertices + 1> trial{};
                        int tn = 0;
                        for (int k = 0; k <= i; ++k) trial[tn++] = poly[k];
                        trial[tn++] = z;
                        for (int k = i + 1; k < pn; ++k) trial[tn++] = poly[k];
                        if (convexRing(trial.data(), tn)) {
                            poly = trial;
                            pn = tn;
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
        if (!merged) {
            flush();
            poly[0] = t[0];
            poly[1] = t[1];
            poly[2] = t[2];
            pn = 3;
        }
    }
    flush();
}

void ShapeBuilder::BuildPolygon(std::span<const Vec2> polygon, std::vector<ConvexPiece>& out) {
    float width = 0;
    if (RecoverStroke(polygon, clean_, width, true)) {
        StripFromClean(width, out);
        return;
    }
    Decompose(polygon, kPolygonSkin, out);
}

}  // namespace lark
