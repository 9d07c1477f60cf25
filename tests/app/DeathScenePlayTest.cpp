// A killer that carries a death scene, through the real game binary: the crusher's kill hides
// the level and plays the squash scene, and the level comes back for the next try once the
// scene is over.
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

TEST(DeathScene, TheCrusherSquashesTheCharacterInItsOwnSceneAndTheLevelComesBack) {
    // A line high up on the left that starts the level and saves nobody from the crusher.
    PointerScript s;
    s.Drag(100, {{-3.0f, 3.5f}, {-2.1f, 3.5f}});
    const std::string shot =
        (std::filesystem::path(::testing::TempDir()) / "death_scene_squash.png").string();

    const nlohmann::json during =
        PlayLevelReport("death_scene", "1:2:1", s.Text(), 280, "--screenshot " + Quote(shot));
    const nlohmann::json& level = during["level"];
    ASSERT_EQ(level["deaths"], 1) << "the crusher did not kill";
    EXPECT_EQ(level["lastDeath"], "Crusher");
    ASSERT_TRUE(level["deathScene"].is_string()) << "no death scene plays";
    EXPECT_EQ(level["deathScene"].get<std::string>().rfind("DeathScene_Squash", 0), 0u)
        << level["deathScene"];
    EXPECT_FALSE(level["character"]["alive"].get<bool>());
    EXPECT_FALSE(Listed(during, "s1_b2_l1")) << "the level still shows behind the scene";

    const nlohmann::json after = PlayLevelReport("death_scene_after", "1:2:1", s.Text(), 450);
    EXPECT_TRUE(after["level"]["deathScene"].is_null()) << "the scene never ended";
    EXPECT_TRUE(after["level"]["character"]["alive"].get<bool>()) << "the level did not come back";
    EXPECT_TRUE(Listed(after, "s1_b2_l1"));
    EXPECT_EQ(after["level"]["deaths"], 1);
}

}  // namespace
}  // namespace larkmoor_test
