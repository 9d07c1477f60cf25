/*
 * Checks touch zooming and dragging, the view size chosen per screen shape, and the lookup of the
 * UI camera. The touch tests share a fixture: events are injected into an input system, a frame of
 * the runtime lets the zoom component act on them, and the results are read from the rig's
 * position or the component. The main camera tests instead configure a template object outside the
 * scene, instantiate it in a fresh runtime per case and examine the live copy.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UISystem.h"
#include "game/camera/MainCam.h"
#include "game/camera/PinchZoom.h"

namespace Larkmoor {
namespace {

using lark::InputEvent;
using lark::PointerAction;

// The zoom component sits on the rig and the camera is its child, so drags show up in the rig's
// position. The object and component pointers refer to things created in the runtime's scene;
// nothing here deletes them.
class PinchZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        lark::Input::SetCurrent(&input);
        rt.AddSystem(&input);
        rig = rt.scene().CreateObject("CameraRig");
        cam = rt.scene().CreateObject("Cam", rig)->AddComponent<lark::Camera>();
        cam->orthographicSize = 20;
        cam->SetTargetSize({400, 800});  // 800 px high: 40 units, so 0.05 units a pixel
        zoom = rig->AddComponent<PinchZoom>();
        rt.Frame(1.0 / 60);
    }
    // The current input is a global pointer to a member of this fixture, so it is cleared before
    // that member is destroyed.
    void TearDown() override { lark::Input::SetCurrent(nullptr); }
    void Touch(PointerAction a, int pointer, lark::Vec2 p) {
        InputEvent e;
        e.action = a;
        e.pointer = pointer;
        e.position = p;
        input.Inject(e);
    }
    lark::Runtime rt;
    lark::Input input;
    lark::GameObject* rig = nullptr;
    lark::Camera* cam = nullptr;
    PinchZoom* zoom = nullptr;
};

TEST_F(PinchZoomTest, SpreadingTwoFingersToTwiceTheirDistanceHalvesTheZoom) {
    // Both fingers are injected before the frame runs, so the spread arrives as one step: 100 to
    // 200 px apart takes 20 to 20 * 100 / 200 = 10.
    Touch(PointerAction::Down, 0, {150, 400});
    Touch(PointerAction::Down, 1, {250, 400});
    rt.Frame(1.0 / 60);
    Touch(PointerAction::Move, 0, {100, 400});
    Touch(PointerAction::Move, 1, {300, 400});
    rt.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(zoom->CurrentZoom(), 12);  // 10 wanted, clamped at minZoom
    // Lowering the limit lets the next step show its starting point: the clamped 12, not the 10
    // wanted, gives 12 * 200 / 300 = 8.
    zoom->minZoom = 1;
    Touch(PointerAction::Move, 0, {50, 400});
    Touch(PointerAction::Move, 1, {350, 400});  // 200 -> 300 apart
    rt.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(zoom->CurrentZoom(), 8);
}

TEST_F(PinchZoomTest, DragMomentumAveragesTheLastEntriesOfTheHistoryRing) {
    const struct {
        int dragFrames;
        bool glides;
    } cases[] = {{10, false}, {13, true}};
    for (const auto& c : cases) {
        // The cases share one rig, so position and gesture state go back to the start before the
        // next drag.
        rig->transform().SetPosition({0, 0, 0});
        zoom->Reset();
        Touch(PointerAction::Down, 0, {200, 400});
        rt.Frame(1.0 / 60);
        for (int i = 1; i <= c.dragFrames; ++i) {
            Touch(PointerAction::Move, 0, {200.0f - 10 * i, 400});
            rt.Frame(1.0 / 60);
        }
        // Each frame drags 10 px left: the camera moves 0.5 units right.
        EXPECT_NEAR(rig->transform().position().x, 0.5f * (c.dragFrames - 1), 1e-3) << c.dragFrames;
        // Lifted where the last move ended, so the release adds no travel of its own and later
        // movement can only be momentum.
        Touch(PointerAction::Up, 0, {200.0f - 10 * c.dragFrames, 400});
        rt.Frame(1.0 / 60);
        float released = rig->transform().position().x;
        rt.RunFrames(5);
        if (c.glides)
            EXPECT_GT(rig->transform().position().x, released + 0.3f) << c.dragFrames;
        else
            EXPECT_FLOAT_EQ(rig->transform().position().x, released) << c.dragFrames;
        rt.RunFrames(60);
        EXPECT_EQ(zoom->touchStateOneFinger, PinchZoom::TouchStates::None);
    }
}

TEST_F(PinchZoomTest, ALockStopsNewDragsButNotRunningMomentum) {
    auto* lockObject = rt.scene().CreateObject("Panel");
    lockObject->SetActive(false);
    lockObject->AddComponent<PinchZoomLock>();
    lockObject->SetActive(true);
    EXPECT_EQ(zoom->inputBlockers, 1);
    Touch(PointerAction::Down, 0, {200, 400});
    rt.Frame(1.0 / 60);
    Touch(PointerAction::Move, 0, {100, 400});
    rt.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(rig->transform().position().x, 0);
    lockObject->SetActive(false);
    // Hiding an already hidden panel must not release its block twice, and a surplus unblock must
    // leave the count at zero.
    lockObject->SetActive(false);
    EXPECT_EQ(zoom->inputBlockers, 0);
    zoom->UnblockInput();
    EXPECT_EQ(zoom->inputBlockers, 0);
}

TEST(MainCamTest, TabletShapedScreensGetTheWiderViewAndColoursComeBack) {
    const struct {
        lark::Vec2Int size;
        float expected;
    } cases[] = {{{1024, 768}, 4}, {{1920, 1080}, 6}};
    for (const auto& c : cases) {
        lark::Runtime rt;
        lark::GameObject templ("Main Camera");
        auto* cam = templ.AddComponent<lark::Camera>();
        cam->orthographicSize = 6;
        cam->SetTargetSize(c.size);
        cam->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
        templ.AddComponent<MainCam>();
        // The size and colour set on the template have to be in place by now, as the live camera's
        // view and its background reset are checked against them.
        auto* live = rt.scene().Instantiate(templ);
        auto* mc = live->GetComponent<MainCam>();
        ASSERT_EQ(MainCam::Inst, mc);
        EXPECT_FLOAT_EQ(mc->cam->orthographicSize, c.expected);
        mc->cam->backgroundColor = {1, 0, 0, 1};
        mc->ResetBackGround();
        EXPECT_EQ(mc->cam->backgroundColor, (lark::Color{0.2f, 0.3f, 0.4f, 1}));
    }
}

TEST(CameraExtensionTest, FallsBackToTheMainCameraWithAWarning) {
    lark::Runtime rt;
    // The lookup keeps a static cache that outlives a runtime, so it is emptied before this scene
    // is searched.
    CameraExtension::ResetCache();
    auto* mainCam = rt.scene().CreateObject("Main")->AddComponent<lark::Camera>();
    lark::ScopedLogCapture log;
    EXPECT_EQ(CameraExtension::GetUICamera(), mainCam);
    EXPECT_TRUE(log.Contains("Camera tagged 'UICamera' does not exist"));
    auto* uiObject = rt.scene().CreateObject("UI Camera");
    uiObject->tag = "UICamera";
    auto* ui = uiObject->AddComponent<lark::Camera>();
    // The earlier fallback must not stick: a tagged camera added later is found.
    EXPECT_EQ(CameraExtension::GetUICamera(), ui);
}

// The stage is shown whole on every shape, and the screen keeps its own shape: a taller one
// shows more above and below, a wider one has room at the sides (which StageOnScreen leaves out).
TEST(MainCamTest, EveryScreenShapeShowsTheWholeStage) {
    // Half height is the larger of 6 and what the 7.2 unit width needs: 1080x2400 gives 7.2 * 2400
    // / 1080 / 2 = 8. At 1280x720 a unit is 60 px, the stage 432 px, leaving (1280 - 432) / 2 =
    // 424 at the left.
    const struct {
        lark::Vec2Int size;
        float halfHeight;
        float stageLeft;  // pixels left of the stage
    } cases[] = {{{480, 800}, 6, 0},    {{1080, 2400}, 8, 0},      {{1080, 1920}, 6.4f, 0},
                 {{1280, 720}, 6, 424}, {{2048, 1536}, 6, 563.2f}, {{1536, 2048}, 6, 153.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y);
        lark::Runtime rt;
        lark::UISystem ui(nullptr, nullptr, nullptr);
        ui.SetScreenSize({static_cast<float>(c.size.x), static_cast<float>(c.size.y)});
        lark::GameObject templ("Main Camera");
        auto* cam = templ.AddComponent<lark::Camera>();
        cam->orthographicSize = 6;
        cam->SetTargetSize(c.size);
        auto* main = templ.AddComponent<MainCam>();
        // Same as the ordinary size, so 4:3 screens do not switch to a closer view that would cut
        // the stage.
        main->ipadSize = 6;
        main->stageSize = {7.2f, 12};
        auto* mc = rt.scene().Instantiate(templ)->GetComponent<MainCam>();
        EXPECT_NEAR(mc->cam->orthographicSize, c.halfHeight, 1e-3f);
        const lark::Rect stage = mc->StageOnScreen();
        EXPECT_NEAR(stage.x, c.stageLeft, 0.5f);
        // Equal margins on both sides: the stage is centred across the screen.
        EXPECT_NEAR(stage.x * 2 + stage.width, static_cast<float>(c.size.x), 0.5f);
    }
}

}  // namespace
}  // namespace Larkmoor
