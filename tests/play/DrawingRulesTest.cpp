// The drawing rules as a player meets them in the shipped levels: where a stroke may begin,
// what sticks and what falls, refused lines through the character, erasing, and the death
// countdown of a character that cannot go on.

#include "game/drawing/Undrawable.h"
#include "tests/play/PlayScene.h"

namespace Larkmoor::playtest {
namespace {

using lark::Vec2;

// s0_b0_l0, the Metro gap, in world coordinates: the platform edge to the left of the pit is an
// anchor whose top is at y = -1.2; the red no-drawing block inside the pit spans y -3.2 .. -2.1.
constexpr float kEdgeTop = -1.2f;
constexpr float kNoDrawTop = -2.1f;

class MetroGap : public PlayScene {
protected:
    void SetUp() override { Enter(0, 0, 0); }
    DrawnLine* Last() { return Drawing().LineInstances.empty() ? nullptr : Drawing().LineInstances.back(); }
    static Vec2 First(DrawnLine* _line) { return _line->lineRenderers.front()->points.front(); }
    static lark::RigidbodyType2D Type(DrawnLine* _line) { return _line->rigidbody->GetBodyType(); }
    // A stroke pressed into the top of the platform's anchor edge: it sticks.
    void AnchoredStep() { Drag({{-1.15f, kEdgeTop - 0.04f}, {-0.75f, kEdgeTop - 0.04f}}); }
};

struct StartCase {
    const char* what;
    std::vector<Vec2> stroke;
    float minStartY, maxStartY;  // where the first point must land
};

TEST_F(MetroGap, AStrokeBeginsOnlyWhereThePointerLeavesACollider) {
    const StartCase cases[] = {
        // Refused while on the no-drawing block; the line starts at its upper edge.
        {"no-drawing block",
         {{0.0f, -2.65f}, {0.0f, -1.7f}, {0.4f, -1.7f}},
         kNoDrawTop - 0.01f,
         kNoDrawTop + 0.12f},
        // Plain ground refuses just the same.
        {"plain ground",
         {{-2.4f, -1.5f}, {-2.4f, -0.6f}, {-2.0f, -0.6f}},
         kEdgeTop - 0.01f,
         kEdgeTop + 0.12f},
        // An anchor does not refuse: the stroke starts inside it, at the press.
        {"anchor", {{-0.95f, -1.5f}, {-0.95f, -0.6f}, {-0.6f, -0.6f}}, -1.55f, kEdgeTop - 0.05f},
        // Free paper: right at the press.
        {"free space", {{1.5f, 1.0f}, {2.5f, 1.0f}}, 0.95f, 1.05f},
    };
    for (const StartCase& c : cases) {
        const size_t before = Drawing().LineInstances.size();
        Drag(c.stroke);
        ASSERT_EQ(Drawing().LineInstances.size(), before + 1) << c.what << ": no line was made";
        const Vec2 start = First(Last());
        EXPECT_GE(start.y, c.minStartY) << c.what;
        EXPECT_LE(start.y, c.maxStartY) << c.what;
        Drawing().DestroyLines();
        Frames(2);
    }
}

TEST_F(MetroGap, TheNoDrawingBlockFlashesAsTheLevelIsShownThenStaysFaint) {
    ASSERT_FALSE(Segment()->undrawables.empty()) << "the level found no undrawable area";
    auto* block = dynamic_cast<Undrawable*>(Segment()->undrawables.front());
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->sprite, nullptr);
    float brightest = 0;
    for (int i = 0; i < 50; ++i, Frames(1)) brightest = std::max(brightest, block->sprite->color.a);
    EXPECT_GT(brightest, 0.5f) << "no flash";
    Seconds(1.0f);
    EXPECT_NEAR(block->sprite->color.a, 0.2f, 1e-4f);
}

TEST_F(MetroGap, AStrokeOnAnAnchorStaysWhileALooseOneFalls) {
    AnchoredStep();
    DrawnLine* anchored = Last();
    ASSERT_NE(anchored, nullptr);
    ASSERT_TRUE(RunUntil([] { return Game::LevelStarted; }, 0.5f));
    Drag({{1.5f, 1.5f}, {2.5f, 1.5f}});
    DrawnLine* loose = Last();
    ASSERT_NE(loose, anchored);
    const Vec2 anchoredAt = anchored->transform().position().xy();
    const float looseY = loose->transform().position().y;
    Seconds(0.5f);
    EXPECT_EQ(Type(anchored), lark::RigidbodyType2D::Static);
    EXPECT_NEAR(Vec2::Distance(anchored->transform().position().xy(), anchoredAt), 0.0f, 1e-4f);
    EXPECT_EQ(Type(loose), lark::RigidbodyType2D::Dynamic);
    EXPECT_LT(loose->transform().position().y, looseY - 0.5f) << "the loose line did not fall";
}

TEST_F(MetroGap, ALineThroughTheWalkingCharacterIsRefusedAndItsLeadReturned) {
    Drag(HintLine());
    ASSERT_TRUE(RunUntil([] { return Game::LevelStarted; }, 0.5f));
    Seconds(0.5f);
    ASSERT_NE(Character(), nullptr);
    const float x0 = Character()->transform().position().x;
    Frames(6);
    const Vec2 c = Character()->transform().position().xy();
    const float speed = (c.x - x0) / 6.0f;  // per frame
    ASSERT_GT(speed, 0.01f) << "the character is not walking";
    const float lead = game().LeadLeft();
    const size_t lines = Drawing().LineInstances.size();

    // A quick upright stroke just ahead of the character, so that it walks into the new line
    // in the line's first frames (the tip itself would be pushed aside by the body).
    constexpr int kDragFrames = 12;  // press, settle, five moves, linger, release
    const float x = c.x + 0.18f + speed * kDragFrames + 0.03f;
    Drag({{x, c.y + 0.4f}, {x, c.y - 0.25f}}, 8.0f);
    EXPECT_LT(game().LeadLeft(), lead) << "the stroke cost nothing: it was never drawn";
    ASSERT_TRUE(RunUntil([&] { return Drawing().LineInstances.size() == lines; }, 3.0f / 60.0f))
        << "the line was kept";
    EXPECT_FLOAT_EQ(game().LeadLeft(), lead);
    EXPECT_EQ(Deaths(), 0);
}

TEST_F(MetroGap, ErasingAcrossTheMiddleSplitsALineAndKeepsTheLeadGauge) {
    const std::vector<Vec2> hint = HintLine();
    Drag(hint);
    ASSERT_TRUE(RunUntil([] { return Game::LevelStarted; }, 0.5f));
    ASSERT_EQ(Drawing().LineInstances.size(), 1u);
    DrawnLine* bridge = Last();
    ASSERT_EQ(Type(bridge), lark::RigidbodyType2D::Static);
    const size_t points = bridge->lineRenderers.front()->points.size();
    const float lead = game().LeadLeft();

    const Vec2 mid = Vec2::Lerp(hint.front(), hint[1], 0.5f);
    Drawing().Erasing = true;
    Drag({{mid.x, mid.y + 0.5f}, {mid.x, mid.y - 0.5f}});
    Drawing().Erasing = false;

    ASSERT_EQ(Drawing().LineInstances.size(), 2u);
    size_t kept = 0;
    for (DrawnLine* piece : Drawing().LineInstances) {
        EXPECT_EQ(Type(piece), lark::RigidbodyType2D::Dynamic) << "a cut piece must fall";
        kept += piece->lineRenderers.front()->points.size();
    }
    EXPECT_LT(kept, points) << "nothing was rubbed out";
    EXPECT_FLOAT_EQ(game().LeadLeft(), lead);
}

TEST_F(MetroGap, ABlockedCharacterCountsDownThreeTwoOneAndDies) {
    // An upright line standing on the platform edge is a wall the character cannot climb.
    Drag({{-0.95f, kEdgeTop - 0.2f}, {-0.95f, kEdgeTop + 0.8f}});
    ASSERT_TRUE(RunUntil([] { return Game::LevelStarted; }, 0.5f));
    const float started = runtime().time().time();
    ASSERT_TRUE(RunUntil([this] { return Deaths() > 0; }, 8.0f)) << "the character was never given up on";
    const float after = runtime().time().time() - started;
    const std::vector<std::string> expected{"3", "2", "1"};
    EXPECT_EQ(hud.countdownTexts, expected);
    EXPECT_FALSE(hud.countdownVisible);
    // Blocked for maxBlockageTime, then the three-second countdown.
    EXPECT_GT(after, 3.0f);
}

}  // namespace
}  // namespace Larkmoor::playtest
