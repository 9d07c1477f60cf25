/*
 * Loads the character files that ship with the game and checks that they carry the components and
 * settings the player code looks up. The fixture registers the component types first, and each
 * test then asks the content library for templates by path. Missing components fail here rather
 * than in a running level.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/anim/SkeletonAnimator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneRenderers.h"
#include "game/level/BloodSplat.h"
#include "game/level/CharacterArt.h"
#include "game/level/LevelRegistration.h"
#include "game/level/Player.h"
#include "game/level/TimedDestroy.h"

using namespace Larkmoor;

namespace {

// The environment variable wins over the source tree's own assets folder. The fallback is joined
// at compile time, so LARKMOOR_SOURCE_DIR has to be a string literal.
std::string AssetRoot() {
    const char* env = std::getenv("LARKMOOR_ASSETS");
    return env ? env : LARKMOOR_SOURCE_DIR "/assets";
}

class ShippedArt : public ::testing::Test {
protected:
    // The library is constructed before this runs, but no template is requested until the test
    // body, when the types are known.
    void SetUp() override {
        auto& r = lark::ComponentRegistry::Global();
        RegisterLevelComponents(r);
        lark::PhysicsSystem::RegisterComponents(r);
        r.Register<lark::SkeletonAnimator>();
        r.Register<lark::ParticleSystem>();
    }
    lark::ContentLibrary library{AssetRoot()};
};

TEST_F(ShippedArt, EveryEnvironmentHasItsCharacterTemplate) {
    for (int e = 0; e < EnvironmentCount; ++e) {
        const auto env = static_cast<Environment>(e);
        std::string file(EnvironmentName(env));
        // The file name is the environment's name in lower case, so "Metro" would lead to
        // characters/metro.json. The cast to unsigned char is needed because tolower is undefined
        // for negative char values.
        for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const lark::GameObject& tmpl = library.Template("characters/" + file + ".json");
        const auto* art = tmpl.GetComponent<CharacterArt>();
        ASSERT_NE(art, nullptr) << file;
        EXPECT_EQ(art->look, env) << file;
        EXPECT_NE(tmpl.GetComponent<lark::SkeletonAnimator>(), nullptr) << file;
    }
}

TEST_F(ShippedArt, ThePlayerTemplateIsComplete) {
    const lark::GameObject& tmpl = library.Template("characters/player.json");
    EXPECT_EQ(tmpl.tag, "Player");
    const auto* player = tmpl.GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(tmpl.GetComponent<lark::Rigidbody2D>(), nullptr);
    EXPECT_NE(tmpl.GetComponent<lark::Collider2D>(), nullptr);
    const auto* pfx = library.Template(player->deathPfx).GetComponent<TimedDestroy>();
    EXPECT_NE(pfx, nullptr);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(player->splatDecals.empty());
    for (const std::string& s : player->splatDecals) {
        const lark::GameObject& splat = library.Template(s);
        EXPECT_NE(splat.GetComponent<BloodSplat>(), nullptr) << s;
        EXPECT_NE(splat.GetComponent<SplatRenderer>(), nullptr) << s;
    }
}

}  // namespace
