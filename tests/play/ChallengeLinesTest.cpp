// The daily challenges played with lines of our own rather than the hint: a line that protects
// nothing, or too little, loses to the level's own hazard, and a protecting line unlike the
// hint wins.

#include "tests/play/PlayScene.h"

namespace Larkmoor::playtest {
namespace {

struct LineCase {
    const char* name;
    int challenge;                  // its place in the challenge list
    std::vector<lark::Vec2> world;  // the stroke, in world units
    const char* killer;             // what kills the character (a prefix of its name); "" when it wins
};

std::string CaseName(const ::testing::TestParamInfo<LineCase>& _info) {
    return _info.param.name;
}

class ChallengeLine : public PlayScene, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ChallengeLine, EndsAsTheLineDeserves) {
    const LineCase& c = GetParam();
    const char* shots = std::getenv("LARKMOOR_PLAY_SHOTS");
    if (shots) WithRenderer();
    Enter(LevelRef::Challenge, LevelRef::Challenge, c.challenge);
    ASSERT_NE(Segment(), nullptr);
    ASSERT_TRUE(Game::InDailyChallenge);
    Drag(c.world);
    ASSERT_TRUE(RunUntil([] { return Game::LevelStarted; }, 1.0f)) << "the line did not start the level";
    const float limit = std::isfinite(Segment()->completionTime) ? Segment()->completionTime + 2.0f : 15.0f;
    int shot = 0;
    RunUntil(
        [&] {
            if (shots && runtime().time().frameCount() % 20 == 0)
                Screenshot(std::string(shots) + "/" + c.name + "_" + std::to_string(shot++) + ".png");
            return Flow().GoalReached() || Deaths() > 0;
        },
        limit);
    if (*c.killer == 0) {
        EXPECT_TRUE(Flow().GoalReached()) << "the line did not win; died by " << Game::lastDeathCause;
        EXPECT_EQ(Deaths(), 0);
        return;
    }
    EXPECT_FALSE(Flow().GoalReached()) << "this line won the level";
    ASSERT_GE(Deaths(), 1) << "the character neither died nor won";
    EXPECT_EQ(Game::lastDeathCause.rfind(c.killer, 0), 0u)
        << "died by " << Game::lastDeathCause << ", not by the level's " << c.killer;
}

// High at the right edge: it starts the level and drops by the goal, protecting nothing.
const std::vector<lark::Vec2> kAside{{3.0f, 5.5f}, {3.5f, 5.5f}};

INSTANTIATE_TEST_SUITE_P(
    Shipped, ChallengeLine,
    ::testing::Values(LineCase{"pit_unbridged", 0, kAside, "Hazard"},
                      // A straight bridge drawn from the far side back, its end in the ground.
                      LineCase{"pit_bridged_backwards", 0, {{1.0f, -1.25f}, {-0.78f, -1.19f}}, ""},
                      LineCase{"spikes_unbridged", 2, kAside, "Spike"},
                      LineCase{"boulder_unwalled", 1, kAside, "Boulder"},
                      // A short wedge on the patch instead of a wall: it holds the boulder too.
                      LineCase{"boulder_wedge", 1, {{-1.15f, -0.98f}, {-0.85f, -1.26f}}, ""},
                      LineCase{"crates_unroofed", 5, kAside, "Crate"},
                      // A long roof drawn from the far left down onto the beam.
                      LineCase{"crates_roofed_from_the_left", 5, {{-2.2f, 1.4f}, {0.6f, 0.62f}}, ""},
                      LineCase{"two_boulders_unwalled", 13, kAside, "Boulder"}),
    CaseName);

}  // namespace
}  // namespace Larkmoor::playtest
