#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/drawing/EraseCutter.h"

namespace Larkmoor {
namespace {

using lark::Vec2;
using lark::Vec3;

// A horizontal line of `count` points 1 apart starting at x = 0: point i sits at (i, 0), so
// an eraser of radius 0.4 at (i, 0) takes exactly point i.
std::vector<Vec3> Row(int count) {
    std::vector<Vec3> v;
    for (int i = 0; i < count; ++i) v.push_back({static_cast<float>(i), 0});
    return v;
}

std::vector<int> Xs(const std::vector<Vec3>& v) {
    std::vector<int> xs;
    for (const auto& p : v) xs.push_back(static_cast<int>(std::lround(p.x)));
    return xs;
}

struct Cut {
    ListPool<Vec3> pool{32, 512};
    std::vector<LineSpec> lines;
    int removed = 0;

    void Add(const std::vector<Vec3>& points, Vec3 pos = {}, float rot = 0) {
        auto& list = pool[static_cast<int>(lines.size())];
        list = points;
        lines.emplace_back(&list, pos, rot);
    }
    void Sweep(Vec2 a, Vec2 b, float radius = 0.4f) { removed += CutLines(lines, pool, {a, b, radius}); }
    std::vector<std::vector<int>> Pieces() const {
        std::vector<std::vector<int>> out;
        for (const auto& s : lines) out.push_back(Xs(*s.verts));
        return out;
    }
};

using Pieces = std::vector<std::vector<int>>;

TEST(EraseCutter, CuttingRules) {
    struct Case {
        const char* name;
        int points;
        Vec2 from, to;
        Pieces expected;  // entry 0 is what the line keeps, later entries are new pieces
    };
    const Case cases[] = {
        {"first point only shortens", 6, {0, 0}, {0, 0}, {{1, 2, 3, 4, 5}}},
        {"last point only shortens", 6, {5, 0}, {5, 0}, {{0, 1, 2, 3, 4}}},
        {"3-point line losing its middle keeps 2 (removed at rebuild)", 3, {1, 0}, {1, 0}, {{0, 2}}},
        {"3-point line losing an end keeps 2", 3, {2, 0}, {2, 0}, {{0, 1}}},
        {"cut leaving 2 points on both sides drops the tail", 5, {2, 0}, {2, 0}, {{0, 1}}},
        {"cut leaving 2 before and 3 after", 6, {2, 0}, {2, 0}, {{0, 1}, {3, 4, 5}}},
        {"middle cut of a long line splits it", 10, {4, 0}, {5, 0}, {{0, 1, 2, 3}, {6, 7, 8, 9}}},
        {"sweep along the line removes the covered run", 12, {3, 0}, {6, 0}, {{0, 1, 2}, {7, 8, 9, 10, 11}}},
        {"eraser away from the line", 6, {0, 5}, {5, 5}, {{0, 1, 2, 3, 4, 5}}},
    };
    for (const auto& c : cases) {
        Cut cut;
        cut.Add(Row(c.points));
        cut.Sweep(c.from, c.to);
        EXPECT_EQ(cut.Pieces(), c.expected) << c.name;
    }
}

TEST(EraseCutter, FastSweepErasesTheWholePathBetweenFrames) {
    // The pointer jumps across a vertical line between two frames: the point in the middle of
    // the path goes, not only those near the two ends.
    Cut cut;
    std::vector<Vec3> vertical;
    for (int i = 0; i < 9; ++i) vertical.push_back({0, static_cast<float>(i)});
    cut.Add(vertical, {10, -4, 10});  // world x 10, y -4 .. 4
    cut.Sweep({5, 0}, {15, 0});
    ASSERT_EQ(cut.lines.size(), 2u);
    EXPECT_EQ(cut.lines[0].verts->size(), 4u);
    EXPECT_EQ(cut.lines[1].verts->size(), 4u);
    EXPECT_FLOAT_EQ(cut.lines[1].verts->front().y, 5.0f);
    EXPECT_EQ(cut.lines[1].pos, (Vec3{10, -4, 10}));  // a piece keeps its line's pose
}

TEST(EraseCutter, TestsPointsInTheWorldThroughTheLinePose) {
    // Line points along local x, turned 90 degrees and moved: local (i, 0) is world (3, 1 + i).
    Cut cut;
    cut.Add(Row(7), {3, 1, 0}, 90);
    cut.Sweep({3, 4}, {3, 4});
    EXPECT_EQ(cut.Pieces(), (Pieces{{0, 1, 2}, {4, 5, 6}}));
    // The same world point misses the unrotated line.
    Cut plain;
    plain.Add(Row(7), {3, 1, 0}, 0);
    plain.Sweep({3, 4}, {3, 4});
    EXPECT_EQ(plain.Pieces(), (Pieces{{0, 1, 2, 3, 4, 5, 6}}));
}

TEST(EraseCutter, RadiusIsStrict) {
    // A point exactly eraseRadius away stays.
    Cut cut;
    cut.Add(Row(7));
    cut.Sweep({3, 0.5f}, {3, 0.5f}, 0.5f);
    EXPECT_EQ(cut.Pieces(), (Pieces{{0, 1, 2, 3, 4, 5, 6}}));
    cut.Sweep({3, 0.49f}, {3, 0.49f}, 0.5f);
    EXPECT_EQ(cut.Pieces(), (Pieces{{0, 1, 2}, {4, 5, 6}}));
}

TEST(EraseCutter, NewPiecesAreCutAgainInTheSameFrame) {
    // A U-shaped line crossed by one vertical sweep at x = 3: the bottom cut makes a piece
    // that holds the top, and that piece is cut again in the same pass.
    std::vector<Vec3> u;
    for (int x = 0; x <= 6; ++x) u.push_back({static_cast<float>(x), 0});
    for (int y = 1; y <= 3; ++y) u.push_back({6, static_cast<float>(y)});
    for (int x = 6; x >= 0; --x) u.push_back({static_cast<float>(x), 4});
    Cut cut;
    cut.Add(u);
    cut.Sweep({3, -1}, {3, 5});
    EXPECT_EQ(cut.Pieces(), (Pieces{{0, 1, 2}, {4, 5, 6, 6, 6, 6, 6, 5, 4}, {2, 1, 0}}));
    EXPECT_EQ(cut.removed, 2);
    EXPECT_FLOAT_EQ(cut.lines[2].verts->front().y, 4.0f);
}

TEST(EraseCutter, ReusesScratchListsWithoutAllocating) {
    Cut cut;
    cut.Add(Row(512));
    auto* keep = cut.lines[0].verts->data();
    cut.Sweep({100, 0}, {100, 0});
    ASSERT_EQ(cut.lines.size(), 2u);
    EXPECT_EQ(cut.lines[0].verts->data(), keep);
    EXPECT_EQ(cut.lines[1].verts, &cut.pool[1]);
    EXPECT_EQ(cut.lines[1].verts->capacity(), 512u);
}

}  // namespace
}  // namespace Larkmoor
