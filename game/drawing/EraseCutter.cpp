#include "game/drawing/EraseCutter.h"

#include <cmath>

namespace Larkmoor {

using lark::Vec2;
using lark::Vec3;

EraserCapsule EraserCapsule::ToLocal(Vec3 _pos, float _rotDegrees) const {
    const float rad = _rotDegrees * lark::kDeg2Rad;
    const float c = std::cos(rad), s = std::sin(rad);
    auto local = [&](Vec2 w) {
        const Vec2 d{w.x - _pos.x, w.y - _pos.y};
        return Vec2{c * d.x + s * d.y, -s * d.x + c * d.y};
    };
    return {local(a), local(b), radius};
}

int CutLines(std::vector<LineSpec>& lines, ListPool<Vec3>& pool, const EraserCapsule& capsule,
             std::span<const unsigned char> untouched) {
    int removed = 0;
    // Entries appended while cutting are cut too (a later stretch may cross the capsule again).
    for (size_t s = 0; s < lines.size(); ++s) {
        if (s < untouched.size() && untouched[s]) continue;
        const Vec3 pos = lines[s].pos;
        const float rot = lines[s].rot;
        // Testing in the line's own frame: one transform per line, not one per point.
        const EraserCapsule local = capsule.ToLocal(pos, rot);
        std::vector<Vec3>& verts = *lines[s].verts;
        size_t j = 0;
        while (j < verts.size()) {
            if (!local.Contains(verts[j].xy())) {
                ++j;
                continue;
            }
            verts.erase(verts.begin() + static_cast<std::ptrdiff_t>(j));
            ++removed;
            if (j >= 1 && verts.size() >= 3 && j < verts.size()) {
                const int tailIndex = static_cast<int>(lines.size());
                std::vector<Vec3>& tail = pool[tailIndex];
                tail.clear();
                tail.insert(tail.end(), verts.begin() + static_cast<std::ptrdiff_t>(j), verts.end());
                verts.resize(j);
                // A stub of one or two points cannot be a line: it is dropped with the cut.
                if (tail.size() >= 3) lines.emplace_back(&tail, pos, rot);
            }
        }
    }
    return removed;
}

}  // namespace Larkmoor
