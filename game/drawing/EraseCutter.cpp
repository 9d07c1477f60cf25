#include "game/drawing/EraseCutter.h"

#include <cmath>

namespace Larkmoor {

using lark::Vec2;
using lark::Vec3;

int CutLines(std::vector<LineSpec>& lines, ListPool<Vec3>& pool, const EraserCapsule& capsule) {
    int removed = 0;
    // Entries appended while cutting are cut too (a later stretch may cross the capsule again).
    for (size_t s = 0; s < lines.size(); ++s) {
        const float rad = lines[s].rot * lark::kDeg2Rad;
        const float c = std::cos(rad), sn = std::sin(rad);
        const Vec3 pos = lines[s].pos;
        const float rot = lines[s].rot;
        const Vec2 origin = pos.xy();
        std::vector<Vec3>& verts = *lines[s].verts;
        size_t j = 0;
        while (j < verts.size()) {
            const Vec3 p = verts[j];
            const Vec2 w{c * p.x - sn * p.y + origin.x, sn * p.x + c * p.y + origin.y};
            if (!capsule.Contains(w)) {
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
