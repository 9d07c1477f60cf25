// A bought hint in every shipped level: the hint line pulses and a copy of the pencil traces it
// from its first point to its last, fades, and traces it again after the replay delay.

#include <algorithm>
#include <filesystem>

#include "game/drawing/Pencil.h"
#include "game/level/hints/LevelHints.h"
#include "tests/play/PlayScene.h"

namespace Larkmoor::playtest {
namespace {

using lark::Vec2;

// Distance from a point to the nearest segment of a polyline.
float DistanceToLine(Vec2 _p, const std::vector<Vec2>& _line) {
    float best = 1e9f;
    for (size_t i = 1; i < _line.size(); ++i) {
        const Vec2 a = _line[i - 1], ab = _line[i] - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        const float t =
            len2 > 0 ? std::clamp(((_p.x - a.x) * ab.x + (_p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0;
        best = std::min(best, Vec2::Distance(_p, a + ab * t));
    }
    return best;
}

class HintTraces : public PlayScene, public ::testing::WithParamInterface<LevelRef> {};

TEST_P(HintTraces, ABoughtHintPulsesAndIsTracedAgainAndAgain) {
    const LevelRef& ref = GetParam();
    Enter(ref.season, ref.book, ref.level);
    LevelSegment* segment = Segment();
    ASSERT_NE(segment, nullptr);
    const std::vector<Vec2> hint = HintLine();
    ASSERT_GE(hint.size(), 2u) << ref.path;

    // What the HUD's hint button does once a hint is paid for.
    segment->HintUsed = true;
    segment->SetHintsEnabled(true);
    auto* hints = segment->GetComponent<LevelHints>();
    ASSERT_NE(hints, nullptr) << ref.path << ": the level has no hint component";

    // One tracing: the pencil starts at the line's first point and ends on its last.
    const float tracing = hints->hintLength / game().hintDrawSpeed;
    ASSERT_GT(tracing, 0) << ref.path;
    Frames(1);
    ASSERT_NE(hints->hintPencilInstance, nullptr) << ref.path << ": no tracing pencil";
    const Vec2 first = hints->hintPencilInstance->transform().position().xy();
    EXPECT_LT(Vec2::Distance(first, hint.front()), 0.15f) << ref.path;
    float worst = 0, lowAlpha = 1, highAlpha = 0;
    Vec2 last = first;
    while (hints->hintPencilInstance) {
        last = hints->hintPencilInstance->transform().position().xy();
        worst = std::max(worst, DistanceToLine(last, hint));
        const float a = segment->hintLineRenderers.front()->startColor.a;
        lowAlpha = std::min(lowAlpha, a);
        highAlpha = std::max(highAlpha, a);
        Frames(1);
        ASSERT_LT(runtime().time().time(), 60.0f) << ref.path << ": the tracing never ends";
    }
    EXPECT_LT(worst, 0.01f) << ref.path << ": the pencil left the line";
    EXPECT_LT(Vec2::Distance(last, hint.back()), 0.01f) << ref.path << ": the tracing stopped short";
    if (tracing > 0.5f) {
        EXPECT_GT(highAlpha - lowAlpha, 0.2f) << ref.path << ": the line does not pulse";
    }

    // After the fade and the replay delay it traces again.
    EXPECT_TRUE(RunUntil([&] { return hints->hintPencilInstance != nullptr; }, game().hintReplayDelay + 2.0f))
        << ref.path << ": no replay";

    // The first finished line hides it.
    Drag({{hint.front().x, hint.front().y}, {hint.front().x + 0.6f, hint.front().y + 0.3f}});
    EXPECT_FALSE(segment->HintEnabled()) << ref.path;
    EXPECT_EQ(hints->hintPencilInstance, nullptr) << ref.path;
}

std::string Name(const ::testing::TestParamInfo<LevelRef>& _info) {
    return std::filesystem::path(_info.param.path).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Shipped, HintTraces, ::testing::ValuesIn(ShippedLevels()), Name);
INSTANTIATE_TEST_SUITE_P(Challenges, HintTraces, ::testing::ValuesIn(ShippedChallengeLevels()), Name);

}  // namespace
}  // namespace Larkmoor::playtest
