/*
 * Checks the character's art in the environments of kLooks: that the animator reaches its states,
 * that Walk and Win move the bones as they should, and that the drawn figure has the right height
 * and is filled. The fixture adds a CharacterArt to a fresh runtime, and the tests drive its
 * animator by hand through Play and Advance. The last test needs no fixture and compares the shirt
 * colours of the rigs.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/SkeletonAnimator.h"
#include "engine/render/RendererFactory.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "game/level/CharacterArt.h"

using namespace Larkmoor;

namespace {

// Feeds both the parameterised suite and the colour comparison, so an environment left out of this
// list is covered by neither.
constexpr Environment kLooks[] = {Environment::Metro,     Environment::Outdoor, Environment::Construction,
                                  Environment::Medieval,  Environment::Space,   Environment::Winter,
                                  Environment::FourthJuly};

class CharacterArtTest : public ::testing::TestWithParam<Environment> {
protected:
    // The look is set before Anim() is called, so the animator is requested with the environment
    // in place. A fatal failure here makes GoogleTest skip the test body, which is why the tests
    // use anim without a check.
    void SetUp() override {
        auto* obj = runtime.scene().CreateObject("Art");
        art = obj->AddComponent<CharacterArt>();
        art->look = GetParam();
        anim = art->Anim();
        ASSERT_NE(anim, nullptr);
    }
    // Takes a point in the bone's own space and returns its world height; by default the point is
    // the bone's origin.
    float Y(std::string_view bone, lark::Vec2 local = {}) { return anim->BoneWorld(bone).Apply(local).y; }

    lark::Runtime runtime;
    CharacterArt* art = nullptr;
    lark::SkeletonAnimator* anim = nullptr;
};

TEST_P(CharacterArtTest, HasItsThreeStates) {
    for (const char* state : {"Idle", "Walk", "Win"}) {
        anim->Play(state);
        EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName(state)) << state;
    }
}

TEST_P(CharacterArtTest, WalkBobsAndWinJumpsWithBothArmsUp) {
    anim->Play("Walk");
    anim->Advance(0.2f);  // past the cross-fade
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 30; ++i) {
        anim->Advance(1 / 60.0f);
        low = std::min(low, Y("root"));
        high = std::max(high, Y("root"));
    }
    EXPECT_GT(high - low, 0.02f) << "the walk cycle bobs";

    anim->Play("Win");
    anim->Advance(0.8f);  // one full jump, the fade long over
    const float standing = Y("root");
    anim->Advance(0.3f);
    EXPECT_GT(Y("root") - standing, 0.15f) << "jumps";
    // The offsets are local to each bone: the hand lies 0.12 down the arm, so it rises above the
    // arm's origin only when the arm is turned upward.
    const float headCentre = Y("head", {0, 0.08f});
    EXPECT_GT(Y("armL", {0, -0.12f}), headCentre) << "left hand up";
    EXPECT_GT(Y("armR", {0, -0.12f}), headCentre) << "right hand up";
}

TEST_P(CharacterArtTest, ReadsAtFortyPixelsTall) {
    auto renderer = lark::CreateSoftwareRenderer(80, 80);
    ASSERT_NE(renderer, nullptr);
    anim->Play("Idle");
    anim->Advance(0.01f);
    const lark::Color paper{0.96f, 0.93f, 0.86f, 1};
    renderer->BeginFrame(paper);
    renderer->SetView({{0, 0}, 0.7f});  // 80 pixels show 1.4 units
    anim->Draw(*renderer);
    renderer->EndFrame();
    lark::Image image;
    ASSERT_TRUE(renderer->ReadPixels(image));
    renderer->WritePng(::testing::TempDir() + "character_" + std::to_string(static_cast<int>(GetParam())) +
                       ".png");

    // If nothing is drawn, top stays 80 and bottom -1, which gives a height of -80 and fails the
    // lower bound below.
    int top = image.height, bottom = -1, coloured = 0;
    const lark::Color32 bg = image.At(0, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const lark::Color32 c = image.At(x, y);
            // The three channel differences must add up to at least 30, so faintly tinted edge
            // pixels do not stretch the measured height.
            if (std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) < 30) continue;
            ++coloured;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    const int height = bottom - top + 1;
    // At 1.4 units to 80 pixels, 34 to 48 pixels is a figure about 0.6 to 0.84 units tall.
    EXPECT_GE(height, 34);
    EXPECT_LE(height, 48);
    EXPECT_GT(coloured, 500) << "solid shapes, not a wireframe";
}

INSTANTIATE_TEST_SUITE_P(EveryEnvironment, CharacterArtTest, ::testing::ValuesIn(kLooks),
                         [](const auto& param) { return std::string(EnvironmentName(param.param)); });

TEST(CharacterArtLooks, EachEnvironmentHasItsOwnColours) {
    // The shirt (the body's fill) tells the environments apart.
    std::vector<lark::Color> shirts;
    for (Environment e : kLooks) {
        const auto rig = CharacterRig(e);
        const int body = rig->FindBone("body");
        // Takes the first rounded rectangle on the body bone as the shirt. Comparing its fill with
        // those gathered so far covers every pair once.
        auto it = std::find_if(rig->parts.begin(), rig->parts.end(), [&](const lark::RigPart& p) {
            return p.bone == body && p.shape == lark::RigShape::RoundRect;
        });
        ASSERT_NE(it, rig->parts.end());
        for (const lark::Color& other : shirts) EXPECT_FALSE(other == it->fill) << EnvironmentName(e);
        shirts.push_back(it->fill);
    }
}

}  // namespace
