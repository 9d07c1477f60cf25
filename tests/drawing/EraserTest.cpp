#include <gtest/gtest.h>

#include "engine/render/SceneRenderers.h"
#include "game/drawing/Pencil.h"
#include "tests/drawing/DrawingScene.h"

namespace Larkmoor {
namespace {

using lark::RigidbodyType2D;
using lark::Vec2;

class Eraser : public DrawingScene {
protected:
    // An anchored 100-point line along y = 0 from x = -2.5; the line starts the level.
    DrawnLine* AnchoredLine() {
        Box({-2.5f, 0}, {0.2f, 0.2f}, "Anchor");
        DrawnLine* l = DrawDirect({-2.5f, 0}, {2.46f, 0});
        runtime.RunFrames(4);
        return l;
    }
    void EraseAt(Vec2 _at, int _frames = 1) {
        manager->Erasing = true;
        Press(_at);
        if (_frames > 1) runtime.RunFrames(_frames - 1);
    }
};

TEST_F(Eraser, CuttingTheMiddleLeavesTwoFallingLinesAndKeepsTheLead) {
    DrawnLine* line = AnchoredLine();
    ASSERT_EQ(line->verts.size(), 100u);
    ASSERT_EQ(line->rigidbody->GetBodyType(), RigidbodyType2D::Static);
    ASSERT_TRUE(game.levelStarted);
    const float lead = game.leadLeft;

    EraseAt({0.025f, 0});
    ASSERT_EQ(manager->LineInstances.size(), 2u);
    DrawnLine* head = manager->LineInstances[0];
    DrawnLine* tail = manager->LineInstances[1];
    EXPECT_EQ(head, line);
    // Points within 0.2 of x = 0.025 went: x = -0.15 .. 0.2 (8 points).
    EXPECT_EQ(head->lineRenderers[0]->points.size() + tail->lineRenderers[0]->points.size(), 92u);
    EXPECT_NEAR(head->lineRenderers[0]->points.back().x, -0.2f, 1e-3f);
    EXPECT_NEAR(tail->lineRenderers[0]->points.front().x, 0.25f, 1e-3f);
    EXPECT_EQ(head->rigidbody->GetBodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(tail->rigidbody->GetBodyType(), RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(tail->LeadUsed, 0);
    EXPECT_FALSE(tail->polygonCollider->IsTrigger());  // never rejected, never starts the level
    EXPECT_NE(manager->currentEraserTrail, nullptr);
    EXPECT_FLOAT_EQ(game.leadLeft, lead);

    // Holding still keeps erasing the disc every frame, whatever falls into it.
    runtime.RunFrames(5);
    for (DrawnLine* l : manager->LineInstances)
        for (const Vec2 p : l->lineRenderers[0]->points) {
            const lark::Vec3 w = l->transform().TransformPoint({p.x, p.y, 0});
            EXPECT_GE(Vec2::Distance(w.xy(), {0.025f, 0}), manager->eraseRadius);
        }
    Release();
    EXPECT_EQ(manager->currentEraserTrail, nullptr);
    EXPECT_FLOAT_EQ(game.leadLeft, lead);
    runtime.RunFrames(30);
    EXPECT_LT(tail->transform().position().y, -0.1f);  // the anchored line, once cut, falls
}

TEST_F(Eraser, DraggingAcrossSeveralLinesCutsEachAlongThePath) {
    AnchoredLine();
    // Two more lines above, then one fast sweep straight down through all three.
    Box({-2.5f, 1}, {0.2f, 0.2f}, "Anchor");
    DrawDirect({-2.5f, 1}, {2.46f, 1});
    Box({-2.5f, 2}, {0.2f, 0.2f}, "Anchor");
    DrawDirect({-2.5f, 2}, {2.46f, 2});
    runtime.RunFrames(4);
    ASSERT_EQ(manager->LineInstances.size(), 3u);
    EraseAt({1, 3});
    MoveTo({1, -1});
    EXPECT_EQ(manager->LineInstances.size(), 6u);
    EXPECT_EQ(manager->LastErase().piecesMade, 3);
    EXPECT_EQ(manager->LastErase().linesRebuilt, 3);
    Release();
}

TEST_F(Eraser, ShortRemaindersVanishAndTheirLeadStaysSpent) {
    // A 5-point line loses its middle: both sides of 2 points go, the whole line with them.
    Box({0, 0}, {0.1f, 0.1f}, "Anchor");
    DrawDirect({0, 0}, {0.21f, 0});
    runtime.RunFrames(4);
    ASSERT_EQ(manager->LineInstances.size(), 1u);
    ASSERT_EQ(manager->LineInstances[0]->verts.size(), 5u);
    DrawnLine* line = manager->LineInstances[0];
    const float lead = game.leadLeft;
    ASSERT_LT(lead, game.maxLead);
    manager->eraseRadius = 0.03f;
    EraseAt({0.1f, 0});
    EXPECT_TRUE(manager->LineInstances.empty());
    EXPECT_FALSE(line->InUse);
    EXPECT_EQ(game.buttonChecks, 1);  // the level re-tests its pressure buttons
    Release();
    runtime.RunFrames(2);
    EXPECT_FLOAT_EQ(game.leadLeft, lead) << "erasing never gives lead back";
}

TEST_F(Eraser, DoesNothingBeforeTheLevelStarts) {
    Box({-2.5f, 0}, {0.2f, 0.2f}, "Anchor");
    DrawDirect({-2.5f, 0}, {2.46f, 0});
    runtime.RunFrames(1);  // finished, but its start-level wait has not run out
    ASSERT_FALSE(game.levelStarted);
    EraseAt({0, 0}, 2);
    EXPECT_EQ(manager->LineInstances.size(), 1u);
    EXPECT_EQ(manager->LineInstances[0]->lineRenderers[0]->points.size(), 100u);
    EXPECT_EQ(manager->currentEraserTrail, nullptr);
    Release();
}

TEST_F(Eraser, ReleasingInEraseModeNeverFinishesAStroke) {
    AnchoredLine();
    EraseAt({5, 5}, 3);
    Release();
    EXPECT_EQ(manager->LineInstances.size(), 1u);
    EXPECT_FALSE(DrawingManager::Drawing);
    ASSERT_NE(manager->eraserInstance, nullptr);
    runtime.RunFrames(20);
    EXPECT_FALSE(manager->eraserInstance->Shown());
}

}  // namespace
}  // namespace Larkmoor
