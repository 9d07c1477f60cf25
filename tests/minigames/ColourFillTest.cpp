// The colouring fill: a tap fills exactly its closed area, linked areas fill together, the
// line art stops it (rows never wrap), the disc spreads from the tap point and an undo brings
// back the texels it covered, bit for bit; once warm a fill allocates nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/minigames/ColourFill.h"
#include "tests/support/AllocationCounter.h"

namespace {

using lark::Color32;
using Larkmoor::FillRegion;
using Larkmoor::FillSource;
using Larkmoor::PaintRing;
using Larkmoor::TexelKind;

// A picture from rows of text, top row first: '#' line art, anything else an area.
struct Fixture {
    int w = 0, h = 0;
    std::vector<TexelKind> kinds;
    explicit Fixture(const std::vector<std::string>& _rows) {
        h = static_cast<int>(_rows.size());
        w = static_cast<int>(_rows[0].size());
        kinds.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                kinds[Index(x, y)] = _rows[h - 1 - y][x] == '#' ? TexelKind::Outline : TexelKind::Area;
    }
    int Index(int x, int y) const { return y * w + x; }
};

// Two boxes side by side in a frame, and the background round them.
const std::vector<std::string> kTwoBoxes = {
    "############",  //
    "#..........#",  //
    "#.###..###.#",  //
    "#.#a#..#b#.#",  //
    "#.#a#..#b#.#",  //
    "#.###..###.#",  //
    "#..........#",  //
    "############",  //
};

std::vector<int> Members(const FillRegion& _r, int _n) {
    std::vector<int> out;
    for (int i = 0; i < _n; ++i)
        if (_r.Contains(i)) out.push_back(i);
    return out;
}

TEST(ColourFill, ATapFillsExactlyItsClosedArea) {
    Fixture f(kTwoBoxes);
    FillRegion r;
    r.Compute(f.kinds, f.w, f.h, f.Index(3, 4));  // inside box a (rows count from the bottom)
    EXPECT_EQ(Members(r, f.w * f.h), (std::vector<int>{f.Index(3, 3), f.Index(3, 4)}));
    EXPECT_EQ(r.Count(), 2);

    r.Compute(f.kinds, f.w, f.h, f.Index(1, 1));  // the background round both boxes
    EXPECT_EQ(r.Count(), 10 * 6 - 2 * 12);
    EXPECT_FALSE(r.Contains(f.Index(3, 4)));
    EXPECT_FALSE(r.Contains(f.Index(8, 4)));
    EXPECT_FALSE(r.Contains(f.Index(0, 0)));
}

TEST(ColourFill, RowsDoNotWrapRoundTheirEnds) {
    // The area at the right end of a row is not the one starting the next row.
    Fixture f({
        "..#.",  //
        "..#.",  //
    });
    FillRegion r;
    r.Compute(f.kinds, f.w, f.h, f.Index(3, 0));
    EXPECT_EQ(r.Count(), 2);
    EXPECT_FALSE(r.Contains(f.Index(0, 1)));
}

TEST(ColourFill, LinkedMarkersFillTheirAreasTogetherAndTheLineArtAlone) {
    Fixture f(kTwoBoxes);
    Larkmoor::RegionLinks links{{f.Index(3, 3), {f.Index(8, 3)}}, {f.Index(8, 3), {f.Index(3, 3)}}};
    FillRegion r;
    r.Compute(f.kinds, f.w, f.h, f.Index(8, 4), &links);
    EXPECT_EQ(r.Count(), 4);
    EXPECT_TRUE(r.Contains(f.Index(3, 4)));
    EXPECT_TRUE(r.Contains(f.Index(8, 3)));

    r.Compute(f.kinds, f.w, f.h, f.Index(2, 2), &links);  // a texel of the line art
    EXPECT_EQ(Members(r, f.w * f.h), (std::vector<int>{f.Index(2, 2)}));
}

TEST(ColourFill, TheDiscSpreadsFromTheTapAndShadesOutwards) {
    Fixture f(std::vector<std::string>(21, std::string(21, '.')));
    FillRegion r;
    const int seed = f.Index(10, 10);
    r.Compute(f.kinds, f.w, f.h, seed);
    std::vector<Color32> texels(f.kinds.size());
    const Color32 inner{255, 255, 255, 255}, outer{0, 0, 255, 255};
    const FillSource shade{inner, outer, nullptr};
    PaintRing(texels, f.w, r.Spans(), r.SeedX(), r.SeedY(), r.MaxRadius(), -1, 5, shade);
    EXPECT_EQ(texels[seed], inner);
    EXPECT_EQ(texels[f.Index(15, 10)].a, 255);  // 5 away: inside the disc
    EXPECT_EQ(texels[f.Index(14, 14)].a, 0);    // 5.7 away: not yet
    PaintRing(texels, f.w, r.Spans(), r.SeedX(), r.SeedY(), r.MaxRadius(), 5, r.MaxRadius() + 1, shade);
    for (const Color32& c : texels) EXPECT_EQ(c.a, 255);
    EXPECT_EQ(texels[f.Index(0, 0)], outer);  // the farthest texel takes the chosen colour
    EXPECT_GT(texels[f.Index(15, 10)].r, texels[f.Index(20, 10)].r);
}

TEST(ColourFill, AnUndoBringsBackTheTexelsBitForBit) {
    Fixture f(kTwoBoxes);
    FillRegion r;
    r.Compute(f.kinds, f.w, f.h, f.Index(1, 1));
    std::vector<Color32> texels(f.kinds.size());
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i), 128};
    const std::vector<Color32> before = texels;
    std::vector<Color32> saved(r.Count());
    Larkmoor::SaveSpans(texels, f.w, r.Spans(), saved.data());
    PaintRing(texels, f.w, r.Spans(), r.SeedX(), r.SeedY(), r.MaxRadius(), -1, 1e9f,
              {{10, 20, 30, 255}, {200, 100, 50, 255}, nullptr});
    EXPECT_NE(texels, before);
    // Brought back in two steps, as the disc spreads.
    const FillSource undo{{}, {}, saved.data()};
    PaintRing(texels, f.w, r.Spans(), r.SeedX(), r.SeedY(), r.MaxRadius(), -1, 3, undo);
    PaintRing(texels, f.w, r.Spans(), r.SeedX(), r.SeedY(), r.MaxRadius(), 3, 1e9f, undo);
    EXPECT_EQ(texels, before);
}

TEST(ColourFill, AWarmFillAllocatesNothing) {
    Fixture f(std::vector<std::string>(200, std::string(300, '.')));
    for (int x = 0; x < 300; x += 7) f.kinds[f.Index(x, 100)] = TexelKind::Outline;  // a dotted fence
    std::vector<Color32> texels(f.kinds.size());
    FillRegion r;
    const FillSource flat{{1, 2, 3, 255}, {1, 2, 3, 255}, nullptr};
    const FillSource shaded{{255, 255, 255, 255}, {1, 2, 3, 255}, nullptr};
    auto fill = [&](int seed, const FillSource& s) {
        r.Compute(f.kinds, f.w, f.h, seed);
        for (int k = 1; k <= 10; ++k)
            PaintRing(texels, f.w, r.Spans(), r.SeedX(), r.SeedY(), r.MaxRadius(),
                      r.MaxRadius() * (k - 1) / 10, k == 10 ? 1e9f : r.MaxRadius() * k / 10, s);
    };
    fill(f.Index(5, 5), flat);  // warm-up
    const long allocations = lark::test::AllocationsDuring([&] {
        fill(f.Index(150, 150), shaded);
        fill(f.Index(5, 5), flat);
    });
    EXPECT_EQ(r.Count(), 300 * 200 - 43);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
