// Whole frames: a warm frame allocates nothing, a sketchbook-style scene for eyeballing, and
// redrawing only what changed: each frame of a scene where things move, change, come and go
// matches, pixel for pixel, the same frame drawn whole.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Sketch.h"
#include "tests/render/RenderTestUtil.h"
#include "tests/support/AllocationCounter.h"

namespace lark {
namespace {

using test::kInk;
using test::kPaper;

// One library for the whole process, so whatever it has prepared for one frame is still there for
// the next.
FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}

// The constructor builds the geometry once and Draw only submits it. Building shapes inside Draw
// would add their allocations to the frame that WarmFrameAllocatesNothing measures.
struct Scene {
    std::shared_ptr<Texture> crate = std::make_shared<Texture>(8, 8, Color32{180, 120, 60, 255});
    SketchShape ground, anchor, undrawable;
    std::vector<Vec2> pencilLine;
    std::vector<Vertex> meshVerts{
        {{-1, -1}, {1, 0, 0, 1}, {0, 0}}, {{1, -1}, {0, 1, 0, 1}, {1, 0}}, {{0, 1}, {0, 0, 1, 1}, {0.5f, 1}}};
    std::vector<int> meshIdx{0, 1, 2};
    DrawList order;

    Scene() {
        SketchShape::Style g;
        g.fill = {0.55f, 0.7f, 0.45f, 1};
        g.outline = OutlineFor(g.fill);
        ground.Build(std::vector<Vec2>{{-3, -5}, {3, -5}, {3, -3}, {1, -2.5f}, {-1, -3.2f}, {-3, -3}}, g, 1);
        SketchShape::Style a;
        a.fill = {0.75f, 0.72f, 0.65f, 1};
        a.outline = OutlineFor(a.fill);
        a.hatch = HatchKind::Cross;
        anchor.Build(std::vector<Vec2>{{-2.8f, 1}, {-1.2f, 1}, {-1.2f, 1.6f}, {-2.8f, 1.6f}}, a, 2);
        SketchShape::Style u;
        u.fill = {0.95f, 0.8f, 0.8f, 1};
        u.outline = {0.8f, 0.15f, 0.1f, 1};
        u.hatch = HatchKind::Diagonal;
        u.hatchColor = {0.85f, 0.1f, 0.1f, 0.8f};
        undrawable.Build(std::vector<Vec2>{{0.8f, 0}, {2.8f, 0}, {2.8f, 1.8f}, {0.8f, 1.8f}}, u, 3);
        for (int i = 0; i <= 40; ++i) {
            float t = i / 40.0f;
            pencilLine.push_back({-2.5f + 5 * t, -1.2f + 0.6f * std::sin(t * 7)});
        }
    }

    void Draw(Renderer& r) {
        r.BeginFrame(kPaper);
        r.SetView({{0, 0}, 5});
        order.Clear();
        // The list is cleared and refilled, not recreated, so filling and sorting it belong to the
        // measured frame. The pairs go in as (0,5), (1,4), (0,3), (1,2), (0,1), which is out of
        // order, so the sort has work to do.
        for (uint32_t i = 0; i < 5; ++i) order.Add(static_cast<int>(i % 2), static_cast<int>(5 - i), i);
        order.Sort();
        ground.Draw(r);
        anchor.Draw(r);
        undrawable.Draw(r, 0.9f);
        LineStyle pencil;
        pencil.width = 0.18f;
        pencil.colors = Gradient(Color{0.25f, 0.25f, 0.3f, 1}, Color{0.1f, 0.3f, 0.8f, 1});
        r.DrawPolyline(pencilLine, pencil);
        r.FillCircle({0, 2.8f}, 0.45f, {0.95f, 0.75f, 0.2f, 1});
        r.DrawCircle({0, 2.8f}, 0.45f, 0.06f, {0.5f, 0.35f, 0.05f, 1});
        r.DrawSprite(*crate, {.position = {2, -1.8f}, .size = {0.8f, 0.8f}, .rotation = 0.3f});
        // Scales the mesh by 0.4 and moves it, so its top corner (0, 1) lands at (-2, 4). The
        // transform applies until it is reset, which must happen before the next drawing.
        r.SetTransform(Affine2::FromTrs({-2, 3.6f}, 0, {0.4f, 0.4f}));
        r.DrawMesh(meshVerts, meshIdx);
        r.ResetTransform();
        // Coordinates are pixels from here until the space is set back to World: the panel spans x
        // 20 to 220 and y 20 to 80.
        r.SetSpace(DrawSpace::Screen);
        r.FillRect({20, 20, 200, 60}, {1, 1, 1, 1}, 14);
        r.DrawRect({20, 20, 200, 60}, 5, {0.15f, 0.15f, 0.2f, 1}, 14);
        TextStyle title;
        title.role = FontRole::Display;
        title.size = 30;
        r.DrawText(Fonts(), "Level 12", title, {20, 20, 200, 60});
        TextStyle body;
        body.size = 18;
        body.hAlign = HAlign::Left;
        body.vAlign = VAlign::Bottom;
        r.DrawText(Fonts(), "Draw a line to protect the hero. Lines stick to hatched ground.", body,
                   {20, 660, 440, 120});
        // Copied from body, so it keeps size 18 and the bottom alignment; only the language and
        // the side change.
        TextStyle ar = body;
        ar.language = TextLanguage::Arabic;
        ar.hAlign = HAlign::Right;
        r.DrawText(Fonts(), "المستوى 12", ar, {260, 20, 200, 60});
        r.SetSpace(DrawSpace::World);
        r.EndFrame();
    }
};

TEST(Frame, WarmFrameAllocatesNothing) {
    SoftwareRenderer r(480, 800);
    Scene scene;
    scene.Draw(r);
    scene.Draw(r);  // buffers settle
    const long during = test::AllocationsDuring([&] { scene.Draw(r); });
    EXPECT_EQ(during, 0);
    // Guards the zero above: a frame that drew next to nothing would also allocate nothing.
    EXPECT_GT(r.Stats().triangles, 500);
    EXPECT_EQ(r.Stats().uploads, 0);  // nothing changed, nothing re-sent
}

TEST(Frame, SceneLooksLikeASketchbookPage) {
    SoftwareRenderer r(480, 800);
    Scene scene;
    scene.Draw(r);
    std::string path = test::TempDir("scene") + "/scene.png";
    ASSERT_TRUE(r.WritePng(path));
    Image img;
    ASSERT_TRUE(r.ReadPixels(img));
    // Spot checks: paper background, the yellow sun, the green ground.
    EXPECT_TRUE(test::Near(img.At(470, 400), Color32::From(kPaper), 4));
    Vec2 sun = r.WorldToScreen({0, 2.8f});
    EXPECT_TRUE(test::Near(img.At(static_cast<int>(sun.x), static_cast<int>(sun.y)),
                           Color32::From({0.95f, 0.75f, 0.2f, 1}), 8));
    // Well inside the ground, whose top edge at x = 0 lies at y = -2.85, so neither outline nor
    // paper reaches the probed pixel.
    Vec2 ground = r.WorldToScreen({0, -4.5f});
    EXPECT_TRUE(test::Near(img.At(static_cast<int>(ground.x), static_cast<int>(ground.y)),
                           Color32::From({0.55f, 0.7f, 0.45f, 1}), 8));
}

// What differs from one frame to the next.
struct Step {
    const char* what;
    Vec2 ball;            // an unstamped drawable that moves
    Color boxColor;       // a stamped box, its stamp following its colour
    bool crate;           // a sprite there or gone
    bool badge;           // a stamped drawable that comes and goes
    float clipWidth;      // a screen-space panel cut by a clip rect
    uint64_t layerStamp;  // the static layer's signature
};

// A page whose parts a renderer can keep from one frame to the next. The renderer tells items
// apart by the addresses in keys, whose values don't matter, so one Page must serve all frames of
// a test. Two renderers can draw the same Page, since each keeps its own record.
struct Page {
    std::shared_ptr<Texture> crate = std::make_shared<Texture>(8, 8, Color32{180, 120, 60, 255});
    SketchShape ground, hill;
    std::vector<Vec2> wave;
    int keys[6] = {};

    Page() {
        SketchShape::Style g;
        g.fill = {0.55f, 0.7f, 0.45f, 1};
        g.outline = OutlineFor(g.fill);
        g.hatch = HatchKind::Cross;
        ground.Build(std::vector<Vec2>{{-3, -5}, {3, -5}, {3, -3}, {1, -2.5f}, {-1, -3.2f}, {-3, -3}}, g, 1);
        SketchShape::Style h = g;
        h.fill = {0.75f, 0.72f, 0.65f, 1};
        hill.Build(std::vector<Vec2>{{-2.8f, -1}, {2.2f, -1}, {1.2f, 1.6f}, {-2.8f, 1.6f}}, h, 2);
        for (int i = 0; i <= 30; ++i) wave.push_back({-2.5f + i / 6.0f, 2.5f + 0.3f * std::sin(i * 0.7f)});
    }

    void Draw(Renderer& r, const Step& s) {
        r.BeginFrame(kPaper);
        r.SetView({{0, 0}, 5});
        // EndLayer belongs inside the branch and is called only when BeginLayer asked for the
        // drawing. Items differ: their EndItem runs whatever BeginItem returned.
        if (r.BeginLayer(s.layerStamp)) {
            ground.Draw(r);
            r.EndLayer();
        }
        if (r.BeginItem(&keys[0], 11)) hill.Draw(r);  // static, in front of the layer
        r.EndItem();
        // Stamp 0 means unstamped, so the ball is drawn again each frame. It is translucent, so
        // its colour depends on the hill below: if that isn't repainted first, the pixels differ
        // from a whole frame.
        if (r.BeginItem(&keys[1], 0)) r.FillCircle(s.ball, 0.4f, {0.9f, 0.3f, 0.2f, 0.8f});
        r.EndItem();
        // The stamp must cover whatever changes the item's look. Without the colour in it, the box
        // would keep its old picture when boxColor changes.
        Stamp box;
        box.Add(s.boxColor);
        if (r.BeginItem(&keys[2], box.Value())) {
            r.FillRect({0.5f, -2, 1.5f, 1}, s.boxColor);  // axis-aligned: the backend may make it a rectangle
            r.DrawRect({0.5f, -2, 1.5f, 1}, 0.08f, {0.1f, 0.1f, 0.1f, 1});
        }
        r.EndItem();
        // When the crate is gone its item isn't even begun, so the renderer has to notice the
        // absence and repaint the area it covered.
        if (s.crate) {
            if (r.BeginItem(&keys[3], 0))
                r.DrawSprite(*crate, {.position = {-1, -1.8f}, .size = {0.8f, 0.8f}, .rotation = 0.3f});
            r.EndItem();
        }
        LineStyle line;
        line.width = 0.15f;
        line.colors = Gradient(Color{0.2f, 0.2f, 0.3f, 1}, Color{0.1f, 0.3f, 0.8f, 0.7f});
        if (r.BeginItem(&keys[4], 7)) r.DrawPolyline(wave, line);
        r.EndItem();
        if (s.badge) {
            if (r.BeginItem(&keys[5], 5)) r.DrawCircle({2, 3.5f}, 0.5f, 0.1f, {0.2f, 0.5f, 0.2f, 1});
            r.EndItem();
        }
        // Outside any item, as the UI draws.
        r.SetSpace(DrawSpace::Screen);
        // The clip lies inside the panel on all four sides: x 20 to 220 at width 200, against the
        // panel's 10 to 310. At width 120 it ends at x 140, and the strip from 140 to 220 must
        // return to what lies beneath. The clip is lifted afterwards so it doesn't cut later
        // drawing.
        r.SetClipRect(Rect{20, 700, s.clipWidth, 60});
        r.FillRect({10, 690, 300, 80}, {0.2f, 0.4f, 0.9f, 0.6f}, 12);
        r.SetClipRect(std::nullopt);
        r.SetSpace(DrawSpace::World);
        r.EndFrame();
    }
};

// Each row is drawn over the result of the row before, so the order matters. The ball also moves
// in many rows that change something else, which makes several areas change at once. The redraw
// test below picks rows 0 and 2 by index, so a row inserted before them changes what it measures.
const Step kSteps[] = {
    {"first frame", {-2, 0}, {0.9f, 0.8f, 0.2f, 1}, true, false, 200, 1},
    {"the ball moves", {-1.7f, 0.1f}, {0.9f, 0.8f, 0.2f, 1}, true, false, 200, 1},
    {"the ball stays", {-1.7f, 0.1f}, {0.9f, 0.8f, 0.2f, 1}, true, false, 200, 1},
    {"the box changes colour", {-1.4f, 0.2f}, {0.3f, 0.8f, 0.9f, 1}, true, false, 200, 1},
    {"the crate goes", {-1.1f, 0.3f}, {0.3f, 0.8f, 0.9f, 1}, false, false, 200, 1},
    {"a badge comes", {-0.8f, 0.4f}, {0.3f, 0.8f, 0.9f, 1}, false, true, 200, 1},
    {"the clip narrows", {-0.5f, 0.5f}, {0.3f, 0.8f, 0.9f, 1}, false, true, 120, 1},
    {"the ball crosses the box", {1.2f, -1.5f}, {0.3f, 0.8f, 0.9f, 1}, false, true, 120, 1},
    {"the crate comes back", {1.5f, -1.4f}, {0.3f, 0.8f, 0.9f, 1}, true, true, 120, 1},
    {"the layer changes", {1.5f, -1.4f}, {0.3f, 0.8f, 0.9f, 1}, true, true, 120, 2},
    {"the badge goes", {1.8f, -1.2f}, {0.3f, 0.8f, 0.9f, 1}, true, false, 120, 2},
};

TEST(Redraw, OnlyWhatChangedMatchesTheWholeFrame) {
    SoftwareRenderer kept(480, 800);
    Page page;
    Image a, b;
    int partial = 0;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        page.Draw(kept, step);
        SoftwareRenderer whole(480, 800);  // keeps nothing from earlier frames
        page.Draw(whole, step);
        // Confirms that the reference really was drawn in full; otherwise both images could share
        // the same mistake.
        ASSERT_EQ(whole.Stats().redrawnPixels, 480 * 800);
        ASSERT_TRUE(kept.ReadPixels(a));
        ASSERT_TRUE(whole.ReadPixels(b));
        int differing = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] == b.pixels[i] ? 0 : 1;
        EXPECT_EQ(differing, 0);
        partial += kept.Stats().redrawnPixels < 480 * 800 ? 1 : 0;
    }
    // Of the 11 steps, 9 can be partial, so the bound leaves room for one more full redraw.
    EXPECT_GE(partial, 8);  // all but the first frame and the layer's change
}

TEST(Redraw, AFrameLikeTheLastRedrawsNothingAndAMoveOnlyItsArea) {
    SoftwareRenderer r(480, 800);
    Page page;
    page.Draw(r, kSteps[0]);
    page.Draw(r, kSteps[2]);  // moves the ball; the clipped panel is drawn outside any item
    const int moved = r.Stats().redrawnPixels;
    EXPECT_GT(moved, 0);
    // An eighth of the frame is 48,000 pixels. Rows 0 and 2 differ only in the ball's position.
    EXPECT_LT(moved, 480 * 800 / 8);
    const long allocations = test::AllocationsDuring([&] { page.Draw(r, kSteps[2]); });
    EXPECT_EQ(allocations, 0);
    // Only what has no stamp is drawn again: the ball, the crate and the panel outside any item.
    EXPECT_GT(r.Stats().redrawnPixels, 300 * 80);
    // Allows 28,800 pixels for the panel with a margin and 10,000 each for ball and crate, 48,800
    // of the frame's 384,000.
    EXPECT_LT(r.Stats().redrawnPixels, 320 * 90 + 2 * 100 * 100);
}

// Something moving inside the static layer changes its signature every frame: after two
// changes running its drawables are kept one by one, so only the moving one's area is drawn
// again, with the same pixels as a whole frame.
TEST(Redraw, ALayerThatKeepsChangingRedrawsOnlyWhatMoved) {
    SoftwareRenderer kept(480, 800);
    Page page;
    // Only the addresses serve as item keys. They are declared outside the lambda so that they
    // stay the same from frame to frame.
    int ground = 0, swing = 0;
    auto draw = [&](Renderer& r, int frame) {
        r.BeginFrame(kPaper);
        r.SetView({{0, 0}, 5});
        const Vec2 ball{-2 + 0.2f * frame, 1};
        // The stamp runs from 100 to 105, so the layer never matches the frame before, although
        // only the ball inside it moves.
        if (r.BeginLayer(100 + static_cast<uint64_t>(frame))) {
            if (r.BeginItem(&ground, 3)) page.ground.Draw(r);
            r.EndItem();
            Stamp where;
            where.Add(ball);
            // Setting the lowest bit keeps the stamp from being 0, which would mark the ball as
            // unstamped.
            if (r.BeginItem(&swing, where.Value() | 1)) r.FillCircle(ball, 0.3f, {0.4f, 0.4f, 0.45f, 1});
            r.EndItem();
            r.EndLayer();
        }
        r.EndFrame();
    };
    Image a, b;
    int layerRedraws = 0;
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        draw(kept, frame);
        SoftwareRenderer whole(480, 800);
        draw(whole, frame);
        ASSERT_TRUE(kept.ReadPixels(a));
        ASSERT_TRUE(whole.ReadPixels(b));
        int differing = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] == b.pixels[i] ? 0 : 1;
        EXPECT_EQ(differing, 0);
        // Frame 0 draws the layer first, and frames 1 and 2 are the two changes running. The count
        // taken here must therefore stay the same from frame 3 on, when the ground's constant
        // stamp lets it be kept and less than 19,200 pixels are redrawn. The pixel comparison
        // above also covers the frames before the switch.
        if (frame == 2) layerRedraws = kept.layerRedraws();
        if (frame >= 3) {
            EXPECT_LT(kept.Stats().redrawnPixels, 480 * 800 / 20);
            EXPECT_EQ(kept.layerRedraws(), layerRedraws);
        }
    }
}

}  // namespace
}  // namespace lark
