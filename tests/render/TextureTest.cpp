// Textures and pictures: texel order, PNG round trips, missing files, sprites and read-back.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "tests/render/RenderTestUtil.h"

namespace lark {
namespace {

using test::kInk;
using test::kPaper;
using test::Near;

// Checks how textures store, save and draw their texels, by reading colours back from the texture
// or from a finished frame. The drawing tests open a frame with BeginFrame, draw, close it with
// EndFrame and only then copy the picture out with ReadPixels. Textures count rows from the
// bottom, while the picture counts y from the top, so many checks are about which end a row lands
// on. Tests that sample texel colours turn smoothing off, so that a pixel inside a texel shows
// that texel alone.
constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 200, 0, 255};

// 2x2 with the bottom row red/blue and the top row green/half-transparent white.
std::vector<Color32> BottomFirstTexels() {
    // Element y * 2 + x holds texel (x, y), so index 2, green, is (0, 1). All four values differ,
    // so swapped rows or columns show up, and the alpha of 128 shows whether transparency is kept.
    return {kRed, kBlue, kGreen, {255, 255, 255, 128}};
}

TEST(Texture, TexelsAreBottomRowFirst) {
    auto t = Texture::FromPixels(2, 2, BottomFirstTexels());
    EXPECT_EQ(t->GetPixel(0, 0), kRed);
    EXPECT_EQ(t->GetPixel(1, 0), kBlue);
    EXPECT_EQ(t->GetPixel(0, 1), kGreen);
    // Stored for upload with the top row first.
    EXPECT_EQ(t->RawTopDown()[0], kGreen);
    std::vector<Color32> back;
    t->GetPixels(back);
    EXPECT_EQ(back, BottomFirstTexels());
    // A write must raise the version; the test asks only for a larger number, not for a step of
    // one.
    uint64_t v = t->Version();
    t->SetPixel(1, 1, kRed);
    EXPECT_GT(t->Version(), v);
    EXPECT_EQ(t->GetPixel(1, 1), kRed);
    // Out of range is harmless.
    t->SetPixel(5, -1, kRed);
    EXPECT_EQ(t->GetPixel(5, -1), Color32{});
    // A 2x2 texture needs exactly four texels, so a list of three is refused through the return
    // value.
    EXPECT_FALSE(t->SetPixels(std::vector<Color32>(3)));
}

TEST(Texture, PngRoundTripKeepsEveryTexel) {
    auto t = Texture::FromPixels(2, 2, BottomFirstTexels());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(t->EncodePng(bytes));
    ASSERT_GT(bytes.size(), 8u);
    // A PNG starts with an eight-byte signature whose second byte is the letter P. The size
    // assertion before it keeps this index in range.
    EXPECT_EQ(bytes[1], 'P');
    auto decoded = Texture::FromPngBytes(bytes, "memory");
    std::vector<Color32> got;
    decoded->GetPixels(got);
    EXPECT_EQ(got, BottomFirstTexels());

    std::string path = test::TempDir("texture") + "/tex.png";
    ASSERT_TRUE(t->WritePng(path));
    auto loaded = Texture::Load(path);
    // Load hands back a texture even when the file is missing, so a non-null pointer proves
    // nothing; the placeholder flag tells the two apart.
    EXPECT_FALSE(loaded->IsPlaceholder());
    loaded->GetPixels(got);
    EXPECT_EQ(got, BottomFirstTexels());
}

TEST(Texture, MissingFileLogsItsNameAndGivesAPlaceholder) {
    ScopedLogCapture log;
    auto t = Texture::Load("/nonexistent/pictures/crate.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsPlaceholder());
    EXPECT_TRUE(log.Contains("/nonexistent/pictures/crate.png"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Still drawable.
    SoftwareRenderer r(32, 32);
    r.BeginFrame(kPaper);
    r.SetSpace(DrawSpace::Screen);
    r.DrawSprite(*t, {.position = {16, 16}, .size = {32, 32}});
    r.EndFrame();
    Image img;
    ASSERT_TRUE(r.ReadPixels(img));
    // The sprite covers the whole 32 by 32 target, 1024 pixels, so about half of them must stand
    // out from the paper.
    EXPECT_GT(test::InkedPixels(img, Color32::From(kPaper)), 500);
}

TEST(Frame, PngOfTheFrameReadsBackIdentically) {
    SoftwareRenderer r(120, 90);
    r.BeginFrame(kPaper);
    r.SetView({{0, 0}, 3});
    r.FillCircle({0, 0}, 1.5f, kInk);
    r.DrawRect({-2.5f, -2, 5, 4}, 0.2f, {0.8f, 0.2f, 0.1f, 0.7f}, 0.5f);
    r.EndFrame();
    Image frame;
    ASSERT_TRUE(r.ReadPixels(frame));
    std::string path = test::TempDir("frame") + "/frame.png";
    ASSERT_TRUE(r.WritePng(path));
    Image loaded;
    ASSERT_TRUE(LoadPngFile(path, loaded));
    ASSERT_EQ(loaded.width, 120);
    ASSERT_EQ(loaded.height, 90);
    // PNG is lossless, so the pixels are compared exactly, blended edges included, with no
    // tolerance.
    EXPECT_EQ(loaded.pixels, frame.pixels);
}

// A sprite's bottom texel row is drawn at the bottom in world space and in screen space.
TEST(Sprite, StaysUprightInBothSpacesAndFlips) {
    auto t =
        Texture::FromPixels(2, 2, std::vector<Color32>{kRed, kRed, kBlue, kBlue});  // bottom red, top blue
    t->SetSmooth(false);
    struct Case {
        DrawSpace space;
        bool flipY;
        Color32 top, bottom;
    };
    for (Case c : {Case{DrawSpace::World, false, kBlue, kRed}, Case{DrawSpace::Screen, false, kBlue, kRed},
                   Case{DrawSpace::World, true, kRed, kBlue}}) {
        SoftwareRenderer r(40, 40);
        r.SetView({{0, 0}, 1});
        r.BeginFrame(kPaper);
        r.SetSpace(c.space);
        SpriteDraw sp;
        // The position is the sprite's centre: in screen space {20, 20} with a size of 40 by 40
        // covers the target exactly.
        sp.position = c.space == DrawSpace::World ? Vec2{0, 0} : Vec2{20, 20};
        sp.size = c.space == DrawSpace::World ? Vec2{2, 2} : Vec2{40, 40};
        sp.flipY = c.flipY;
        r.DrawSprite(*t, sp);
        r.EndFrame();
        Image img;
        ASSERT_TRUE(r.ReadPixels(img));
        EXPECT_TRUE(Near(img.At(20, 5), c.top, 10));
        EXPECT_TRUE(Near(img.At(20, 35), c.bottom, 10));
    }
}

// Each texel covers its own share of the quad, the last one included, straight or rotated.
TEST(Sprite, TexelsMapEvenlyAcrossTheQuad) {
    std::vector<Color32> strip;
    for (int i = 0; i < 4; ++i) strip.push_back({static_cast<uint8_t>(i * 60), 0, 0, 255});
    auto t = Texture::FromPixels(4, 1, strip);
    t->SetSmooth(false);
    for (float rotation : {0.0f, kPi}) {
        SoftwareRenderer r(400, 20);
        r.BeginFrame(kPaper);
        r.SetSpace(DrawSpace::Screen);
        r.DrawSprite(*t, {.position = {200, 10}, .size = {400, 20}, .rotation = rotation});
        r.EndFrame();
        Image img;
        ASSERT_TRUE(r.ReadPixels(img));
        for (int i = 0; i < 4; ++i) {
            // Half a turn reverses the strip: the first 100 pixels then show texel 3, with a red
            // of 180, instead of texel 0.
            int texel = rotation == 0 ? i : 3 - i;
            // Each texel is 100 pixels wide, so for i = 3 the samples are 305, 350 and 394, near
            // both ends of its share and in the middle.
            for (int x : {i * 100 + 5, i * 100 + 50, i * 100 + 94})
                EXPECT_EQ(img.At(x, 10).r, texel * 60) << "x " << x << " rotation " << rotation;
        }
    }
}

TEST(Sprite, PaintedTexelsShowUpOnTheNextFrame) {
    auto t = std::make_shared<Texture>(4, 4, kRed);
    t->SetSmooth(false);
    SoftwareRenderer r(40, 40);
    Image img;
    for (Color32 expected : {kRed, kGreen}) {
        r.BeginFrame(kPaper);
        r.SetSpace(DrawSpace::Screen);
        r.DrawSprite(*t, {.position = {20, 20}, .size = {40, 40}});
        r.EndFrame();
        ASSERT_TRUE(r.ReadPixels(img));
        EXPECT_TRUE(Near(img.At(20, 20), expected, 10));
        // Painting after the read-back means the second pass draws a texture this renderer has
        // already drawn once. It shows green only if the changed texels reach the renderer again.
        t->Fill(kGreen);
    }
}

TEST(NineSlice, CornersKeepTheirSizeWhenStretched) {
    // 3x3 texels: red corners, blue edges, green centre; one-texel borders.
    Color32 R = kRed, B = kBlue, G = kGreen;
    auto t = Texture::FromPixels(3, 3, std::vector<Color32>{R, B, R, B, G, B, R, B, R});
    t->SetSmooth(false);
    SoftwareRenderer r(100, 60);
    r.BeginFrame(kPaper);
    r.SetSpace(DrawSpace::Screen);
    r.DrawNineSlice(*t, {0, 0, 100, 60}, {1, 1, 1, 1, 10});
    r.EndFrame();
    Image img;
    ASSERT_TRUE(r.ReadPixels(img));
    EXPECT_TRUE(Near(img.At(5, 5), R, 10));
    EXPECT_TRUE(Near(img.At(94, 54), R, 10));
    EXPECT_TRUE(Near(img.At(50, 5), B, 10));
    EXPECT_TRUE(Near(img.At(5, 30), B, 10));
    EXPECT_TRUE(Near(img.At(50, 30), G, 10));
    // Plain stretching would make the corners 33 by 20 pixels and put red here. With borders ten
    // pixels wide, (15, 15) is already in the centre.
    EXPECT_TRUE(Near(img.At(15, 15), G, 10));
}

TEST(Texture, OutlivesTheRendererThatUploadedIt) {
    auto t = std::make_shared<Texture>(4, 4, kRed);
    {
        SoftwareRenderer r(8, 8);
        r.BeginFrame(kPaper);
        r.DrawSprite(*t, {});
        r.EndFrame();
        EXPECT_EQ(t->Gpu().owner, &r);
    }
    // The renderer clears its mark on the texture when it is destroyed, so the texture keeps no
    // pointer to a dead owner.
    EXPECT_EQ(t->Gpu().owner, nullptr);
    // And a renderer survives its textures dying first.
    SoftwareRenderer r2(8, 8);
    {
        auto t2 = std::make_shared<Texture>(4, 4, kBlue);
        r2.BeginFrame(kPaper);
        r2.DrawSprite(*t2, {});
        r2.EndFrame();
    }
    // This frame runs after t2 is gone; the test passes if the renderer gets through it and its
    // own destruction without touching that texture.
    r2.BeginFrame(kPaper);
    r2.EndFrame();
}

TEST(WindowTarget, DrawsAndWritesPngUnderTheDummyDriver) {
    WindowRenderer w("test", 64, 48);
    if (!w.Ok()) GTEST_SKIP() << "no window available";
    w.BeginFrame(kPaper);
    w.SetSpace(DrawSpace::Screen);
    w.FillRect({0, 0, 32, 48}, kInk);
    w.EndFrame();
    Image img;
    ASSERT_TRUE(w.ReadPixels(img));
    ASSERT_EQ(img.width, w.Size().x);
    EXPECT_TRUE(Near(img.At(10, 10), Color32::From(kInk), 24));
    // The column is counted from the width read back, which is checked against the renderer's own
    // size and not against the 64 asked for.
    EXPECT_TRUE(Near(img.At(img.width - 5, 10), Color32::From(kPaper), 4));
    EXPECT_TRUE(w.WritePng(test::TempDir("window") + "/window.png"));
}

}  // namespace
}  // namespace lark
