// Warm frames of the shipped levels allocate nothing: the character waiting and then running,
// physics stepping with its contacts, the drawn line standing, and a warm frame rendered.
// The first stroke and the end of a round may allocate (spawning, loading); frames between may not.
#include <filesystem>

#include "tests/play/PlayScene.h"
#include "tests/support/AllocationCounter.h"

namespace Larkmoor::playtest {
namespace {

class PlayedLevel : public PlayScene {
protected:
    long CountFrames(int _frames) {
        return lark::test::AllocationsDuring([&] { Frames(_frames); });
    }
    // Draws the level's hint line and lets the character set off along it.
    void StartRunning() {
        Drag(HintLine());
        ASSERT_TRUE(RunUntil([] { return Game::LevelStarted; }, 1.0f));
        Frames(20);
    }
};

class WarmFrames : public PlayedLevel, public ::testing::WithParamInterface<LevelRef> {};

TEST_P(WarmFrames, WaitingAndRunningAllocateNothing) {
    const LevelRef& ref = GetParam();
    Enter(ref.season, ref.book, ref.level);
    Frames(10);
    EXPECT_EQ(CountFrames(60), 0) << ref.path << ": waiting for the first stroke";
    StartRunning();
    // Short of the goal: reaching it shows the end of the round, which is not a warm frame.
    EXPECT_EQ(CountFrames(60), 0) << ref.path << ": running along the drawn line";
    EXPECT_FALSE(Flow().GoalReached()) << ref.path << ": the goal came inside the counted frames";
}

std::string Name(const ::testing::TestParamInfo<LevelRef>& _info) {
    return std::filesystem::path(_info.param.path).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Shipped, WarmFrames, ::testing::ValuesIn(ShippedLevels()), Name);
INSTANTIATE_TEST_SUITE_P(Challenges, WarmFrames, ::testing::ValuesIn(ShippedChallengeLevels()), Name);

class RenderedFrames : public PlayedLevel {};

TEST_F(RenderedFrames, AWarmRenderedFrameAllocatesNothing) {
    WithRenderer();
    Enter(0, 0, 0);
    Frames(5);
    EXPECT_EQ(CountFrames(20), 0) << "waiting";
    StartRunning();
    EXPECT_EQ(CountFrames(20), 0) << "running";
}

}  // namespace
}  // namespace Larkmoor::playtest
