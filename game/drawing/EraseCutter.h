#pragma once
// The cutting half of one erase step, with no scene in it: every point of every line that
// lies inside the capsule swept by the eraser since the last frame is removed; a line that
// loses a point in its middle is split, and every later stretch of three or more points
// becomes an entry of its own.

#include <vector>

#include "engine/core/Math.h"
#include "game/foundation/ListPool.h"

namespace Larkmoor {

// One line's points in its own frame and the pose that places them in the world.
struct LineSpec {
    std::vector<lark::Vec3>* verts = nullptr;  // a scratch list of the eraser's pool
    lark::Vec3 pos{};
    float rot = 0;  // degrees about the view axis
    LineSpec() = default;
    LineSpec(std::vector<lark::Vec3>* _verts, lark::Vec3 _pos, float _rot)
        : verts(_verts), pos(_pos), rot(_rot) {}
};

// The swept segment from a to b with its radius. Distances are compared squared.
struct EraserCapsule {
    lark::Vec2 a{}, b{};
    float radius = 0;

    // Whether a world point is strictly closer than radius to the segment.
    bool Contains(lark::Vec2 w) const {
        const lark::Vec2 ab = b - a;
        const float len2 = ab.SqrLength();
        lark::Vec2 c = a;
        if (len2 > 0) {
            const float t = std::clamp(lark::Vec2::Dot(w - a, ab) / len2, 0.0f, 1.0f);
            c = a + ab * t;
        }
        return (w - c).SqrLength() < radius * radius;
    }
};

// Cuts every entry of `lines`, including the entries it appends. Entry i uses scratch list i
// of `pool`; a new piece takes the list whose index is the number of entries at that moment.
// Returns the number of points removed.
int CutLines(std::vector<LineSpec>& lines, ListPool<lark::Vec3>& pool, const EraserCapsule& capsule);

}  // namespace Larkmoor
