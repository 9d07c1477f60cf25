// Plain triangles written straight into the frame's pixels give exactly what SDL's software
// renderer draws for them: hand-picked shapes where its rules show (rectangles it fills as
// rectangles, corners cut toward zero, the top-left rule, clipping), a seeded soup of
// everything mixed, and whole frames drawn both ways.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/render/Sketch.h"
#include "engine/render/SoftwareFill.h"
#include "tests/render/RenderTestUtil.h"

namespace lark {
namespace {

// Every batch of coloured triangles is drawn twice over the same random background, by SDL's
// software renderer and by FillPixelTriangles, and the two buffers must come out equal bit for
// bit. Small builders shape the batches, and SideBySide::Differing runs both drawings and counts
// the pixels that disagree. One test walks named shapes, the next feeds it seeded random mixtures,
// and the last leaves SideBySide aside and compares two SoftwareRenderers drawing one page, one of
// them with direct triangles switched off.
struct FillVertex {
    float x, y;
    // SDL reads these bytes as an SDL_Color, so Color32 has to keep the order r, g, b, a with one
    // byte each.
    Color32 color;
    // There is no texture, so these stay zero and only give the SDL call a uv array to point at.
    float u = 0, v = 0;
};

// Indices come in threes, one triangle each, and point into vertices. Without a clip the whole
// target may be drawn on.
struct Batch {
    std::vector<FillVertex> vertices;
    std::vector<int> indices;
    std::optional<SDL_Rect> clip;
};

// The same batch over the same background through SDL and through FillPixelTriangles; returns
// how many pixels differ.
class SideBySide {
public:
    static constexpr int kSize = 96;
    SideBySide() {
        // 32 bits per pixel make a row 96 * 4 = 384 bytes, so the surface can be walked as one
        // flat uint32_t array and compared with ours_ index by index.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        ours_.resize(kSize * kSize);
    }
    // The renderer draws into the surface, so it has to go first.
    ~SideBySide() {
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool Ok() const { return sdl_ != nullptr; }

    // Needs Ok() to be true, because surface_ is used without a check. The background is rebuilt
    // from the seed on each call, so nothing from an earlier batch shows through.
    int Differing(const Batch& batch, uint32_t backgroundSeed, bool opaqueBackground) {
        std::mt19937 rng(backgroundSeed);
        auto* theirs = static_cast<uint32_t*>(surface_->pixels);
        // One random value goes into both buffers, so a later difference can only come from the
        // drawing. An opaque background forces the alpha byte to ff; otherwise alpha is random as
        // well.
        for (int i = 0; i < kSize * kSize; ++i)
            theirs[i] = ours_[i] = opaqueBackground ? (0xff000000u | (rng() & 0xffffffu)) : rng();
        // The renderer keeps its clip between calls, so a batch without one has to clear it with
        // null.
        SDL_RenderSetClipRect(sdl_, batch.clip ? &*batch.clip : nullptr);
        // Untextured geometry takes its blend mode from the draw state, and SDL starts with
        // blending off.
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        constexpr int stride = sizeof(FillVertex);
        const FillVertex* v = batch.vertices.data();
        // Positions, colours and uvs are interleaved, so all three pointers start in the first
        // vertex and step by the same stride. The final 4 is the size of one index in bytes.
        SDL_RenderGeometryRaw(sdl_, nullptr, &v->x, stride, reinterpret_cast<const SDL_Color*>(&v->color),
                              stride, &v->u, stride, static_cast<int>(batch.vertices.size()),
                              batch.indices.data(), static_cast<int>(batch.indices.size()), 4);
        // SDL may queue draw calls; without the flush the surface could still hold the bare
        // background when it is compared.
        SDL_RenderFlush(sdl_);
        PixelTarget target{ours_.data(), kSize, kSize, kSize, 0, 0, kSize, kSize};
        if (batch.clip) {
            target.clipX0 = batch.clip->x;
            target.clipY0 = batch.clip->y;
            // The end is exclusive: x 20 with width 41 gives 61, so columns 20 to 60 are drawn. A
            // width of 0 makes both ends equal and nothing is drawn.
            target.clipX1 = batch.clip->x + batch.clip->w;
            target.clipY1 = batch.clip->y + batch.clip->h;
        }
        FillPixelTriangles(target,
                           {&v->x, stride, &v->color, stride, static_cast<int>(batch.vertices.size())},
                           batch.indices.data(), static_cast<int>(batch.indices.size()));
        int differing = 0;
        // Whole 32-bit values are compared, so a difference in alpha alone counts too.
        for (int i = 0; i < kSize * kSize; ++i) differing += theirs[i] != ours_[i];
        return differing;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::vector<uint32_t> ours_;
};

// kClear has the same red, green and blue as kGlass, so a fade between them changes alpha only.
constexpr Color32 kRed{200, 40, 30, 255}, kGlass{30, 90, 200, 120}, kClear{30, 90, 200, 0};

// Corners top-left, top-right, bottom-right, bottom-left of a box, all one colour.
Batch Box(float x0, float y0, float x1, float y1, Color32 c, bool mainDiagonal) {
    Batch b;
    b.vertices = {{x0, y0, c}, {x1, y0, c}, {x1, y1, c}, {x0, y1, c}};
    // The flag picks the shared edge: corners 0 and 2, or corners 1 and 3. The area is the same,
    // but the cases below expect SDL to treat only the first split as a rectangle.
    if (mainDiagonal)
        b.indices = {0, 1, 2, 0, 2, 3};
    else
        b.indices = {0, 1, 3, 1, 2, 3};
    return b;
}

Batch Clipped(Batch b, SDL_Rect clip) {
    b.clip = clip;
    return b;
}

Batch Soft(Batch b) {
    b.vertices[2].color = kClear;  // one corner fades out: the colour is interpolated
    return b;
}

Batch Triangle(FillVertex a, FillVertex b, FillVertex c) {
    return {{a, b, c}, {0, 1, 2}, std::nullopt};
}

struct Case {
    const char* what;
    Batch batch;
};

TEST(SoftwareFill, DrawsWhatSdlDrawsForEachRule) {
    SideBySide side;
    ASSERT_TRUE(side.Ok()) << SDL_GetError();
    // The clip {20, 30, 41, 17} leaves columns 20 to 60 and rows 30 to 46. For the corners above
    // the target, -0.6 cut toward zero is row 0, where rounding down would give -1.
    const Case cases[] = {
        {"an opaque box split corner to corner: filled as a rectangle", Box(10, 12, 60, 40, kRed, true)},
        {"a see-through box split corner to corner", Box(10.6f, 12.4f, 60.2f, 40.9f, kGlass, true)},
        {"a box split the other way: two triangles", Box(10.6f, 12.4f, 60.2f, 40.9f, kGlass, false)},
        {"a box with a fading corner: two triangles", Soft(Box(10, 12, 60, 40, kGlass, true))},
        {"a box wound the other way", Box(60, 40, 10, 12, kGlass, true)},
        {"corners left of and above the target, cut toward zero",
         Box(-20.7f, -0.6f, 30.3f, 20.5f, kGlass, false)},
        {"a box reaching past the target", Box(50, 50, 150, 130, kGlass, false)},
        {"a box cut by the clip", Clipped(Box(5, 5, 90, 90, kGlass, false), {20, 30, 41, 17})},
        {"a rectangle cut by the clip", Clipped(Box(5, 5, 90, 90, kGlass, true), {20, 30, 41, 17})},
        {"an empty clip", Clipped(Box(5, 5, 90, 90, kRed, false), {20, 30, 0, 17})},
        {"a thin sliver", Triangle({3.2f, 4.9f, kRed}, {90.1f, 11.3f, kRed}, {3.9f, 6.1f, kRed})},
        {"edges along pixel rows and columns (top-left rule)",
         Triangle({10, 10, kGlass}, {40, 10, kGlass}, {10, 40, kGlass})},
        {"three colours", Triangle({5, 80, kRed}, {50, 3, kGlass}, {91, 70, kClear})},
        {"all corners in one pixel", Triangle({7.1f, 7.2f, kRed}, {7.8f, 7.4f, kRed}, {7.5f, 7.9f, kRed})},
        {"far off the target",
         Triangle({-4000.5f, 30, kGlass}, {6000, 31.5f, kGlass}, {50, 2900.2f, kClear})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(side.Differing(c.batch, 1, true), 0);
        EXPECT_EQ(side.Differing(c.batch, 2, false), 0);  // a target with its own alpha
    }
}

TEST(SoftwareFill, DrawsWhatSdlDrawsForMixedBatches) {
    SideBySide side;
    ASSERT_TRUE(side.Ok()) << SDL_GetError();
    std::mt19937 rng(14);
    // Reaches 12 pixels past the 96-pixel target on either side, so many shapes are cut by its
    // edges.
    std::uniform_real_distribution<float> at(-12, 108);
    auto byte = [&] { return static_cast<uint8_t>(rng()); };
    // About a third of the colours are forced opaque, which a random byte alone would rarely give.
    auto colour = [&] { return Color32{byte(), byte(), byte(), rng() % 3 == 0 ? uint8_t{255} : byte()}; };
    // Whole or fractional, so boxes both do and do not land on pixel edges.
    auto coordinate = [&] { return rng() % 2 ? std::round(at(rng)) : at(rng); };
    for (int round = 0; round < 400; ++round) {
        Batch b;
        // All pieces of a round share one batch, so rectangles have to be recognised in the middle
        // of other triangles.
        const int pieces = 1 + static_cast<int>(rng() % 8);
        for (int p = 0; p < pieces; ++p) {
            // 0 and 1 are boxes split along either diagonal, 2 is a fan in one colour, 3 a fan
            // with a colour per corner.
            const int kind = static_cast<int>(rng() % 4);
            const Color32 c = colour();
            const int base = static_cast<int>(b.vertices.size());
            if (kind < 2) {
                Batch box = Box(coordinate(), coordinate(), coordinate(), coordinate(), c, kind == 0);
                // A quarter of the boxes get one corner whose alpha is off by one, say 121 instead
                // of 120. That is enough to make the box no longer one colour.
                if (rng() % 4 == 0) box.vertices[rng() % 4].color.a ^= 1;
                const int turn = static_cast<int>(rng() % 4);  // which corner the triangles start at
                for (int k = 0; k < 4; ++k) b.vertices.push_back(box.vertices[(k + turn) % 4]);
                // Undoes the rotation of the stored corners. With turn 1, triangle {0, 1, 2}
                // becomes {3, 0, 1}, which still names the same three corners.
                for (int i : box.indices) b.indices.push_back(base + (i + 4 - turn) % 4);
            } else {
                const int n = 3 + static_cast<int>(rng() % 5);  // a fan, sharing its centre
                for (int k = 0; k < n; ++k)
                    b.vertices.push_back({at(rng), at(rng), kind == 2 ? c : colour()});
                // Five points give three triangles: (0, 1, 2), (0, 2, 3) and (0, 3, 4), each
                // shifted by base.
                for (int k = 1; k + 1 < n; ++k)
                    b.indices.insert(b.indices.end(), {base, base + k, base + k + 1});
            }
        }
        // Width and height may be 0, and 39 + 59 = 98 passes the target's edge, so empty and
        // overhanging clips both occur.
        if (round % 4 == 0)
            b.clip = SDL_Rect{static_cast<int>(rng() % 40), static_cast<int>(rng() % 40),
                              static_cast<int>(rng() % 60), static_cast<int>(rng() % 60)};
        // The round number doubles as the background seed, and every third round has a background
        // with random alpha.
        ASSERT_EQ(side.Differing(b, static_cast<uint32_t>(round), round % 3 != 0), 0) << "round " << round;
    }
}

// A page with every kind of plain shape, text and sprites in between.
void DrawPage(Renderer& r, const Texture& crate, FontLibrary& fonts) {
    r.BeginFrame(test::kPaper);
    r.SetView({{0, 0}, 5});
    SketchShape ground;
    SketchShape::Style g;
    g.fill = {0.55f, 0.7f, 0.45f, 1};
    g.outline = OutlineFor(g.fill);
    g.hatch = HatchKind::Cross;
    ground.Build(std::vector<Vec2>{{-3, -5}, {3, -5}, {3, -3}, {1, -2.5f}, {-1, -3.2f}, {-3, -3}}, g, 1);
    ground.Draw(r);
    r.FillCircle({0, 2.8f}, 0.45f, {0.95f, 0.75f, 0.2f, 0.9f});
    r.DrawCircle({0, 2.8f}, 0.45f, 0.06f, {0.5f, 0.35f, 0.05f, 1});
    r.DrawSprite(crate, {.position = {1.5f, 2.9f}, .size = {0.8f, 0.8f}, .rotation = 0.3f});
    r.FillRect({-2, -1, 1.5f, 1}, {0.3f, 0.8f, 0.9f, 1});
    r.SetSpace(DrawSpace::Screen);
    // Lies inside the rectangle filled next, so it cuts all four sides; the right edge falls at
    // 170.5, in the middle of a pixel.
    r.SetClipRect(Rect{20, 700, 150.5f, 60});
    r.FillRect({10, 690, 300, 80}, {0.2f, 0.4f, 0.9f, 0.6f}, 12);
    // The shapes that follow sit near the top of the page, outside the clip, and would vanish if
    // it stayed set.
    r.SetClipRect(std::nullopt);
    r.FillRect({20, 20, 200, 60}, {1, 1, 1, 1}, 14);
    r.DrawRect({20, 20, 200, 60}, 5, {0.15f, 0.15f, 0.2f, 1}, 14);
    TextStyle title;
    title.size = 30;
    r.DrawText(fonts, "Level 12", title, {20, 20, 200, 60});
    r.FillRect({240, 20, 100, 40}, {0.9f, 0.2f, 0.2f, 0.5f});  // over the text: order matters
    r.SetSpace(DrawSpace::World);
    r.EndFrame();
}

TEST(SoftwareFill, AWholeFrameMatchesTheOneDrawnThroughSdl) {
    FontLibrary fonts;
    Texture crate(8, 8, Color32{180, 120, 60, 255});
    SoftwareRenderer direct(480, 800), throughSdl(480, 800);
    // Only this renderer is switched; the other keeps its default way of drawing.
    throughSdl.SetDirectTriangles(false);
    DrawPage(direct, crate, fonts);
    DrawPage(throughSdl, crate, fonts);
    Image a, b;
    ASSERT_TRUE(direct.ReadPixels(a));
    ASSERT_TRUE(throughSdl.ReadPixels(b));
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] == b.pixels[i] ? 0 : 1;
    EXPECT_EQ(differing, 0);
    // Two blank pages would also match, so the page must carry a fair amount of ink.
    EXPECT_GT(test::InkedPixels(a, Color32::From(test::kPaper)), 10000);  // the page was drawn
}

}  // namespace
}  // namespace lark
