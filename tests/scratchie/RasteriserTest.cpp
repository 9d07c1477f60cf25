// The foil's rasteriser on small textures: a stroke segment paints exactly the texels of its
// swept band, writes clamp into the texture and never outside it, every write is announced
// once with the coordinates as given, and only the block painted goes to the texture.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/render/RendererFactory.h"
#include "engine/render/Texture.h"
#include "game/scratchie/Rasteriser.h"

namespace {

using lark::Color32;
using lark::Vec2;
using Larkmoor::BandEdge;
using Larkmoor::PaintBand;
using Larkmoor::Rasteriser;
using Larkmoor::StartEdge;

constexpr Color32 kFoil{255, 255, 255, 255};
constexpr Color32 kClear{0, 0, 0, 0};

struct Recorder : Larkmoor::IPixelListener {
    std::vector<std::pair<int, int>> writes;
    void CheckPixel(int _x, int _y) override { writes.emplace_back(_x, _y); }
};

struct Foil {
    int w, h;
    std::shared_ptr<lark::Texture> texture;
    Rasteriser r;
    Recorder heard;
    Foil(int _w, int _h) : w(_w), h(_h), texture(std::make_shared<lark::Texture>(_w, _h, kFoil)), r(texture) {
        r.Subscribe(&heard);
    }
    std::set<std::pair<int, int>> Cleared() const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (r.Pixels[static_cast<size_t>(x + y * w)] == kClear) out.emplace(x, y);
        return out;
    }
    void Segment(Vec2 _from, Vec2 _to, float _half) {
        PaintBand(r, StartEdge(_from, _to, _half), _from, _to, _half, kClear);
    }
};

std::set<std::pair<int, int>> Box(int _x0, int _y0, int _x1, int _y1) {
    std::set<std::pair<int, int>> out;
    for (int y = _y0; y <= _y1; ++y)
        for (int x = _x0; x <= _x1; ++x) out.emplace(x, y);
    return out;
}

// Segments whose band has texel corners: the band is exactly the box between them, clamped
// into the texture.
struct BoxCase {
    const char* name;
    Vec2 from, to;
    float half;
    std::set<std::pair<int, int>> expected;
};

TEST(Rasteriser, AStraightSegmentClearsExactlyItsBand) {
    const std::vector<BoxCase> cases{
        {"horizontal", {5, 10}, {25, 10}, 4, Box(5, 6, 25, 14)},
        {"horizontal leftwards", {25, 10}, {5, 10}, 4, Box(5, 6, 25, 14)},
        {"vertical", {12, 3}, {12, 20}, 3, Box(9, 3, 15, 20)},
        {"vertical downwards", {12, 20}, {12, 3}, 3, Box(9, 3, 15, 20)},
        {"zero length", {7, 8}, {7, 8}, 4, Box(7, 8, 7, 8)},
        {"partly off the left", {-10, 5}, {10, 5}, 3, Box(0, 2, 10, 8)},
        {"partly off the top", {20, 26}, {30, 26}, 5, Box(20, 21, 30, 29)},
        {"partly off the right and bottom", {35, 1}, {45, 1}, 3, Box(35, 0, 39, 4)},
    };
    for (const BoxCase& c : cases) {
        Foil f(40, 30);
        f.Segment(c.from, c.to, c.half);
        EXPECT_EQ(f.Cleared(), c.expected) << c.name;
    }
}

// A diagonal band's corners are truncated to texels: every texel well inside the band is
// cleared, none well outside it, and each row is cleared in one run (no gap along the seam
// between the two triangles).
TEST(Rasteriser, ADiagonalSegmentClearsItsBandWithoutGaps) {
    const struct {
        Vec2 from, to;
        float half;
    } cases[] = {
        {{6, 6}, {30, 22}, 4}, {{30, 4}, {8, 25}, 5}, {{3, 20}, {36, 12}, 3}, {{20, 2}, {23, 27}, 6}};
    for (const auto& c : cases) {
        Foil f(40, 30);
        f.Segment(c.from, c.to, c.half);
        const Vec2 d = c.to - c.from;
        const float length = d.Length();
        const Vec2 along = d * (1 / length);
        for (int y = 0; y < f.h; ++y) {
            int runs = 0;
            for (int x = 0; x < f.w; ++x) {
                const Vec2 q = Vec2{x + 0.5f, y + 0.5f} - c.from;
                const float t = Vec2::Dot(q, along), s = std::abs(Vec2::Cross(along, q));
                const bool cleared = f.r.Pixels[static_cast<size_t>(x + y * f.w)] == kClear;
                if (t > 1.5f && t < length - 1.5f && s < c.half - 1.5f)
                    EXPECT_TRUE(cleared) << "inside texel " << x << "," << y << " left on";
                if (t < -1.5f || t > length + 1.5f || s > c.half + 1.5f)
                    EXPECT_FALSE(cleared) << "outside texel " << x << "," << y << " cleared";
                if (cleared && (x == 0 || f.r.Pixels[static_cast<size_t>(x - 1 + y * f.w)] != kClear)) ++runs;
            }
            EXPECT_LE(runs, 1) << "row " << y << " has a gap";
        }
    }
}

// Each write is heard once, with the coordinates as the triangle reached them; those beyond
// the texture land on its edge.
TEST(Rasteriser, EveryWriteIsHeardOnceWithItsOwnCoordinates) {
    Foil f(40, 30);
    f.r.DrawTriangle({-6, 4}, {-6, 9}, {3, 4}, kClear);
    std::set<std::pair<int, int>> unique(f.heard.writes.begin(), f.heard.writes.end());
    EXPECT_EQ(unique.size(), f.heard.writes.size()) << "a texel of one triangle was announced twice";
    int expected = 0;
    for (const auto& row : f.r.contourX) expected += row[1] >= row[0] ? row[1] - row[0] + 1 : 0;
    EXPECT_EQ(static_cast<int>(f.heard.writes.size()), expected);
    EXPECT_TRUE(unique.count({-6, 9})) << "the unclamped corner was not announced";
    for (const auto& [x, y] : f.heard.writes) {
        const int cx = std::clamp(x, 0, f.w - 1);
        EXPECT_EQ(f.r.Pixels[static_cast<size_t>(cx + y * f.w)], kClear);
    }
    // Rows the triangle reached only past the edge clear the edge texel.
    for (int y = 4; y <= 9; ++y) EXPECT_TRUE(f.Cleared().count({0, y})) << "row " << y;
    for (const auto& [x, y] : f.Cleared()) EXPECT_TRUE(x <= 3 && y >= 4 && y <= 9) << x << "," << y;

    // SetPixel clamps both ways and announces what it was given.
    f.heard.writes.clear();
    f.r.SetPixel(-3, 99, kClear);
    ASSERT_EQ(f.heard.writes.size(), 1u);
    EXPECT_EQ(f.heard.writes[0], std::make_pair(-3, 99));
    EXPECT_EQ(f.r.Pixels[static_cast<size_t>(0 + (f.h - 1) * f.w)], kClear);
}

// A triangle far outside the texture writes only edge texels; rows outside are skipped, and
// nothing past the texel array is touched (the sanitizer would stop the test).
TEST(Rasteriser, ClampingNeverWritesOutsideTheTexture) {
    const struct {
        const char* name;
        lark::Vec2Int a, b, c;
        std::set<std::pair<int, int>> expected;
    } cases[] = {
        {"left of it", {-30, 2}, {-20, 2}, {-25, 6}, Box(0, 2, 0, 6)},
        {"right of it", {50, 10}, {70, 10}, {60, 12}, Box(9, 10, 9, 12)},
        {"above it", {2, 40}, {8, 40}, {5, 50}, {}},
        {"below it", {2, -9}, {8, -9}, {5, -2}, {}},
        {"around it", {-50, -50}, {100, -50}, {25, 200}, Box(0, 0, 9, 15)},
    };
    for (const auto& c : cases) {
        Foil f(10, 16);
        f.r.DrawTriangle(c.a, c.b, c.c, kClear);
        EXPECT_EQ(f.Cleared(), c.expected) << c.name;
        EXPECT_EQ(f.r.Pixels.size(), 160u);
        for (const auto& [x, y] : f.heard.writes) EXPECT_TRUE(y >= 0 && y < f.h) << c.name << ": row " << y;
    }
}

// A listener with an area hears exactly the writes inside it, the same ones a listener of
// every write sees there.
TEST(Rasteriser, AnAreaListenerHearsTheWritesInsideItsArea) {
    Foil f(40, 30);
    Recorder boxed;
    const Larkmoor::TexelBox area{10, 8, 18, 12};
    f.r.Subscribe(&boxed, area);
    f.Segment({2, 10}, {35, 14}, 4);
    f.Segment({15, 1}, {15, 28}, 3);
    std::vector<std::pair<int, int>> inside;
    for (const auto& w : f.heard.writes)
        if (area.Contains(w.first, w.second)) inside.push_back(w);
    std::sort(inside.begin(), inside.end());
    std::sort(boxed.writes.begin(), boxed.writes.end());
    EXPECT_FALSE(inside.empty());
    EXPECT_EQ(boxed.writes, inside);
    f.r.Unsubscribe(&boxed);
    boxed.writes.clear();
    f.Segment({2, 10}, {35, 10}, 4);
    EXPECT_TRUE(boxed.writes.empty());
}

// After the first whole upload only the block painted since goes to the texture, and the
// texture then holds what the rasteriser holds.
TEST(Rasteriser, OnlyThePaintedBlockIsUploaded) {
    auto target = lark::CreateSoftwareRenderer(64, 64);
    ASSERT_TRUE(target);
    Foil f(40, 30);
    auto draw = [&] {
        target->BeginFrame({0, 0, 0, 1});
        target->SetSpace(lark::DrawSpace::Screen);
        lark::SpriteDraw sprite;
        sprite.position = {20, 15};
        sprite.size = {40, 30};
        target->DrawSprite(*f.texture, sprite);
        target->EndFrame();
        return target->Stats().uploadedTexels;
    };
    f.r.WriteTexture();
    EXPECT_EQ(draw(), 40 * 30);
    EXPECT_EQ(draw(), 0) << "an unchanged texture went up again";
    f.Segment({5, 10}, {12, 10}, 2);  // texels 5..12 x 8..12
    f.r.WriteTexture();
    f.Segment({20, 20}, {22, 20}, 1);  // texels 20..22 x 19..21
    f.r.WriteTexture();
    EXPECT_EQ(draw(), (22 - 5 + 1) * (21 - 8 + 1)) << "both blocks, as one, and nothing more";
    std::vector<Color32> shown;
    f.texture->GetPixels(shown);
    EXPECT_EQ(shown, f.r.Pixels);
    f.r.Clear(kFoil);
    f.r.WriteTexture();
    EXPECT_EQ(draw(), 40 * 30);
}

}  // namespace
