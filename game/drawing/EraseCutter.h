#pragma once
// The cutting half of one erase step, with no scene in it: every point of every line that
// lies inside the capsule swept by the eraser since the last frame is removed; a line that
// loses a point in its middle is split, and every later stretch of three or more points
// becomes an entry of its own.

#include <algorithm>
#include <span>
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

    // Whether a point is strictly closer than radius to the segment (no division: the
    // distance to the inner part of the segment is compared through the cross product).
    bool Contains(lark::Vec2 w) const {
        const lark::Vec2 ab = b - a;
        const lark::Vec2 aw = w - a;
        const float d = lark::Vec2::Dot(aw, ab);
        const float len2 = ab.SqrLength();
        const float r2 = radius * radius;
        if (d <= 0) return aw.SqrLength() < r2;
        if (d >= len2) return (w - b).SqrLength() < r2;
        const float cross = lark::Vec2::Cross(aw, ab);
        return cross * cross < r2 * len2;
    }

    // The same capsule in the frame of a line placed at _pos turned by _rotDegrees, so that
    // the line's own points can be tested without moving each of them into the world.
    EraserCapsule ToLocal(lark::Vec3 _pos, float _rotDegrees) const;
    // Whether any of the points lies inside.
    bool AnyInside(std::span<const lark::Vec2> _points) const {
        for (const lark::Vec2& p : _points)
            if (Contains(p)) return true;
        return false;
    }
};

// Cuts every entry of `lines`, including the entries it appends. Entry i uses scratch list i
// of `pool`; a new piece takes the list whose index is the number of entries at that moment.
// Entries whose flag in `untouched` is set are known to miss the capsule and are passed over.
// Returns the number of points removed.
int CutLines(std::vector<LineSpec>& lines, ListPool<lark::Vec3>& pool, const EraserCapsule& capsule,
             std::span<const unsigned char> untouched = {});

}  // namespace Larkmoor
