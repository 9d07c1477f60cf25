// Wind: ten rays across the box each push the first body they meet.
#include <gtest/gtest.h>

#include "game/hazards/WindArea.h"
#include "tests/hazards/HazardWorld.h"

using namespace Larkmoor;
using namespace HazardTest;

namespace {

// The box is centred on (0, 1) and measures 4 by 2, so the wind covers x from -2 to 2 and y from 0
// to 2; the positions in the tests are chosen against those edges.
class WindTest : public ::testing::Test {
protected:
    void SetUp() override {
        lark::GameObject* o = w.scene().CreateObject("Wind", w.level);
        o->transform().SetPosition({0, 1, 0});
        auto* box = o->AddComponent<lark::BoxCollider2D>();
        box->SetSize({4, 2});
        box->SetTrigger(true);
        // Added after the position and the box are set: the first test reads the rays without
        // running a frame.
        wind = o->AddComponent<WindArea>();
        wind->windForce = 600;
    }
    lark::Rigidbody2D* Crate(lark::Vec2 at) {
        return w.Box("Crate", at, {0.3f, 1.8f}, w.level, true)->GetComponent<lark::Rigidbody2D>();
    }
    HazardWorld w;
    WindArea* wind = nullptr;
};

TEST_F(WindTest, TheRaysRunAlongTheLeftEdgeAcrossTheBox) {
    EXPECT_NEAR(wind->rcOrigins.front().x, -2, 1e-5f);
    EXPECT_NEAR(wind->rcOrigins.front().y, 0, 1e-5f);
    EXPECT_NEAR(wind->rcOrigins.back().y, 2, 1e-5f);
    EXPECT_NEAR(wind->rcLen, 4, 1e-5f);
    // The direction carries the box's full width of 4 and is not a unit vector.
    EXPECT_NEAR(wind->rcDir.x, 4, 1e-5f);
}

TEST_F(WindTest, ABodyAloneIsPushedByEveryRayThatMeetsIt) {
    lark::Rigidbody2D* crate = Crate({0, 1});
    w.Seconds(0.5f);
    EXPECT_GT(crate->velocity().x, 0.2f);
    // Counts bodies, not rays: a crate met by several rays is still one.
    EXPECT_EQ(wind->bodiesPushed, 1);
}

TEST_F(WindTest, ADrawnLineInTheWindShieldsTheBodyBehindIt) {
    lark::Rigidbody2D* crate = Crate({1, 1});
    // An anchored line across the whole height, upwind of the crate.
    w.Line({-1, 1}, {0.08f, 2.4f}, lark::RigidbodyType2D::Static);
    w.Seconds(0.5f);
    EXPECT_NEAR(crate->velocity().x, 0, 1e-4f) << "the wind reached past the line";
}

TEST_F(WindTest, ABodyLeavingTheAreaStopsBeingPushed) {
    lark::Rigidbody2D* crate = Crate({1.6f, 1});
    crate->SetVelocity({2, 0});
    w.Seconds(1);
    ASSERT_GT(crate->position().x, 3) << "it should have left the box";
    // Taken once the crate is past the edge at x = 2, so any later change in speed would be wind
    // still acting on it.
    const float outside = crate->velocity().x;
    w.Seconds(0.5f);
    EXPECT_NEAR(crate->velocity().x, outside, 1e-4f);
    EXPECT_EQ(wind->bodiesPushed, 0);
    EXPECT_EQ(wind->numAffectedRigidbodies, 0);
}

}  // namespace
