// The helpers that lean on physics, input and the UI animator.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EdUtils.h"

namespace Larkmoor {
namespace {

constexpr double kDt = 1.0 / 60.0;

struct Host : lark::Component {
    LARK_COMPONENT(Host)
};

TEST(CanSee, TrueOnlyWhenNothingStandsBetween) {
    lark::Runtime rt;
    lark::PhysicsSystem physics(rt, {0, 0});
    auto place = [&](const char* name, lark::Vec2 at) {
        lark::GameObject* o = rt.scene().CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        return o;
    };
    auto* a = place("A", {0, 0})->AddComponent<lark::CircleCollider2D>();
    auto* b = place("B", {10, 0})->AddComponent<lark::BoxCollider2D>();
    lark::GameObject* wall = place("Wall", {5, 0});
    // The wall is 1 by 4 at (5, 0), so it crosses the straight line from A to B. The line from A
    // to Aside at (5, 6) has already climbed to y 5.4 at x 4.5, well above the wall's top at y 2.
    wall->AddComponent<lark::BoxCollider2D>()->SetSize({1, 4});
    auto* aside = place("Aside", {5, 6})->AddComponent<lark::BoxCollider2D>();
    rt.Frame(kDt);

    EXPECT_FALSE(EdUtils::CanSee(a, b)) << "the wall is hit first";
    EXPECT_FALSE(EdUtils::CanSee(b, a));
    EXPECT_TRUE(EdUtils::CanSee(a, aside)) << "nothing in the way; a's own collider is ignored";
    wall->SetActive(false);
    // A frame runs between switching the wall off and asking again, so the query is made after the
    // physics system has had an update without the wall.
    rt.Frame(kDt);
    EXPECT_TRUE(EdUtils::CanSee(a, b));
    // A missing target and a collider looking at itself both count as not seen.
    EXPECT_FALSE(EdUtils::CanSee(a, nullptr));
    EXPECT_FALSE(EdUtils::CanSee(a, a));
}

TEST(IsPointerOverUI, NeedsAPointerOnTheScreen) {
    lark::Runtime rt;
    lark::Input input;
    rt.AddSystem(&input);
    lark::Input::SetCurrent(&input);
    // The flag alone is not enough: with no pointer down, the helper must still answer false.
    input.SetPointerOverUI(true);
    rt.Frame(kDt);
    EXPECT_FALSE(EdUtils::IsPointerOverUI()) << "no touch 0";

    input.Inject({lark::InputEvent::Type::Pointer, lark::PointerAction::Down, 0, {10, 10}});
    rt.Frame(kDt);
    // Set again after the frame, so the check does not depend on whether the flag survives an
    // input update.
    input.SetPointerOverUI(true);
    EXPECT_TRUE(EdUtils::IsPointerOverUI());
    input.SetPointerOverUI(false);
    EXPECT_FALSE(EdUtils::IsPointerOverUI());
    // With no current input the helper answers false. Clearing it here also keeps the static
    // pointer from outliving the local input, which is destroyed before the runtime; the same goes
    // for removing the system below.
    lark::Input::SetCurrent(nullptr);
    EXPECT_FALSE(EdUtils::IsPointerOverUI());
    rt.RemoveSystem(&input);
}

// Each rectangle's position is summed up to the top of its chain and the two sums are subtracted.
// Icon gives (1+10+100, 2+20+100) = (111, 122) and label (95, 105), so icon relative to label is
// (16, 17). Loose stays at (3, 3), because its parent has no rectangle and the canvas offset is
// not reached.
TEST(GetRelativePositionTo, SumsAnchoredPositionsUpTheRectangleChain) {
    lark::Runtime rt;
    lark::GameObject* canvas = rt.scene().CreateObject("Canvas");
    canvas->AddComponent<lark::RectTransform>()->anchoredPosition = {100, 100};
    lark::GameObject* panel = rt.scene().CreateObject("Panel", canvas);
    panel->AddComponent<lark::RectTransform>()->anchoredPosition = {10, 20};
    auto* icon = rt.scene().CreateObject("Icon", panel)->AddComponent<lark::RectTransform>();
    icon->anchoredPosition = {1, 2};
    auto* label = rt.scene().CreateObject("Label", canvas)->AddComponent<lark::RectTransform>();
    label->anchoredPosition = {-5, 5};
    lark::GameObject* plain = rt.scene().CreateObject("Plain", canvas);  // no rectangle: the chain stops
    auto* loose = rt.scene().CreateObject("Loose", plain)->AddComponent<lark::RectTransform>();
    loose->anchoredPosition = {3, 3};

    EXPECT_EQ(EdUtils::GetRelativePositionTo(icon, label), (lark::Vec2{16, 17}));
    EXPECT_EQ(EdUtils::GetRelativePositionTo(label, icon), (lark::Vec2{-16, -17}));
    EXPECT_EQ(EdUtils::GetRelativePositionTo(loose, icon), (lark::Vec2{3 - 111, 3 - 122}));
}

// Gives each test an animator with a 0.5 s state "On" (30 frames) and a looping 1 s state "Idle",
// plus a separate host to run the routines. The host is its own object, so a test can switch off
// the animated object without stopping the routine.
class AnimationHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        host = rt.scene().CreateObject("Host")->AddComponent<Host>();
        animated = rt.scene().CreateObject("Animated");
        animator = animated->AddComponent<lark::Animator>();
        lark::AnimState show;
        show.name = "On";
        show.clip.length = 0.5f;
        animator->AddState(show);
        lark::AnimState idle;
        idle.name = "Idle";
        idle.clip.length = 1;
        idle.clip.loop = true;
        animator->AddState(idle);
        rt.Frame(kDt);
    }
    // Frames since MarkStart, which has to be called just before the routine is started.
    int Frame() { return static_cast<int>(rt.time().frameCount() - start); }
    void MarkStart() { start = rt.time().frameCount(); }

    lark::Runtime rt;
    Host* host = nullptr;
    lark::GameObject* animated = nullptr;
    lark::Animator* animator = nullptr;
    int64_t start = 0;
};

TEST_F(AnimationHelpers, WaitForAnimationFinishesOneFrameBeforeTheClipEnds) {
    struct Case {
        const char* name;
        const char* animationName;
        float from;  // normalised start time
        int expected;
    };
    // From the start, 30 frames of clip give 29; from half-way, 15 remaining frames give 14.
    // Without a name the routine follows whichever state is playing.
    const Case cases[] = {
        {"named state, from the start", "On", 0, 29},
        {"current state, from the start", "", 0, 29},
        {"current state, half-way", "", 0.5f, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Play comes before the routine starts, because the unnamed cases take the state that is
        // current at that time. It also rewinds the clip that the previous case ran to its end.
        animator->Play("On", 0, c.from);
        MarkStart();
        int finished = -1;
        host->StartRoutine(EdUtils::WaitForAnimation(
            animator, host, [&] { finished = Frame(); }, c.animationName));
        // Longer than the 30-frame clip, so the callback has run before the variable it writes to
        // goes out of scope.
        rt.RunFrames(40, kDt);
        EXPECT_EQ(finished, c.expected);
    }
}

TEST_F(AnimationHelpers, WaitForAnimationWaitsForTheNamedStateFirst) {
    animator->Play("Idle");
    MarkStart();
    int finished = -1;
    host->StartRoutine(EdUtils::WaitForAnimation(
        animator, host, [&] { finished = Frame(); }, "On"));
    rt.RunFrames(10, kDt);
    animator->Play("On");
    rt.RunFrames(40, kDt);
    // The ten frames spent in "Idle" do not count towards the clip; the usual 29 start when "On"
    // is played.
    EXPECT_EQ(finished, 10 + 29);
}

TEST_F(AnimationHelpers, WaitForAnimationStopsWithItsHost) {
    animator->Play("On");
    bool finished = false;
    host->StartRoutine(EdUtils::WaitForAnimation(animator, host, [&] { finished = true; }));
    rt.RunFrames(5, kDt);
    // Switching the host off ends the routine for good. Switching it on again does not revive it,
    // although the animator itself is untouched.
    host->gameObject()->SetActive(false);
    host->gameObject()->SetActive(true);
    rt.RunFrames(40, kDt);
    EXPECT_FALSE(finished);
}

TEST_F(AnimationHelpers, EnableObjectAndPlayPlaysOneFrameLater) {
    animated->SetActive(false);
    // The object is switched on at once, while the play call waits for the next frame.
    EdUtils::EnableObjectAndPlay(animator, "Idle", host, 0, 0.25f);
    EXPECT_TRUE(animated->activeSelf());
    EXPECT_FALSE(animator->IsPlaying("Idle")) << "not in the starting frame";
    rt.Frame(kDt);
    EXPECT_TRUE(animator->IsPlaying("Idle"));
    // Still at the requested offset after that frame: had the 1 s clip already advanced by one
    // frame, this would read about 0.267.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4);
}

TEST_F(AnimationHelpers, PlayWhenEnabledWaitsUntilTheControllerIsActive) {
    animated->SetActive(false);
    // The host polls on behalf of the inactive object. Five frames pass without playing, then the
    // first frame after activation starts the state.
    EdUtils::PlayWhenEnabled(animator, "Idle", host);
    rt.RunFrames(5, kDt);
    EXPECT_FALSE(animator->IsPlaying("Idle"));
    animated->SetActive(true);
    rt.Frame(kDt);
    EXPECT_TRUE(animator->IsPlaying("Idle"));
}

}  // namespace
}  // namespace Larkmoor
