#include <gtest/gtest.h>

#include "engine/render/SceneRenderers.h"
#include "tests/drawing/DrawingScene.h"

namespace Larkmoor {
namespace {

using lark::RigidbodyType2D;
using lark::Vec2;

TEST_F(DrawingScene, OverlapRulesAfterTheFinish) {
    struct Case {
        const char* name;
        std::optional<RigidbodyType2D> body;  // of the boxes the stroke crosses
        const char* layer;
        bool levelRunning;
        bool rejected;
        int boxes = 1;    // two meet the line in the same step: two overlaps, one refusal
        float speed = 0;  // of boxes coming at the line from either side just after it is drawn
    };
    const Case cases[] = {
        {"body, level waiting for its first line", RigidbodyType2D::Kinematic, nullptr, false, false},
        {"body, level running", RigidbodyType2D::Kinematic, nullptr, true, true},
        {"dynamic body (the character), level running", RigidbodyType2D::Dynamic, nullptr, true, true},
        {"body on the Wall layer", RigidbodyType2D::Kinematic, "Wall", true, false},
        {"collider without a body", std::nullopt, nullptr, true, false},
        {"two bodies across it, level running", RigidbodyType2D::Kinematic, nullptr, true, true, 2},
        {"two bodies moving into it, level running", RigidbodyType2D::Kinematic, nullptr, true, true, 2, 6},
    };
    for (const auto& c : cases) {
        game.Reset(100);
        game.leadLeft = 60;  // below the level's grant, so a refund paid twice would show
        game.levelSegment = level;
        game.routineHost = manager;
        if (c.levelRunning) StartLevel();
        std::vector<lark::GameObject*> boxes;
        for (int i = 0; i < c.boxes; ++i) {
            const float side = i % 2 ? 1.0f : -1.0f;
            const lark::Vec2 at{c.boxes > 1 ? 0.4f * side : 0.0f, c.speed > 0 ? 0.25f * side : 0.0f};
            boxes.push_back(Box(at, {0.3f, 0.3f}, "Untagged", c.body, c.layer));
            if (auto* rb = boxes.back()->GetComponent<lark::Rigidbody2D>()) {
                rb->SetGravityScale(0);
                rb->SetVelocity({0, -side * c.speed});
            }
        }
        DrawnLine* line = DrawDirect({-1, 0}, {1, 0});
        ASSERT_NE(line, nullptr) << c.name;
        const float used = line->LeadUsed;
        ASSERT_GT(used, 1.5f) << c.name;
        runtime.RunFrames(2);
        const bool listed =
            std::count(manager->LineInstances.begin(), manager->LineInstances.end(), line) == 1;
        EXPECT_EQ(!listed, c.rejected) << c.name;
        EXPECT_EQ(line->Rejected(), c.rejected) << c.name;
        EXPECT_NEAR(game.leadLeft, c.rejected ? 60 : 60 - used, 1e-3f) << c.name;
        if (c.rejected) {
            // Red, fading; back in the pool once the fade is over.
            EXPECT_GT(line->lineRenderers[0]->startColor.r, 0.9f) << c.name;
            EXPECT_LT(line->lineRenderers[0]->startColor.g, 0.05f) << c.name;
            EXPECT_TRUE(line->InUse) << c.name;
            runtime.RunFrames(62);
            EXPECT_FALSE(line->InUse) << c.name;
        } else {
            EXPECT_TRUE(line->InUse) << c.name;
        }
        manager->DestroyLines();
        for (lark::GameObject* box : boxes) runtime.scene().Destroy(box);
        runtime.RunFrames(1);
    }
}

TEST_F(DrawingScene, RejectionRefundsOnceAndOnlyTheRejectedLine) {
    // An anchored first line starts the level; a second line across it is rejected.
    Box({-0.9f, 0}, {0.3f, 0.3f}, "Anchor");
    DrawnLine* first = DrawDirect({-1, 0}, {1, 0});
    runtime.RunFrames(4);
    ASSERT_EQ(first->rigidbody->GetBodyType(), RigidbodyType2D::Static);
    ASSERT_EQ(game.startLevelCalls, 1);
    const float afterFirst = game.leadLeft;
    DrawnLine* second = DrawDirect({0.5f, -0.5f}, {0.5f, 0.5f});
    runtime.RunFrames(3);
    EXPECT_TRUE(second->Rejected());
    EXPECT_NEAR(game.leadLeft, afterFirst, 1e-3f);
    ASSERT_EQ(manager->LineInstances.size(), 1u);
    EXPECT_EQ(manager->LineInstances[0], first);
    runtime.RunFrames(62);
    EXPECT_FALSE(second->InUse);
    EXPECT_TRUE(first->InUse);
    EXPECT_NEAR(game.leadLeft, afterFirst, 1e-3f);
    EXPECT_EQ(game.startLevelCalls, 1);  // only the first line started the level
}

TEST_F(DrawingScene, AnchoringHappensOnlyRightAfterTheFinish) {
    // A line over an anchor freezes where it was drawn.
    Box({0, 0}, {0.3f, 0.3f}, "Anchor");
    DrawnLine* anchored = DrawDirect({-1, 0}, {1, 0});
    runtime.RunFrames(30);
    EXPECT_EQ(anchored->rigidbody->GetBodyType(), RigidbodyType2D::Static);
    EXPECT_NEAR(anchored->transform().position().y, 0, 1e-4f);
    EXPECT_EQ(game.startLevelCalls, 1);

    // A line drawn above an anchor falls onto it and stays a dynamic body.
    Box({0, -3}, {4, 0.3f}, "Anchor");
    DrawnLine* falling = DrawDirect({-1, -1.5f}, {1, -1.5f});
    runtime.RunFrames(60);
    EXPECT_EQ(falling->rigidbody->GetBodyType(), RigidbodyType2D::Dynamic);
    EXPECT_LT(falling->transform().position().y, -1.0f);
}

TEST_F(DrawingScene, FinishedLineGetsBodyCentreAndLook) {
    manager->massCenterPrecision = 0;
    DrawnLine* line = DrawDirect({0, 1}, {2, 1});
    ASSERT_NE(line, nullptr);
    const size_t n = line->verts.size();
    ASSERT_EQ(n, 41u);
    // Every segment but the last: midpoints from 0.025 to 1.925, averaged.
    EXPECT_NEAR(line->rigidbody->centerOfMass().x, 0.975f, 1e-3f);
    EXPECT_NEAR(line->rigidbody->centerOfMass().y, 1.0f, 1e-4f);
    EXPECT_EQ(line->Outline().size(), 2 * n + 1);
    EXPECT_EQ(line->polygonCollider->points.size(), 2 * n + 1);
    EXPECT_EQ(line->gameObject()->layer, lark::Layers::NameToLayer("Drawing"));
    EXPECT_FLOAT_EQ(line->Length(), 2.0f);
    // Graphite: a darker edge under a narrower core and a thin lighter sheen, all with round
    // ends; the stroke is drawn wider than the body so it reads over level outlines.
    ASSERT_EQ(line->lineRenderers.size(), 3u);
    const auto* edge = line->lineRenderers[0];
    const auto* core = line->lineRenderers[1];
    const auto* sheen = line->lineRenderers[2];
    EXPECT_LT(edge->startColor.r, core->startColor.r);
    EXPECT_GT(sheen->startColor.r, core->startColor.r);
    EXPECT_FLOAT_EQ(edge->startWidth, manager->lineWidth * line->lookWidthScale);
    EXPECT_GT(edge->startWidth, manager->lineWidth);
    EXPECT_LT(core->startWidth, edge->startWidth);
    EXPECT_LT(sheen->startWidth, core->startWidth);
    EXPECT_TRUE(edge->roundCaps && core->roundCaps && sheen->roundCaps);
    EXPECT_EQ(core->points.size(), n);
    EXPECT_EQ(line->gameObject()->parent(), level);
}

TEST_F(DrawingScene, DynamicMassGrowsWithPointsAndIsNotCompoundedOnReuse) {
    manager->dynamicMass = true;
    manager->massScale = 0.5f;
    DrawnLine* line = DrawDirect({0, 0}, {1.01f, 0});
    ASSERT_EQ(line->verts.size(), 21u);
    EXPECT_FLOAT_EQ(line->rigidbody->GetMass(), 0.5f * (1 + 20));
    line->UpdateLine(line->verts);
    EXPECT_FLOAT_EQ(line->rigidbody->GetMass(), 0.5f * (1 + 20));
}

TEST_F(DrawingScene, WhatLandedOnALineLeavesWithItAndDoesNotComeBackOnTheNextStroke) {
    // Blood stands for anything pooled that sticks to a line.
    lark::GameObject splat("Splat");
    splat.AddComponent<PooledObject>();
    DrawnLine* line = DrawDirect({0, 0}, {1.01f, 0});
    PooledObject* stuck = Pooling::Spawn(&splat, line->gameObject(), lark::Vec3{0.5f, 0, 0});
    ASSERT_TRUE(stuck && stuck->InUse);

    manager->DestroyLines();
    EXPECT_FALSE(stuck->InUse) << "went back with the line instead of to its own pool";
    DrawnLine* next = DrawDirect({-1, 1}, {0.01f, 1});
    ASSERT_EQ(next, line) << "the next stroke reuses the line";
    EXPECT_NE(stuck->transform().parent(), &next->transform()) << "it floats where the old line was";
}

}  // namespace
}  // namespace Larkmoor
