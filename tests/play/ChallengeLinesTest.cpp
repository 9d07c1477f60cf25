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
                      LineCase{"gate_button_untouched", 2, kAside, "LiveFace"},
                      // A longer line laid up the chute still slides down onto the button.
                      LineCase{"chute_line_drawn_upwards", 2, {{-0.5f, 2.6f}, {-1.3f, 3.05f}}, ""},
                      LineCase{"mace_unstopped", 3, kAside, "Mace"},
                      // A slanted stop hung from the post holds the mace as well as the hint's.
                      LineCase{"mace_slanted_stop", 3, {{2.5f, 1.45f}, {2.8f, 0.4f}}, ""},
                      // The same stop begun beside the post is loose: it falls.
                      LineCase{"mace_stop_begun_off_the_post", 3, {{2.9f, 1.4f}, {2.4f, 0.3f}}, "Mace"},
                      LineCase{"crates_unroofed", 5, kAside, "Crate"},
                      // A long roof drawn from the far left down onto the beam.
                      LineCase{"crates_roofed_from_the_left", 5, {{-2.2f, 1.4f}, {0.6f, 0.62f}}, ""},
                      LineCase{"boulder_blown_off_the_shelf", 8, kAside, "Boulder"},
                      // Slanted down from the hook instead of the hint's plumb line.
                      LineCase{"boulder_stopped_by_a_slant", 8, {{1.2f, 2.95f}, {0.9f, 1.8f}}, ""},
                      // Hung from the hook but short of the shelf: the boulder rolls under it.
                      LineCase{"boulder_stop_too_short", 8, {{1.2f, 2.95f}, {1.2f, 2.55f}}, "Boulder"},
                      // A shelf under the crusher begun at its open end is not held up.
                      LineCase{
                          "crusher_shelf_begun_in_the_open", 11, {{0.1f, 0.7f}, {1.7f, 0.55f}}, "Crusher"},
                      LineCase{"spikes_unbridged", 12, kAside, "Spike"},
                      LineCase{"rocket_unwalled", 13, kAside, "Rocket"},
                      // The wall drawn up from the patch rather than down into it.
                      LineCase{"rocket_wall_drawn_up", 13, {{-2.72f, -1.25f}, {-2.65f, 0.3f}}, ""}),
    CaseName);

}  // namespace
}  // namespace Larkmoor::playtest
