// Killers that carry a death scene, through the real game binary: the crusher's kill hides the
// level and plays the squash scene, the claw's plays the grab scene, and the level comes back
// for the next try once the scene is over.
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

bool Listed(const nlohmann::json& _report, const std::string& _prefix) {
    for (const auto& name : _report["activeObjects"])
        if (name.get<std::string>().rfind(_prefix, 0) == 0) return true;
    return false;
}

struct SceneCase {
    const char* name;
    const char* level;      // S:B:L
    const char* levelCopy;  // the level copy's name in the report
    const char* killer;
    const char* scene;    // the death scene's name, as the report gives it
    WorldPoint from, to;  // a line that starts the level and saves nobody from the killer
    int during, after;    // frames: while the scene plays, and once the level is back
};

class DeathScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(DeathScene, TheKillerPlaysItsOwnSceneAndTheLevelComesBack) {
    const SceneCase& c = GetParam();
    PointerScript s;
    s.Drag(100, {c.from, c.to});
    const std::string shot =
        (std::filesystem::path(::testing::TempDir()) / (std::string("death_scene_") + c.name + ".png"))
            .string();

    const nlohmann::json during = PlayLevelReport(std::string("death_scene_") + c.name, c.level, s.Text(),
                                                  c.during, "--screenshot " + Quote(shot));
    const nlohmann::json& level = during["level"];
    ASSERT_EQ(level["deaths"], 1) << "the " << c.killer << " did not kill";
    EXPECT_EQ(level["lastDeath"], c.killer);
    ASSERT_TRUE(level["deathScene"].is_string()) << "no death scene plays";
    EXPECT_EQ(level["deathScene"].get<std::string>().rfind(c.scene, 0), 0u) << level["deathScene"];
    EXPECT_FALSE(level["character"]["alive"].get<bool>());
    EXPECT_FALSE(Listed(during, c.levelCopy)) << "the level still shows behind the scene";

    const nlohmann::json after =
        PlayLevelReport(std::string("death_scene_after_") + c.name, c.level, s.Text(), c.after);
    EXPECT_TRUE(after["level"]["deathScene"].is_null()) << "the scene never ended";
    EXPECT_TRUE(after["level"]["character"]["alive"].get<bool>()) << "the level did not come back";
    EXPECT_TRUE(Listed(after, c.levelCopy));
    EXPECT_EQ(after["level"]["deaths"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    App, DeathScene,
    ::testing::Values(
        // A line high up on the left.
        SceneCase{"squash",
                  "1:2:1",
                  "s1_b2_l1",
                  "Crusher",
                  "DeathScene_Squash",
                  {-3.0f, 3.5f},
                  {-2.1f, 3.5f},
                  280,
                  450},
        // A line high up on the right, past the claw.
        SceneCase{
            "grab", "1:2:4", "s1_b2_l4", "Claw", "DeathScene_Grab", {2.4f, 4.5f}, {3.2f, 4.5f}, 300, 500}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace larkmoor_test
