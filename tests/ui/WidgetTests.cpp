// The fader, the snapping carousel and the animated button's global lock.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/ui/widgets/Widgets.h"

using namespace Larkmoor;
using lark::GameObject;

namespace {

// These tests check timed widgets by running a fixed number of 1/60 s frames and reading the state
// between them: a full-screen fader, a snapping carousel and animated buttons that share one lock.
// The fader and button tests each make their own runtime and call the widgets directly. The
// carousel tests share a fixture that also runs input and layout, so that a scripted pointer can
// drag the content. Fader::Inst and the button cooldown are static, so they are not tied to one
// runtime.
constexpr double kFrame = 1.0 / 60.0;

TEST(FaderTest, CoversForHalfTheTimeCallsTheMidpointThenUncoversAndHides) {
    lark::Runtime runtime;
    GameObject* o = runtime.scene().CreateObject("Fader");
    // Inactive until both components are present, so the fader finds the canvas group when it
    // wakes.
    o->SetActive(false);
    auto* group = o->AddComponent<lark::CanvasGroup>();
    auto* fader = o->AddComponent<Fader>();
    o->SetActive(true);
    ASSERT_EQ(Fader::Inst, fader);
    EXPECT_FALSE(o->activeSelf()) << "the fader hides itself when created";

    // Starting at -1 makes a callback that was not called fail the checks below, since neither
    // time nor alpha would match.
    double midAt = -1, finishAt = -1;
    float alphaAtMid = -1;
    fader->StartFade(
        1.0f,
        [&] {
            midAt = runtime.time().timeAsDouble();
            alphaAtMid = group->alpha;
        },
        [&] { finishAt = runtime.time().timeAsDouble(); });
    EXPECT_TRUE(o->activeSelf());
    float peak = 0;
    // Eighty frames are about 1.33 s, enough for the whole 1 s fade and the hiding that follows.
    for (int i = 0; i < 80; ++i) {
        runtime.RunFrames(1, kFrame);
        peak = std::max(peak, group->alpha);
        // Index 14 is the fifteenth frame, 0.25 s in, which is halfway through the covering half.
        if (i == 14) {
            EXPECT_GT(group->alpha, 0.2f);  // a quarter in: half covered
            EXPECT_LT(group->alpha, 0.8f);
        }
    }
    // Callbacks can only run on a frame, so they may come slightly late. One and a half frames,
    // 0.025 s, allow for that.
    EXPECT_NEAR(midAt, 0.5, 1.5 * kFrame);
    EXPECT_FLOAT_EQ(alphaAtMid, 1.0f);
    EXPECT_NEAR(finishAt, 1.0, 1.5 * kFrame);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(o->activeSelf());

    fader->Darken(true);
    EXPECT_TRUE(o->activeSelf());
    // No frame has run since Darken, so the half cover must be set inside the call and not faded
    // in.
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
}

// Ten items of 200 units in a 600-unit view, wired to a ScrollSnap. Input and UISystem run as
// systems of the runtime, so frames carry out layout and dragging.
class CarouselTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* canvas = runtime.scene().CreateObject("Canvas");
        canvas->AddComponent<lark::Canvas>();
        GameObject* view = runtime.scene().CreateObject("View", canvas);
        view->AddComponent<lark::RectTransform>()->SetTopLeftRect({0, 0}, {600, 300});
        scroll = view->AddComponent<lark::ScrollRect>();
        scroll->horizontal = true;
        scroll->vertical = false;
        // The first and last items can only be centred if the content may move beyond its edges,
        // which a limited movement type would resist.
        scroll->movementType = lark::ScrollMovement::Unrestricted;
        GameObject* content = runtime.scene().CreateObject("Content", view);
        holder = content->AddComponent<lark::RectTransform>();
        // The content hangs by its left edge from the middle of the view. Its x is then the offset
        // of that edge from the centre, which is what lets Centre() work by a change of sign.
        holder->anchorMin = holder->anchorMax = {0.5f, 0.5f};
        holder->pivot = {0, 0.5f};
        // The width is exactly ten items of 200, so nothing is left over for the layout to share
        // out.
        holder->sizeDelta = {2000, 300};
        content->AddComponent<lark::HorizontalLayoutGroup>();
        for (int i = 0; i < 10; ++i) {
            auto* item = runtime.scene()
                             .CreateObject("Item" + std::to_string(i), content)
                             ->AddComponent<lark::RectTransform>();
            item->sizeDelta = {200, 300};
            items.push_back(item);
        }
        scroll->content = holder;
        snap = view->AddComponent<ScrollSnap>();
        snap->buttonScroll = scroll;
        snap->buttonHolder = holder;
        view->AddComponent<lark::UIImage>();
        ui.SetScreenSize({1080, 1920});
        runtime.AddSystem(&input);
        runtime.AddSystem(&ui);
        runtime.RunFrames(1, kFrame);  // lay the items out
    }
    // The content position that brings item i to the middle of the view: an item at x 700 needs
    // the content at -700. It reads the laid-out position, so a frame must have run first.
    float Centre(int i) { return -items[static_cast<size_t>(i)]->anchoredPosition.x; }

    lark::Runtime runtime;
    lark::Input input;
    lark::UISystem ui{&input};
    lark::ScrollRect* scroll = nullptr;
    lark::RectTransform* holder = nullptr;
    ScrollSnap* snap = nullptr;
    std::vector<lark::RectTransform*> items;
    std::vector<int> selected;
};

TEST_F(CarouselTest, ImmediateSnapPlacesTheContentAndSelectsInsideTheCall) {
    snap->Refresh(
        0, [&](int i) { selected.push_back(i); }, nullptr);
    // Forty frames let the opening snap to item 0 finish, so the next part starts from rest.
    runtime.RunFrames(40, kFrame);
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), 0);
    EXPECT_FLOAT_EQ(holder->anchoredPosition.x, Centre(0));
    selected.clear();
    snap->SnapToIndex(3, true);
    // The list was emptied just before and no frame has run, so this must be one selection made
    // inside the call.
    EXPECT_EQ(selected, std::vector<int>{3});
    EXPECT_FLOAT_EQ(holder->anchoredPosition.x, Centre(3));
    EXPECT_FALSE(snap->Moving);
    EXPECT_EQ(snap->closestIndex, 3);
}

TEST_F(CarouselTest, FastReleaseSettlesUntilSlowThenSnapsToTheNearestItem) {
    snap->Refresh(
        0, [&](int i) { selected.push_back(i); }, nullptr);
    runtime.RunFrames(40, kFrame);
    // A flick to the left: 50 units per frame, released while still moving.
    std::string script;
    // Script lines carry absolute frame numbers, so they are counted from the next frame to run.
    // An earlier number would already have passed.
    int64_t f = runtime.time().frameCount() + 1;
    script += std::to_string(f) + " down 0 550 150\n";
    for (int i = 1; i <= 8; ++i)
        script += std::to_string(f + i) + " move 0 " + std::to_string(550 - 50 * i) + " 150\n";
    script += std::to_string(f + 9) + " up 0 150 150\n";
    std::vector<lark::ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(lark::ParseInputScript(script, "flick", events, &error)) << error;
    input.SetSource(std::make_shared<lark::ScriptedInputSource>(std::move(events)));
    // Ten frames cover the press, the eight moves and the release.
    runtime.RunFrames(10, kFrame);
    EXPECT_TRUE(snap->Moving);
    selected.clear();
    runtime.RunFrames(30, kFrame);  // half a second later: still gliding faster than 200 per second
    EXPECT_TRUE(snap->Moving);
    EXPECT_GT(std::fabs(scroll->velocity().x), 200.0f);
    // While gliding the carousel may or may not have reported an item, but the latest one reported
    // must be the closest.
    EXPECT_TRUE(selected.empty() || selected.back() == snap->closestIndex);
    // Three more seconds let the glide slow down and the snap finish.
    runtime.RunFrames(180, kFrame);
    EXPECT_FALSE(snap->Moving);
    ASSERT_FALSE(selected.empty());
    int chosen = selected.back();
    EXPECT_EQ(chosen, snap->closestIndex);
    EXPECT_FLOAT_EQ(holder->anchoredPosition.x, Centre(chosen));
    // The drag moved the content 400 units, which is two items. An index above 3 can therefore
    // only come from movement after the release.
    EXPECT_GT(chosen, 3) << "the glide carried the content well past the drag itself";
}

TEST_F(CarouselTest, HiddenItemsAreNeverSelected) {
    // Hidden before Refresh, so the carousel sets itself up with the gap already there.
    items[7]->gameObject()->SetActive(false);
    snap->Refresh(
        0, [&](int i) { selected.push_back(i); }, nullptr);
    runtime.RunFrames(40, kFrame);
    lark::PointerEventData e;
    scroll->OnBeginDrag(e);
    // MoveContent takes a distance and not a position, hence the subtraction. It leaves the hidden
    // item exactly in the middle, where by distance alone it would be chosen.
    scroll->MoveContent({Centre(7) - holder->anchoredPosition.x, 0});  // dragged onto the hidden slot
    runtime.RunFrames(2, kFrame);
    scroll->OnEndDrag(e);
    runtime.RunFrames(60, kFrame);
    for (int i : selected) EXPECT_NE(i, 7);
    EXPECT_NE(snap->closestIndex, 7);
    // The content must have moved away to a visible neighbour and come to rest centred on it.
    EXPECT_FLOAT_EQ(holder->anchoredPosition.x, Centre(snap->closestIndex));
}

TEST(SuperButtonTest, OneAnimationAtATimeThenACooldown) {
    lark::Runtime runtime;
    // The cooldown end is static and measured in game time. A value left by another runtime could
    // lie ahead of this one's clock and block the first click.
    SuperButton::cooldownEndTime = 0;
    // The counter is passed as a pointer and captured by value, so the listener stays valid after
    // the lambda returns.
    auto make = [&](const char* name, int* finished) {
        GameObject* o = runtime.scene().CreateObject(name);
        o->AddComponent<lark::RectTransform>();
        auto* b = o->AddComponent<SuperButton>();
        b->onAnimFinish.AddListener([finished] { ++*finished; });
        return b;
    };
    int aDone = 0, bDone = 0;
    SuperButton* a = make("A", &aDone);
    SuperButton* b = make("B", &bDone);
    runtime.RunFrames(1, kFrame);
    a->OnClick();
    EXPECT_TRUE(a->animating());
    runtime.RunFrames(6, kFrame);  // 0.1 s later
    b->OnClick();
    EXPECT_FALSE(b->animating()) << "locked while another button animates";
    // Twenty frames since the click make 0.33 s. A ends shortly after 0.2 s, so the cooldown runs
    // until a little after 0.5 s.
    runtime.RunFrames(14, kFrame);  // past 0.2 s + a frame: A completes
    EXPECT_EQ(aDone, 1);
    EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.0f);
    // Now 0.43 s after A's click, still before the cooldown ends.
    runtime.RunFrames(6, kFrame);
    b->OnClick();
    EXPECT_FALSE(b->animating()) << "still inside the 0.3 s after A finished";
    // Now 0.68 s after A's click, so the lock has expired and the click counts.
    runtime.RunFrames(15, kFrame);
    b->OnClick();
    EXPECT_TRUE(b->animating());
    runtime.RunFrames(20, kFrame);
    // B was clicked three times but finished once, so the refused clicks were dropped and not
    // saved for later.
    EXPECT_EQ(bDone, 1);
}

}  // namespace
