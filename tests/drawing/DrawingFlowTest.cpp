// The manager's frame rules: what stops a press, a transition during a stroke, preview
// strokes, lead running out mid-stroke, and the undrawable flash.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/SceneRenderers.h"
#include "game/drawing/Pencil.h"
#include "game/drawing/Undrawable.h"
#include "tests/drawing/DrawingScene.h"

namespace Larkmoor {
namespace {

using lark::Vec2;
using lark::Vec3;

TEST_F(DrawingScene, PressesThatStartNothing) {
    struct Case {
        const char* name;
        float lead;
        bool deathScene;
        bool canDrawAfter;
    };
    const Case cases[] = {
        {"no lead left", 0, false, false},
        {"a death scene showing", 100, true, true},
    };
    for (const auto& c : cases) {
        game.leadLeft = c.lead;
        game.deathSceneShowing = c.deathScene;
        Press({0, 0});
        EXPECT_FALSE(DrawingManager::Drawing) << c.name;
        MoveTo({1, 0}, 10);
        EXPECT_TRUE(manager->newVerticies.empty()) << c.name;
        Release();
        EXPECT_TRUE(manager->LineInstances.empty()) << c.name;
        EXPECT_EQ(DrawingManager::CanDraw, c.canDrawAfter) << c.name;
        EXPECT_FALSE(manager->PencilInstance->Shown()) << c.name;
        DrawingManager::CanDraw = true;
        game.Reset(100);
        game.levelSegment = level;
    }
}

TEST_F(DrawingScene, NoLeadLeftKeepsRefusingUntilADrawButtonAllowsIt) {
    game.leadLeft = 0;
    Press({0, 0});
    Release();
    EXPECT_FALSE(DrawingManager::CanDraw);
    game.leadLeft = 5;  // lead back (a new level): still refused until something sets CanDraw
    Press({0, 0});
    EXPECT_FALSE(DrawingManager::Drawing);
    Release();
    DrawingManager::CanDraw = true;  // what the HUD's draw buttons do
    Press({0, 0});
    EXPECT_TRUE(DrawingManager::Drawing);
    Release();
}

TEST_F(DrawingScene, RunningOutOfLeadStopsTheStrokeButKeepsIt) {
    game.leadLeft = 0.3f;
    Drag({-1, 0}, {1, 0});
    DrawnLine* line = LastLine();
    ASSERT_NE(line, nullptr);
    EXPECT_LE(game.leadLeft, 0.0f);
    EXPECT_GT(game.leadLeft, -0.05f - 1e-4f);  // one point per frame at most overshoots
    EXPECT_NEAR(line->LeadUsed, 0.3f - game.leadLeft, 1e-4f);
}

TEST_F(DrawingScene, ATransitionFinishesTheStrokeInProgress) {
    Press({-1, 0});
    for (int i = 1; i <= 20; ++i) MoveTo({-1 + 0.04f * static_cast<float>(i), 0});
    ASSERT_TRUE(DrawingManager::Drawing);
    game.faderShowing = true;
    runtime.RunFrames(1);
    EXPECT_FALSE(DrawingManager::Drawing);
    ASSERT_EQ(manager->LineInstances.size(), 1u);
    const size_t points = LastLine()->verts.size();
    MoveTo({1, 0}, 5);  // nothing more happens while the cover is up
    EXPECT_EQ(LastLine()->verts.size(), points);
    game.faderShowing = false;
    Release();
    EXPECT_EQ(manager->LineInstances.size(), 1u);
}

class FakePreview : public PencilPreview {
public:
    bool active = true;
    Vec3 tip{};
    const lark::GameObject* line = nullptr;
    const lark::GameObject* pencil = nullptr;
    bool PreviewActive() const override { return active; }
    Vec3 PreviewPencilPosition() const override { return tip; }
    const lark::GameObject* SelectedPencilLine() const override { return line; }
    const lark::GameObject* SelectedPencil() const override { return pencil; }
};

TEST_F(DrawingScene, PreviewStrokesAreFreePicturesOnTheInterfaceLayer) {
    FakePreview preview;
    preview.line = templates.line.get();
    preview.pencil = templates.pencil.get();
    DrawingManager::preview = &preview;
    Box({0.5f, 0}, {0.3f, 0.3f});  // in the preview, colliders under the tip do not matter
    preview.tip = {0, 0, 0};
    DrawingManager::PreviewLinePhase = DrawingManager::PreviewLinePhases::Start;
    runtime.RunFrames(1);
    EXPECT_EQ(DrawingManager::PreviewLinePhase, DrawingManager::PreviewLinePhases::Drawing);
    for (int i = 1; i <= 30; ++i) {
        preview.tip = {0.04f * static_cast<float>(i), 0, 0};
        runtime.RunFrames(1);
    }
    DrawingManager::PreviewLinePhase = DrawingManager::PreviewLinePhases::End;
    runtime.RunFrames(1);
    EXPECT_EQ(DrawingManager::PreviewLinePhase, DrawingManager::PreviewLinePhases::Inactive);
    ASSERT_EQ(manager->LineInstances.size(), 1u);
    DrawnLine* line = LastLine();
    EXPECT_GT(line->lineRenderers[0]->points.size(), 10u);
    EXPECT_FLOAT_EQ(game.leadLeft, 100);
    EXPECT_FLOAT_EQ(line->LeadUsed, 0);
    EXPECT_EQ(line->rigidbody->GetBodyType(), lark::RigidbodyType2D::Kinematic);
    EXPECT_FALSE(line->polygonCollider->enabled());
    EXPECT_EQ(line->gameObject()->layer, lark::Layers::NameToLayer("UI"));
    EXPECT_NE(line->gameObject()->parent(), level);  // not part of any level
    // Closing the preview: the stroke ends without a body, lines go.
    manager->FinishDrawing(false, true, false);
    manager->DestroyLines();
    EXPECT_FALSE(line->InUse);
    EXPECT_EQ(line->gameObject()->layer, lark::Layers::NameToLayer("Default"));
    DrawingManager::preview = nullptr;
}

TEST(UndrawableFlash, PulsesThenStaysFaint) {
    const lark::Color red{1, 0, 0, 1};
    struct Case {
        float t;
        float alpha;
    };
    // Three pulses: full at the start of each third, fading towards 0.2 across it.
    for (const Case c :
         {Case{0, 1}, Case{1.0f / 6, 0.6f}, Case{0.33f, 0.208f}, Case{0.34f, 0.984f}, Case{0.5f, 0.6f}})
        EXPECT_NEAR(Undrawable::FlashColor(red, 3, c.t).a, c.alpha, 2e-3f) << c.t;
    EXPECT_EQ(Undrawable::FlashColor(red, 3, 0.5f).r, 1);
}

TEST_F(DrawingScene, UndrawableFlashEndsFaint) {
    lark::GameObject* o = runtime.scene().CreateObject("NoDraw", level);
    auto* sprite = o->AddComponent<lark::SpriteRenderer>();
    auto* undrawable = o->AddComponent<Undrawable>();
    undrawable->Flash();
    runtime.RunFrames(10);
    EXPECT_GT(sprite->color.a, 0.2f);
    runtime.RunFrames(60);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.2f);
    EXPECT_EQ(sprite->color.r, 1);
}

// The pencil on the finger rocks between its angles while a line is drawn, sweeping the whole
// range each period; it holds still while it fades out, and a hint pencil holds the middle.
TEST_F(DrawingScene, ThePencilRocksWhileDrawingOnly) {
    Pencil* pencil = manager->PencilInstance;
    ASSERT_NE(pencil, nullptr);
    pencil->animationAngleMin = -6;
    pencil->animationAngleMax = 6;
    pencil->animationLength = 1;
    Press({0, 0});
    ASSERT_TRUE(pencil->Shown());
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 60; ++i) {
        MoveTo({0.01f * i, 0});
        const float a = pencil->transform().localRotation();
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    EXPECT_NEAR(lo, -6, 0.5f);
    EXPECT_NEAR(hi, 6, 0.5f);

    Release();  // the fade starts
    const float held = pencil->transform().localRotation();
    runtime.RunFrames(5);
    ASSERT_TRUE(pencil->Shown()) << "the fade should last longer than five frames";
    EXPECT_EQ(pencil->transform().localRotation(), held) << "rocked while fading";

    pencil->Enable(true);
    runtime.RunFrames(20);
    EXPECT_EQ(pencil->transform().localRotation(), 0) << "a hint pencil holds the middle of its swing";
    pencil->Disable();
}

}  // namespace
}  // namespace Larkmoor
