// The hand-drawn look of level objects: stable per object, darker edges of the same hue, and a
// shadow that falls the same way however the object is turned.

#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/render/RendererFactory.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/levelart/PaperGrain.h"
#include "game/levelart/SketchSprite.h"

namespace Larkmoor {
namespace {

using lark::Vec2;

TEST(SketchSprite, TheWobbleFollowsTheObjectsNameAndSeed) {
    lark::Runtime runtime;
    lark::Scene& scene = runtime.scene();
    // Each call creates a new object, so two calls with the same name compare two separate
    // sprites. The outline is returned by value, which keeps it independent of the sprite it came
    // from.
    auto outline = [&](const char* _name, int _seed) {
        lark::GameObject* o = scene.CreateObject(_name);
        auto* s = o->AddComponent<SketchSprite>();
        s->size = {1.2f, 0.6f};
        s->seed = _seed;
        return s->Built().Outline();
    };
    EXPECT_EQ(outline("Crate", 0), outline("Crate", 0)) << "the same object must look the same every run";
    EXPECT_NE(outline("Crate", 0), outline("Crate2", 0));
    // With seed 0, as in the calls above, the name decides the wobble. With seed 5 on both, "A"
    // and "B" must match although their names differ.
    EXPECT_EQ(outline("A", 5), outline("B", 5)) << "an authored seed wins over the name";
    EXPECT_EQ(SketchSprite::SeedFromName("Crate"), SketchSprite::SeedFromName("Crate"));
}

TEST(SketchSprite, OutlineIsADarkerShadeOfTheFillUnlessAuthored) {
    lark::Runtime runtime;
    lark::Scene& scene = runtime.scene();
    auto* s = scene.CreateObject("Block")->AddComponent<SketchSprite>();
    s->color = {0.6f, 0.4f, 0.2f, 0.5f};
    // This is a copy, so it keeps the derived colour when the style is rebuilt further down.
    const lark::Color derived = s->Built().GetStyle().outline;
    EXPECT_LT(derived.r, s->color.r);
    // The red to green ratio of the fill is 0.6 / 0.4 = 1.5. Darkening both channels by one common
    // factor keeps that ratio, while subtracting a fixed amount would shift the hue.
    EXPECT_NEAR(derived.r / derived.g, s->color.r / s->color.g, 1e-4f) << "same hue";
    EXPECT_EQ(derived.a, 1.0f) << "a see-through fill still gets a solid edge";

    s->outlineColor = {0.1f, 0.2f, 0.9f, 1};
    // Built() has already run with the derived outline, so the field change is followed by
    // MarkDirty() before the shape is asked for again.
    s->MarkDirty();
    EXPECT_EQ(s->Built().GetStyle().outline.b, 0.9f);
}

TEST(SketchSprite, ShapesAndHatches) {
    lark::Runtime runtime;
    lark::Scene& scene = runtime.scene();
    struct Case {
        SketchSprite::Shape shape;
        lark::HatchKind hatch;
        bool hatched;
    } cases[] = {{SketchSprite::Shape::Box, lark::HatchKind::None, false},
                 {SketchSprite::Shape::Box, lark::HatchKind::Cross, true},
                 {SketchSprite::Shape::Circle, lark::HatchKind::Diagonal, true},
                 {SketchSprite::Shape::Polygon, lark::HatchKind::Diagonal, true}};
    for (const Case& c : cases) {
        auto* s = scene.CreateObject("Shape")->AddComponent<SketchSprite>();
        s->shape = c.shape;
        s->size = {1, 1};
        // This triangle fits the same 1 by 1 box as the other shapes, so the bounds checked below
        // hold for each case.
        s->points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
        s->hatch = c.hatch;
        const lark::SketchShape& built = s->Built();
        EXPECT_GE(built.FillTriangles().size(), 3u);
        // The comparison works both ways: a hatched case must have segments, and HatchKind::None
        // must have none.
        EXPECT_EQ(!built.HatchSegments().empty(), c.hatched) << static_cast<int>(c.shape);
        // The hatch stays inside the shape's box (plus the wobble).
        for (Vec2 p : built.HatchSegments()) {
            // Half of the size 1 is 0.5, which leaves 0.01 for the wobble.
            EXPECT_LE(std::abs(p.x), 0.51f);
            EXPECT_LE(std::abs(p.y), 0.51f);
        }
    }
}

// Renders one object in the middle of a small target and reads pixels back.
class Render : public ::testing::Test {
protected:
    Render() : renderer(lark::CreateSoftwareRenderer(200, 200)), system(*renderer) {
        runtime.AddSystem(&system);
        lark::GameObject* cam = runtime.scene().CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<lark::Camera>();
        camera->orthographicSize = 2;
        camera->backgroundColor = {1, 1, 1, 1};
    }
    // The body runs before any member is destroyed, so the runtime lets go of the system while
    // both still exist.
    ~Render() override { runtime.RemoveSystem(&system); }
    // Pixel at a world point (the view is 4 units tall, 200 px: 50 px a unit).
    lark::Color32 At(Vec2 _world) {
        lark::Image img;
        EXPECT_TRUE(renderer->ReadPixels(img));
        // Image rows count downwards, so y is subtracted. World point (0.6, -0.6) becomes pixel
        // (130, 130), and (-0.6, 0.6) becomes (70, 70).
        const int x = static_cast<int>(100 + _world.x * 50), y = static_cast<int>(100 - _world.y * 50);
        return img.pixels[static_cast<size_t>(y * img.width + x)];
    }
    // Members are built in declaration order, so the renderer must stand before the system, whose
    // constructor takes a reference to it.
    std::unique_ptr<lark::Renderer> renderer;
    lark::Runtime runtime;
    lark::RenderSystem system;
};

TEST_F(Render, TheDropShadowFallsDownAndRightHoweverTheObjectTurns) {
    for (float rotation : {0.0f, 90.0f, 180.0f}) {
        lark::GameObject* o = runtime.scene().CreateObject("Loose");
        o->transform().SetRotation(rotation);
        auto* s = o->AddComponent<SketchSprite>();
        s->size = {1, 1};
        s->color = {0.2f, 0.6f, 0.9f, 1};
        s->outlineWidth = 0;
        // Without outline and wobble the box ends exactly at 0.5. The shadow then spans -0.3 to
        // 0.7 across and -0.7 to 0.3 down, so the sample at (0.6, -0.6) hits shadow but not fill.
        s->wobble = 0;
        s->dropShadow = true;
        s->shadowOffset = {0.2f, -0.2f};
        s->shadowColor = {0, 0, 0, 1};
        runtime.RunFrames(1);
        EXPECT_LT(At({0.6f, -0.6f}).r, 40) << "no shadow below right at " << rotation;
        EXPECT_GT(At({-0.6f, 0.6f}).r, 200) << "shadow above left at " << rotation;
        EXPECT_LT(At({0, 0}).r, 100) << "the fill covers its own shadow at " << rotation;
        // Blue tells the fill from the shadow: 0.9 is about 230 of 255, while the black shadow has
        // none.
        EXPECT_GT(At({0, 0}).b, 180);
        // The object goes, and one more frame runs, before the next rotation, so an old shadow
        // cannot pass for the new one.
        runtime.scene().Destroy(o);
        runtime.RunFrames(1);
    }
}

TEST(PaperGrain, ScatterIsFixedBySeedAndStaysInsideItsArea) {
    PaperGrain a, b;
    a.size = b.size = {4, 6};
    a.seed = b.seed = 3;
    ASSERT_EQ(a.Flecks().size(), static_cast<size_t>(a.count));
    for (size_t i = 0; i < a.Flecks().size(); ++i) {
        EXPECT_EQ(a.Flecks()[i].a, b.Flecks()[i].a);
        // The area is centred on the origin: half of 4 is 2 and half of 6 is 3, each with 0.1 of
        // slack.
        EXPECT_LE(std::abs(a.Flecks()[i].a.x), 2.1f);
        EXPECT_LE(std::abs(a.Flecks()[i].a.y), 3.1f);
    }
}

}  // namespace
}  // namespace Larkmoor
