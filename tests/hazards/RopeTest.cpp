// The rope drawn along its joint: a catenary of the joint's length, sagging with its slack.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SceneRenderers.h"
#include "game/hazards/Rope.h"
#include "tests/hazards/HazardWorld.h"

using namespace Larkmoor;
using namespace HazardTest;

namespace {

float PolylineLength(const Rope::Points& _p) {
    float length = 0;
    for (size_t i = 1; i < _p.size(); ++i) length += (_p[i] - _p[i - 1]).Length();
    return length;
}
float Sag(const Rope::Points& _p) {
    // Below the straight line between the ends (level ends here).
    float sag = 0;
    for (const lark::Vec3& q : _p) sag = std::max(sag, _p.front().y - q.y);
    return sag;
}

TEST(Catenary, EndsOnItsPointsAndSagsMoreTheSlackerItIs) {
    const lark::Vec3 a{-1, 2, 0}, b{1, 2, 0};
    struct Case {
        float slack, maxSag, minSag;
    };
    // Taut: almost straight (the search still ends); slack below zero counts as none.
    float previous = -1;
    for (const Case c :
         {Case{-0.5f, 0.06f, 0}, Case{0, 0.06f, 0}, Case{0.2f, 0.3f, 0.12f}, Case{1, 0.8f, 0.35f}}) {
        const Rope::Points p = Rope::GetCatenaryPoints(a, b, c.slack);
        EXPECT_NEAR(p.front().x, a.x, 1e-5f);
        EXPECT_NEAR(p.front().y, a.y, 1e-5f);
        EXPECT_NEAR(p.back().x, b.x, 1e-5f);
        EXPECT_NEAR(p.back().y, b.y, 1e-5f);
        EXPECT_EQ(p[4].z, -1);
        EXPECT_LE(Sag(p), c.maxSag) << "slack " << c.slack;
        EXPECT_GE(Sag(p), c.minSag) << "slack " << c.slack;
        EXPECT_GE(Sag(p), previous);
        previous = Sag(p);
        // Never longer than the rope.
        EXPECT_LE(PolylineLength(p), 2 + std::max(c.slack, 0.0f) + 1e-4f) << "slack " << c.slack;
    }
}

TEST(Catenary, EndsOnTopOfEachOtherHangNothing) {
    const Rope::Points p = Rope::GetCatenaryPoints({1, 1, 0}, {1, 1, 0}, 0.5f);
    for (const lark::Vec3& q : p) EXPECT_NEAR(q.y, 1, 1e-6f);
}

TEST(RopeComponent, ItsSagFollowsTheJointsSlack) {
    HazardWorld w;
    lark::Physics2D::SetGravity({0, 0});
    lark::GameObject* ball = w.Box("Ball", {0, -2}, {0.4f, 0.4f}, w.level, true);
    ball->SetActive(false);
    auto* joint = ball->AddComponent<lark::DistanceJoint2D>();
    joint->maxDistanceOnly = true;
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedAnchor = {0, 0};  // the fixed point, in the world
    lark::GameObject* pivot = w.scene().CreateObject("Pivot", w.level);
    pivot->SetActive(false);
    auto* rope = pivot->AddComponent<Rope>();
    rope->startJoint = joint;
    ball->SetActive(true);
    pivot->SetActive(true);
    w.Seconds(0.1f);
    ASSERT_NEAR(joint->GetDistance(), 2, 1e-4f);
    EXPECT_LT(rope->SmoothedSlack(), 0.01f);
    const std::vector<lark::Vec2>& drawn = rope->lineRenderer->points;
    ASSERT_EQ(drawn.size(), 10u);
    EXPECT_NEAR(drawn.front().y, -2, 1e-3f);
    EXPECT_NEAR(drawn.back().y, 0, 1e-3f);

    // The ball moves up towards the pivot: the rope goes slack and droops.
    ball->GetComponent<lark::Rigidbody2D>()->SetPosition({1, -0.5f});
    w.Seconds(0.02f);
    const float early = rope->SmoothedSlack();
    w.Seconds(1);
    const float settled = rope->SmoothedSlack();
    const float slack = 2 - std::hypot(1.0f, 0.5f);
    EXPECT_GT(early, 0);
    EXPECT_LT(early, slack) << "the slack is smoothed from frame to frame";
    EXPECT_NEAR(settled, slack, 0.01f);
    // Between the ends at (1, -0.5) and (0, 0) the middle hangs well below the chord.
    EXPECT_LT(rope->lineRenderer->points[5].y, -0.25f - 0.15f);
}

TEST(RopeComponent, WithoutAJointItGoesAway) {
    HazardWorld w;
    lark::GameObject* o = w.scene().CreateObject("Lonely", w.level);
    o->AddComponent<Rope>();
    w.runtime.RunFrames(1);
    EXPECT_EQ(o->GetComponent<Rope>(), nullptr);
}

}  // namespace
