/*
 * Drives the drawing manager with simulated presses and drags, checking that a tap is free while a
 * drag costs lead and becomes a falling line.
 */
#include <gtest/gtest.h>

#include "tests/drawing/DrawingScene.h"

namespace Larkmoor {
namespace {

using lark::Vec2;

TEST_F(DrawingScene, TapLeavesNothingAndCostsNothing) {
    Press({0, 0});
    runtime.RunFrames(3);
    Release();
    EXPECT_TRUE(manager->LineInstances.empty());
    EXPECT_FLOAT_EQ(game.leadLeft, 100);
    EXPECT_FALSE(DrawingManager::Drawing);
}

TEST_F(DrawingScene, DragMakesADynamicLineThatStartsTheLevelThreeFramesLater) {
    Drag({-1, 2}, {1, 2});
    DrawnLine* line = LastLine();
    ASSERT_NE(line, nullptr);
    const size_t n = line->verts.size();
    EXPECT_GT(n, 20u);
    EXPECT_NEAR(game.leadLeft, 100 - line->LeadUsed, 1e-4f);
    // n points span n - 1 steps of 0.05, so 21 points would cost 1.
    EXPECT_NEAR(line->LeadUsed, 0.05f * static_cast<float>(n - 1), 1e-4f);
    EXPECT_EQ(line->rigidbody->GetBodyType(), lark::RigidbodyType2D::Dynamic);
    EXPECT_TRUE(line->polygonCollider->IsTrigger());
    EXPECT_EQ(game.startLevelCalls, 0);
    // Two frames must not be enough; on the third the level starts and the collider stops being a
    // trigger.
    runtime.RunFrames(2);
    EXPECT_EQ(game.startLevelCalls, 0);
    runtime.RunFrames(1);
    EXPECT_EQ(game.startLevelCalls, 1);
    EXPECT_FALSE(line->polygonCollider->IsTrigger());
    const float y = line->transform().position().y;
    runtime.RunFrames(20);
    EXPECT_LT(line->transform().position().y, y - 0.05f);  // nothing holds it: it falls
}

}  // namespace
}  // namespace Larkmoor
