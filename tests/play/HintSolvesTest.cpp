// Every shipped level and daily challenge is completed by drawing its own hint line, traced as a
// finger would.

#include <filesystem>

#include "tests/play/PlayScene.h"

namespace Larkmoor::playtest {
namespace {

// One test body runs once for each level reference in the two lists below. It enters the level,
// draws the hint, waits for the level to start, then steps the game until the goal is reached, the
// character dies or time runs out. The lead gauge is read before and after the stroke to learn its
// cost.
class HintSolves : public PlayScene, public ::testing::WithParamInterface<LevelRef> {};

TEST_P(HintSolves, DrawingTheHintLineCompletesTheLevel) {
    const LevelRef& ref = GetParam();
    const char* shots = std::getenv("LARKMOOR_PLAY_SHOTS");
    if (shots) WithRenderer();
    Enter(ref.season, ref.book, ref.level);
    LevelSegment* segment = Segment();
    ASSERT_NE(segment, nullptr);
    const std::vector<lark::Vec2> hint = HintLine();
    ASSERT_GE(hint.size(), 2u) << ref.path << " has no hint line";

    const float lead = game().LeadLeft();
    Drag(hint);
    ASSERT_TRUE(RunUntil([] { return Game::LevelStarted; }, 1.0f))
        << ref.path << ": the hint line did not start it";
    EXPECT_EQ(Drawing().LineInstances.size(), 1u) << ref.path << ": the hint line was not kept";
    // The gauge counts down, so the cost is the earlier reading minus the later one.
    const float used = lead - game().LeadLeft();
    EXPECT_LE(used, segment->leadFor3Stars) << ref.path << ": tracing the hint does not earn three stars";

    // A level with a finite completion time gets 2 seconds more, so 8 allows 10. Otherwise the
    // limit is 15.
    const float limit = std::isfinite(segment->completionTime) ? segment->completionTime + 2.0f : 15.0f;
    int shot = 0;
    const bool done = RunUntil(
        [&] {
            if (shots && runtime().time().frameCount() % 30 == 0)
                Screenshot((std::filesystem::path(shots) / (std::filesystem::path(ref.path).stem().string() +
                                                            "_" + std::to_string(shot++) + ".png"))
                               .string());
            // A death also ends the run, so a failed level does not wait for the limit.
            return Flow().GoalReached() || Deaths() > 0;
        },
        limit);
    EXPECT_TRUE(done && Flow().GoalReached())
        << ref.path << ": not completed (deaths " << Deaths() << ", last by " << Game::lastDeathCause << ")";
    EXPECT_EQ(Deaths(), 0) << ref.path;
}

std::string Name(const ::testing::TestParamInfo<LevelRef>& _info) {
    // The file name without folder or extension, which must be unique within each list.
    return std::filesystem::path(_info.param.path).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Shipped, HintSolves, ::testing::ValuesIn(ShippedLevels()), Name);
INSTANTIATE_TEST_SUITE_P(Challenges, HintSolves, ::testing::ValuesIn(ShippedChallengeLevels()), Name);

}  // namespace
}  // namespace Larkmoor::playtest
