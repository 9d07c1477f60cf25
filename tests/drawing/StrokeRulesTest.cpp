// How a stroke grows, driven directly: the tip is placed by hand and the manager extends the
// stroke once per call, as it does once per frame.
#include <gtest/gtest.h>

#include "game/drawing/Undrawable.h"
#include "tests/drawing/DrawingScene.h"

namespace Larkmoor {
namespace {

using lark::Vec2;

class StrokeRules : public DrawingScene {
protected:
    void Begin(Vec2 _at, int _average = 3, bool _even = false) {
        manager->initialVertsToAverage = _average;
        manager->forceEqualVertDistance = _even;
        Tip(_at, false);
        ASSERT_NE(manager->StartPrefab(true), nullptr);
        DrawingManager::Drawing = true;
        manager->DrawVisibleLine();
    }
    void Tip(Vec2 _at, bool _extend = true) {
        manager->mousePointer->transform().SetPosition({_at.x, _at.y, 0});
        if (_extend) manager->DrawVisibleLine();
    }
    size_t Points() const { return manager->newVerticies.size(); }
    float Lead() const { return 100 - game.leadLeft; }
};

TEST_F(StrokeRules, FirstSamplesOnlyMoveTheStartAndCostNothing) {
    Begin({0, 0});
    EXPECT_EQ(Points(), 1u);
    Tip({0.1f, 0});
    EXPECT_EQ(Points(), 1u);
    EXPECT_FLOAT_EQ(manager->newVerticies_[0].x, 0.1f);  // the average of one sample
    EXPECT_FLOAT_EQ(Lead(), 0);
    // Far enough to take the two remaining samples and then lay a paid point on the tip.
    Tip({0.3f, 0});
    ASSERT_EQ(Points(), 2u);
    EXPECT_NEAR(manager->newVerticies_[0].x, (0.1f + 0.3f + 0.3f) / 3, 1e-5f);
    EXPECT_FLOAT_EQ(manager->newVerticies_[1].x, 0.3f);
    EXPECT_NEAR(Lead(), 0.05f, 1e-5f);
    // Without even spacing one paid point per extension, on the tip itself.
    Tip({0.6f, 0});
    ASSERT_EQ(Points(), 3u);
    EXPECT_FLOAT_EQ(manager->newVerticies_[2].x, 0.6f);
    EXPECT_NEAR(Lead(), 0.1f, 1e-5f);
    EXPECT_NEAR(LastLineInProgress()->LeadUsed, 0.1f, 1e-5f);
}

TEST_F(StrokeRules, EvenSpacingLaysSeveralPointsAndTheTestIsStrict) {
    Begin({0, 0}, 0, true);
    Tip({0.05f, 0});
    EXPECT_EQ(Points(), 1u) << "exactly 0.05 from the last point lays nothing";
    Tip({0.52f, 0});
    ASSERT_EQ(Points(), 11u);
    for (size_t i = 1; i < Points(); ++i)
        EXPECT_NEAR(manager->newVerticies_[i].x, 0.05f * static_cast<float>(i), 1e-4f) << i;
    EXPECT_NEAR(Lead(), 0.5f, 1e-4f);
}

TEST_F(StrokeRules, AStrokeStopsAtFiveHundredTwelvePoints) {
    Begin({0, 0}, 0, true);
    Tip({40, 0});
    EXPECT_EQ(Points(), 512u);
    EXPECT_NEAR(Lead(), 511 * 0.05f, 1e-2f);
    Tip({41, 0});
    EXPECT_EQ(Points(), 512u);
}

TEST_F(StrokeRules, LeadRunsOutInsideOneExtensionButNeverBelowZero) {
    // A jump of ten spacings with lead for two and a bit: the last point takes what is left.
    game.leadLeft = 0.12f;
    Begin({0, 0}, 0, true);
    Tip({0.52f, 0});
    EXPECT_EQ(Points(), 4u);
    EXPECT_EQ(game.leadLeft, 0.0f);
    // With nothing left the stroke stops growing.
    Tip({1.0f, 0});
    EXPECT_EQ(Points(), 4u);
    EXPECT_EQ(game.leadLeft, 0.0f);
}

TEST_F(StrokeRules, RefusedStartsShortenTheAveraging) {
    // An untagged box under the pointer holds the start back, one refused call at a time.
    Box({0, 0}, {0.4f, 0.4f});
    Begin({0, 0});
    Tip({0.01f, 0});
    Tip({0.02f, 0});
    EXPECT_EQ(Points(), 0u);
    EXPECT_EQ(manager->trimmedVerts, 3);
    // Clear of it the stroke starts, and with three refusals nothing is averaged.
    Tip({1, 0});
    ASSERT_EQ(Points(), 1u);
    Tip({1.1f, 0});
    ASSERT_EQ(Points(), 2u);
    EXPECT_FLOAT_EQ(manager->newVerticies_[0].x, 1.0f);
    EXPECT_NEAR(Lead(), 0.05f, 1e-5f);
}

TEST_F(StrokeRules, AnchorsAndDrawableCollidersDoNotHoldTheStartBack) {
    for (const char* tag : {"Anchor", "DrawableCollider"}) {
        lark::GameObject* box = Box({0, 0}, {0.4f, 0.4f}, tag);
        Begin({0, 0});
        EXPECT_EQ(Points(), 1u) << tag;
        manager->FinishDrawing(false, true, false);
        runtime.scene().Destroy(box);
        runtime.RunFrames(1);
    }
}

// A start pressed on an anchor stays exactly where the finger pressed (averaging the first
// samples would slide it off a thin anchor), also when the anchor is set into untagged ground;
// a no-drawing area over the anchor still refuses it, and plain ground alone still does.
TEST_F(StrokeRules, AStartOnAnAnchorHoldsWhereItWasPressed) {
    const struct {
        const char* name;
        bool ground, noDrawing, onAnchor;
        bool starts;
    } cases[] = {{"anchor", false, false, true, true},
                 {"anchor set into the ground", true, false, true, true},
                 {"anchor under a no-drawing area", true, true, true, false},
                 {"ground beside the anchor", true, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<lark::GameObject*> made{Box({0, 0}, {0.5f, 0.1f}, "Anchor")};
        if (c.ground) made.push_back(Box({0, -1}, {3, 2.1f}));
        if (c.noDrawing) {
            lark::GameObject* hatch = Box({0, 0}, {0.6f, 0.3f});
            hatch->AddComponent<Undrawable>();
            made.push_back(hatch);
        }
        const Vec2 press = c.onAnchor ? Vec2{0, 0.02f} : Vec2{1, -0.2f};
        Begin(press);
        ASSERT_EQ(Points(), c.starts ? 1u : 0u);
        if (c.starts) {
            for (int i = 1; i <= 6; ++i) Tip({press.x + 0.06f * static_cast<float>(i), press.y + 0.2f});
            EXPECT_FLOAT_EQ(manager->newVerticies_[0].x, press.x);
            EXPECT_FLOAT_EQ(manager->newVerticies_[0].y, press.y);
        }
        manager->FinishDrawing(false, true, false);
        for (lark::GameObject* o : made) runtime.scene().Destroy(o);
        runtime.RunFrames(1);
    }
}

TEST_F(StrokeRules, ShortStrokesAreDiscardedAndKeepTheirCost) {
    struct Case {
        int paidPoints;
        bool kept;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        game.Reset(100);
        manager->LineInstances.clear();
        Begin({0, 0}, 0);
        for (int i = 1; i <= c.paidPoints; ++i) Tip({0.1f * static_cast<float>(i), 0});
        manager->FinishDrawing(true, false, true);
        EXPECT_EQ(manager->LineInstances.size(), c.kept ? 1u : 0u) << c.paidPoints;
        EXPECT_NEAR(Lead(), 0.05f * static_cast<float>(c.paidPoints), 1e-5f) << c.paidPoints;
        EXPECT_FALSE(DrawingManager::Drawing);
        EXPECT_TRUE(DrawingManager::CanDraw);
    }
}

}  // namespace
}  // namespace Larkmoor
