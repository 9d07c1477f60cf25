/*
 * Drives the hint component on the drawing fixture's level object, from the plain arithmetic of a
 * point along a line to the pencil that traces it and the purchase that turns it on. Each test
 * adds hint lines first. The position tests then measure them with UpdateHintLength and ask for a
 * fraction of the length, while the tracing tests only switch hints on and run frames. Pencils
 * come from the shared pool, so the tests also check that they return there.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/SceneRenderers.h"
#include "game/drawing/Pencil.h"
#include "game/level/hints/LevelHints.h"
#include "tests/drawing/DrawingScene.h"

namespace Larkmoor {
namespace {

using lark::Vec2;
using lark::Vec3;

class Hints : public DrawingScene {
protected:
    LevelHints* hints = nullptr;
    lark::GameObject* parent = nullptr;

    // The base set-up must run first, because it creates the level and resets the game state that
    // the pencil template is stored in. The component and its child object are added while the
    // level is inactive, so both exist when it is switched on again.
    void SetUp() override {
        DrawingScene::SetUp();
        game.pencilTemplate = templates.pencil.get();
        level->SetActive(false);
        hints = level->AddComponent<LevelHints>();
        parent = runtime.scene().CreateObject("Hints", level);
        level->SetActive(true);
        hints->hintParent = parent;
    }
    // Only registers the line and measures nothing, so a test that asks for positions directly
    // must call UpdateHintLength after its last AddLine.
    void AddLine(std::vector<Vec2> _points) {
        lark::GameObject* o = runtime.scene().CreateObject("HintLine", parent);
        o->AddComponent<lark::LineRenderer>()->points = std::move(_points);
        hints->hintLineObjects.push_back(o);
    }
    // Valid only while a tracing holds a pencil: the instance is null between tracings and after
    // the hint is hidden.
    Vec3 PencilAt() const { return hints->hintPencilInstance->transform().position(); }
};

TEST_F(Hints, TracesTheLineByLength) {
    AddLine({{0, 0}, {3, 0}, {3, 4}});
    hints->UpdateHintLength();
    EXPECT_FLOAT_EQ(hints->hintLength, 7.0f);
    struct Case {
        float t;
        Vec3 expected;
    };
    // The fraction is of length, not of points: 0.5 of 7 is 3.5, which uses up the first segment
    // of 3 and goes 0.5 up the second. At 1 the last point must come back.
    for (const Case c : {Case{0, {0, 0, 0}}, Case{0.5f, {3, 0.5f, 0}}, Case{1, {3, 4, 0}}}) {
        const Vec3 p = hints->GetHintPosition(c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.t;
    }
}

TEST_F(Hints, LinesInTheirOwnSpaceAreTracedInTheWorld) {
    AddLine({{0, 0}, {2, 0}});
    // Moved before measuring. Half of the 2-unit line is local (1, 0), which the object's position
    // turns into (6, 1).
    hints->hintLineObjects[0]->transform().SetPosition({5, 1, 0});
    hints->UpdateHintLength();
    const Vec3 p = hints->GetHintPosition(0.5f);
    EXPECT_NEAR(p.x, 6, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
}

TEST_F(Hints, BadSetUpLogsAndGivesTheOrigin) {
    struct Case {
        const char* name;
        std::vector<std::vector<Vec2>> lines;
    };
    const Case cases[] = {{"no lines", {}}, {"one point", {{{1, 1}}}}};
    for (const auto& c : cases) {
        hints->hintLineObjects.clear();
        for (const auto& l : c.lines) AddLine(l);
        hints->UpdateHintLength();
        // Capture starts after UpdateHintLength, so the message has to come from the position
        // query itself.
        lark::ScopedLogCapture log;
        const Vec3 p = hints->GetHintPosition(0.3f);
        EXPECT_EQ(p, (Vec3{0, 0, 0})) << c.name;
        EXPECT_TRUE(log.Contains("Hints not set up correctly for Level!")) << c.name;
    }
}

TEST_F(Hints, ShownHintTracesReplaysAndAFinishedLineHidesIt) {
    AddLine({{0, 0}, {3, 0}, {3, 4}});
    hints->SetHintsEnabled(true);
    ASSERT_TRUE(hints->HintEnabled());
    ASSERT_NE(hints->hintPencilInstance, nullptr);
    EXPECT_TRUE(hints->hintPencilInstance->IsHint());
    // 3.5 s a tracing (length 7 at 2 units per second), smoothed: halfway at half time.
    runtime.RunFrames(105);
    EXPECT_NEAR(PencilAt().x, 3, 0.05f);
    EXPECT_NEAR(PencilAt().y, 0.5f, 0.1f);
    // Pulsing between 0.4 and 0.9.
    const float alpha = hints->HintLines()[0]->startColor.a;
    EXPECT_GE(alpha, 0.4f - 1e-4f);
    EXPECT_LE(alpha, 0.9f + 1e-4f);
    // The end of the tracing lets the pencil go; after the fade and the pause it traces again.
    runtime.RunFrames(106);
    // 105 and 106 frames make 211, one more than the 210 that 3.5 s take at 60 frames per second.
    EXPECT_EQ(hints->hintPencilInstance, nullptr);
    runtime.RunFrames(80);
    ASSERT_NE(hints->hintPencilInstance, nullptr);
    // Near x = 0 again, so this is a fresh tracing and not the old one resumed.
    EXPECT_LT(PencilAt().x, 1);

    // Kept because hiding the hint clears the field, and the pencil's own state is still to be
    // checked. DrawDirect runs no frames, so the hint must go within the finishing call.
    Pencil* tracer = hints->hintPencilInstance;
    DrawDirect({-3, -3}, {-1, -3});
    EXPECT_FALSE(hints->HintEnabled());
    EXPECT_FALSE(tracer->InUse);
    EXPECT_EQ(hints->hintPencilInstance, nullptr);
    EXPECT_FALSE(hints->hintIe);
}

TEST_F(Hints, ADisabledCopyStopsTracingAndReturnsThePencil) {
    AddLine({{0, 0}, {3, 0}});
    hints->SetHintsEnabled(true);
    // The 3-unit line takes 1.5 s, or 90 frames, so 100 lands shortly after its end.
    runtime.RunFrames(100);  // past the tracing: the pencil is fading out
    level->SetActive(false);
    runtime.RunFrames(200);
    level->SetActive(true);
    EXPECT_EQ(hints->hintPencilInstance, nullptr);
    EXPECT_FALSE(hints->hintIe);
    EXPECT_EQ(Pooling::AvailableCount(templates.pencil.get()), 1);  // the one parked in the pool
}

// Keeps the hint count in memory and counts the calls, so a test can tell a refusal from a
// purchase and from a trip to the store.
class FakeShop : public HintShop {
public:
    int hints = 0;
    bool fader = false;
    int storeOpened = 0, used = 0;
    int HintsAvailable() const override { return hints; }
    void SetHintsAvailable(int _hints) override { hints = _hints; }
    void OpenHintStore() override { ++storeOpened; }
    bool FaderRunning() const override { return fader; }
    void RecordHintUse() override { ++used; }
};

TEST_F(Hints, BuyingAHint) {
    AddLine({{0, 0}, {3, 0}});
    struct Case {
        const char* name;
        int hints;
        bool alreadyShown;
        bool fader;
        bool spent;
        int storeOpened;
    };
    // The bought case must stay last: the check after the loop relies on the HintUsed it leaves
    // set.
    const Case cases[] = {
        {"no hints left opens the store", 0, false, false, false, 1},
        {"already shown", 2, true, false, false, 0},
        {"during a transition", 2, false, true, false, 0},
        {"bought", 2, false, false, true, 0},
    };
    for (const auto& c : cases) {
        // Both flags live on the shared component and would carry over from the case before; the
        // shop is new each time.
        hints->HintUsed = false;
        hints->SetHintsEnabled(c.alreadyShown);
        FakeShop shop;
        shop.hints = c.hints;
        shop.fader = c.fader;
        EXPECT_EQ(BuyHint(*hints, shop), c.spent) << c.name;
        EXPECT_EQ(shop.hints, c.spent ? c.hints - 1 : c.hints) << c.name;
        EXPECT_EQ(shop.storeOpened, c.storeOpened) << c.name;
        EXPECT_EQ(hints->HintUsed, c.spent) << c.name;
        EXPECT_EQ(hints->HintEnabled(), c.spent || c.alreadyShown) << c.name;
        EXPECT_EQ(shop.used, c.spent ? 1 : 0) << c.name;
    }
    // A bought hint shows again on every replay of the copy; a tutorial level shows its own.
    EXPECT_TRUE(hints->ShowsAutomatically(0));
    // With the purchase cleared, only the tutorial setting can show the hint, and it does so from
    // the second death on.
    hints->HintUsed = false;
    hints->showTutorialHint = true;
    hints->numDeathsForHint = 2;
    EXPECT_FALSE(hints->ShowsAutomatically(1));
    EXPECT_TRUE(hints->ShowsAutomatically(2));
}

}  // namespace
}  // namespace Larkmoor
