// Pointer input through the canvas: only the top-most control gets a press, and the drawing
// below never sees a press the UI took.

#include <gtest/gtest.h>

#include <memory>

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

using namespace lark;

namespace {

class UIInputTest : public ::testing::Test {
protected:
    UIInputTest() : ui(&input) {
        ui.SetScreenSize({540, 960});  // half the reference: canvas scale 0.5
        runtime.AddSystem(&input);
        runtime.AddSystem(&ui);
        canvas = runtime.scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // Rects are in canvas units from the parent's top-left corner. The listener keeps the clicks
    // pointer, so the counter has to live as long as the button can still be tapped.
    UIButton* Button(const char* name, Rect r, GameObject* parent = nullptr, int* clicks = nullptr) {
        GameObject* o = runtime.scene().CreateObject(name, parent ? parent : canvas);
        o->AddComponent<RectTransform>()->SetTopLeftRect({r.x, r.y}, {r.width, r.height});
        o->AddComponent<UIImage>();
        auto* b = o->AddComponent<UIButton>();
        if (clicks) b->AddListener([clicks] { ++*clicks; });
        return b;
    }

    // Runs a script given in canvas units (converted to screen pixels here).
    void Play(const std::string& script, int frames) {
        std::vector<ScriptedEvent> events;
        std::string error;
        // A failed ASSERT leaves only this helper; the calling test carries on with no frames
        // played.
        ASSERT_TRUE(ParseInputScript(script, "test", events, &error)) << error;
        for (auto& e : events) e.event.position = e.event.position * 0.5f;
        // Script frames count from the start of this call, so a second Play in one test works:
        // after five frames, "1 down" lands on frame 6.
        for (auto& e : events) e.frame += runtime.time().frameCount();
        input.SetSource(std::make_shared<ScriptedInputSource>(std::move(events)));
        // Steps one frame at a time so that overUI gets one entry per frame. Entries pile up
        // across calls unless the test clears them.
        for (int i = 0; i < frames; ++i) {
            runtime.RunFrames(1);
            overUI.push_back(input.IsPointerOverUI());
        }
    }

    Runtime runtime;
    Input input;
    UISystem ui;
    GameObject* canvas = nullptr;
    std::vector<bool> overUI;
};

TEST_F(UIInputTest, TapReachesOnlyTheTopMostControlAndRunsItsActionOnce) {
    int under = 0, over = 0;
    Button("Under", {100, 100, 400, 200}, nullptr, &under);
    Button("Over", {300, 150, 400, 200}, nullptr, &over);
    // The point (350, 200) lies in both buttons, where they share x 300 to 500 and y 150 to 300.
    // Over was created later and so is on top.
    Play("1 down 0 350 200\n3 up 0 350 200\n", 5);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // The press was the UI's from down to up; the drawing never saw it.
    EXPECT_EQ(overUI, (std::vector<bool>{true, true, true, false, false}));

    Play("1 down 0 150 120\n2 up 0 150 120\n", 3);  // a part of Under nothing covers
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
}

TEST_F(UIInputTest, PressesOutsideTheUIAreLeftToTheGame) {
    int clicks = 0;
    Button("B", {100, 100, 200, 100}, nullptr, &clicks);
    // The press lands on empty canvas, then slides onto the button and lifts there. Who owns a
    // press is settled when it goes down, so the later frames stay with the game too.
    Play("1 down 0 800 1500\n2 move 0 150 150\n3 up 0 150 150\n", 4);
    EXPECT_EQ(clicks, 0) << "a press that started elsewhere is not a tap on the button";
    EXPECT_EQ(overUI, (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(ui.pressConsumed());
}

TEST_F(UIInputTest, ControlsThatTakeNoInputStillShieldWhatIsBelow) {
    // Each case says how many taps the upper and lower buttons should get from one press that lies
    // over both, and whether the UI takes that press.
    struct Case {
        const char* name;
        bool interactable;
        bool groupInteractable;
        bool groupBlocks;
        int expectTop, expectBelow;
        bool expectConsumed;
    };
    const Case cases[] = {
        {"enabled", true, true, true, 1, 0, true},
        {"disabled button", false, true, true, 0, 0, true},
        {"group not interactable", true, false, true, 0, 0, true},
        {"group passes rays through", true, true, false, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This walks the live child list, so it relies on Destroy not removing entries at once.
        // The frame run next lets the old controls go before the new ones are built.
        for (auto& child : canvas->children()) runtime.scene().Destroy(child.get());
        runtime.RunFrames(1);
        int below = 0, top = 0;
        Button("Below", {0, 0, 600, 600}, nullptr, &below);
        GameObject* groupObject = runtime.scene().CreateObject("Group", canvas);
        // The group fills the canvas, so Top's rect is the same as if it sat on the canvas
        // directly. Being created after Below puts the group's content above it.
        groupObject->AddComponent<RectTransform>()->Stretch();
        auto* group = groupObject->AddComponent<CanvasGroup>();
        group->interactable = c.groupInteractable;
        group->blocksRaycasts = c.groupBlocks;
        Button("Top", {100, 100, 200, 200}, groupObject, &top)->interactable = c.interactable;
        // Drops the previous case's frames, so that overUI[0] below is the frame of this case's
        // press.
        overUI.clear();
        Play("1 down 0 150 150\n2 up 0 150 150\n", 3);
        EXPECT_EQ(top, c.expectTop);
        EXPECT_EQ(below, c.expectBelow);
        EXPECT_EQ(overUI[0], c.expectConsumed);
    }
}

TEST_F(UIInputTest, DraggingAScrollViewScrollsInsteadOfTappingTheButtonUnderTheFinger) {
    GameObject* view = runtime.scene().CreateObject("View", canvas);
    view->AddComponent<RectTransform>()->SetTopLeftRect({0, 0}, {600, 600});
    view->AddComponent<UIImage>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->movementType = ScrollMovement::Clamped;
    // Without inertia the content stops where the finger leaves it, so the extra frames after the
    // release can't change the position checked below.
    scroll->inertia = false;
    GameObject* content = runtime.scene().CreateObject("Content", view);
    auto* contentRect = content->AddComponent<RectTransform>();
    contentRect->SetTopLeftRect({0, 0}, {600, 1800});
    scroll->content = contentRect;
    int clicks = 0;
    Button("Item", {0, 0, 600, 300}, content, &clicks);

    // The finger travels from 250 to 100, which moves the content by -150 canvas units. Item then
    // covers -150 to 150, so the release at 100 is still over it: the drag, not the lift position,
    // is what prevents the tap.
    Play("1 down 0 300 250\n2 move 0 300 200\n3 move 0 300 100\n4 up 0 300 100\n", 6);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition.y, -150.0f);
    EXPECT_GT(scroll->normalizedPosition().y, 0.0f);

    // Dragging past the end stays clamped.
    Play("1 down 0 300 100\n2 move 0 300 2500\n3 up 0 300 2500\n", 4);
    // Unclamped, the 2400-unit pull would take the content from -150 to 2250; it stops at 0, the
    // top of the list.
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition.y, 0.0f);

    // Works only because the content is back at 0, where Item covers y 250. The count of 1 also
    // shows that neither drag was taken for a tap.
    Play("1 down 0 300 250\n2 up 0 300 250\n", 3);
    EXPECT_EQ(clicks, 1) << "a still press is a tap";
}

TEST(UILayout, CanvasScalesAnchoredRectsAndLayoutGroupsPlaceChildren) {
    Runtime runtime;
    UISystem ui(nullptr);
    ui.SetScreenSize({2160, 3840});  // twice the reference
    runtime.AddSystem(&ui);
    GameObject* canvas = runtime.scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* bar = runtime.scene().CreateObject("Bar", canvas);
    auto* barRect = bar->AddComponent<RectTransform>();
    // Anchored to the full width of the bottom edge, as y grows downward and 1 is the bottom. The
    // negative width in sizeDelta is taken off the stretched width: 1080 - 40 = 1040, centred by
    // the pivot, so x is 20.
    barRect->anchorMin = {0, 1};
    barRect->anchorMax = {1, 1};
    barRect->pivot = {0.5f, 1};
    barRect->sizeDelta = {-40, 200};
    barRect->anchoredPosition = {0, -20};
    auto* row = bar->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    row->paddingLeft = 5;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = runtime.scene().CreateObject("Item", bar);
        auto* r = o->AddComponent<RectTransform>();
        r->sizeDelta = {100, 50};
        items.push_back(r);
    }
    runtime.scene()
        .CreateObject("Hidden", bar)
        ->AddComponent<RectTransform>()
        ->gameObject()
        ->SetActive(false);
    // Lays out directly instead of running frames, so the test controls how many passes have
    // happened before each check.
    ui.Layout(runtime.scene());

    const Rect& r = barRect->rect();
    EXPECT_FLOAT_EQ(r.x, 20);
    EXPECT_FLOAT_EQ(r.width, 1040);
    // The pivot's y of 1 pins the bar's bottom edge 20 units above the canvas bottom, and its
    // height of 200 goes up from there. The screen values below are the canvas ones doubled.
    EXPECT_FLOAT_EQ(r.y, 1920 - 20 - 200);
    EXPECT_FLOAT_EQ(barRect->screenRect().x, 40);
    EXPECT_FLOAT_EQ(barRect->screenRect().width, 2080);

    ui.Layout(runtime.scene());  // children follow the group's placement
    for (int i = 0; i < 3; ++i) {
        // Bar's left edge, then the padding, then one item width plus spacing per step (100 + 10),
        // which gives 25, 135 and 245.
        EXPECT_FLOAT_EQ(items[static_cast<size_t>(i)]->rect().x, 20 + 5 + 110.0f * static_cast<float>(i))
            << i;
        EXPECT_FLOAT_EQ(items[static_cast<size_t>(i)]->rect().y, r.y);
    }
}

}  // namespace
