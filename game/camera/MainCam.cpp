/*
 * Sets the main camera's orthographic size from the screen's shape and finds the interface camera.
 * Awake records the camera's own size and colour and does a first fit, LateUpdate asks for a fit
 * again each frame, and StageOnScreen works from the last fitted screen. The interface camera
 * search stands apart and keeps its result in a file-level pointer.
 */
#include "game/camera/MainCam.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"

namespace Larkmoor {

MainCam* MainCam::Inst = nullptr;

void MainCam::Fields(lark::FieldVisitor& v) {
    v.Ref("cam", cam);
    v.Field("ipadSize", ipadSize);
    v.Field("stageSize", stageSize);
}

void MainCam::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    if (!cam) cam = GetComponent<lark::Camera>();
    if (!cam) return;
    // Read before FitView overwrites orthographicSize, or wide screens would fall back to an
    // already fitted size.
    authoredSize_ = cam->orthographicSize;
    initColor = cam->backgroundColor;
    FitView(ScreenSize());
}

void MainCam::LateUpdate() {
    // The window can change shape at any time; the view follows before the frame is drawn.
    if (cam) FitView(ScreenSize());
}

lark::Vec2 MainCam::ScreenSize() const {
    if (const lark::UISystem* ui = lark::UISystem::Current()) return ui->ScreenSize();
    // Without an interface, the shape of the last picture the camera drew.
    return {cam->aspect() * 1000, 1000};
}

void MainCam::FitView(lark::Vec2 _screen) {
    // An unchanged screen stops here and leaves orthographicSize alone; a zero side must not reach
    // the division.
    if (_screen.x <= 0 || _screen.y <= 0 || (_screen.x == fittedFor_.x && _screen.y == fittedFor_.y)) return;
    fittedFor_ = _screen;
    const float aspect = _screen.x / _screen.y;
    // Screens narrower than 3:2 (width over height) get the wider tablet view.
    float size = aspect < 1.5f ? ipadSize : authoredSize_;
    // orthographicSize is half the view height. A 16 by 8 stage at 4:3 with ipadSize 4 gives
    // max(4, 4, 6) = 6.
    if (stageSize.x > 0 && stageSize.y > 0)
        size = std::max({size, stageSize.y * 0.5f, stageSize.x * 0.5f / aspect});
    cam->orthographicSize = size;
}

lark::Rect MainCam::StageOnScreen() const {
    const lark::Vec2 screen = fittedFor_;
    if (!cam || stageSize.x <= 0 || stageSize.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return {0, 0, screen.x, screen.y};
    // Size 6 on a 1024 by 768 screen gives 64 pixels per unit, so a 16 by 8 stage yields {0, 128,
    // 1024, 512}.
    const float pixelsPerUnit = screen.y / (2 * cam->orthographicSize);
    const float w = std::min(screen.x, stageSize.x * pixelsPerUnit);
    const float h = std::min(screen.y, stageSize.y * pixelsPerUnit);
    return {(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
}

void MainCam::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

void MainCam::ResetBackGround() {
    if (cam) cam->backgroundColor = initColor;
}

namespace {
lark::Camera* g_uiCamera = nullptr;
}

lark::Camera* CameraExtension::GetUICamera() {
    if (g_uiCamera && !g_uiCamera->destroyed()) return g_uiCamera;
    g_uiCamera = nullptr;
    if (auto* rt = lark::Runtime::Current()) {
        std::vector<lark::Camera*> cams;
        rt->scene().FindComponents(cams, true);
        for (auto* c : cams)
            if (c->gameObject()->CompareTag("UICamera")) {
                g_uiCamera = c;
                return c;
            }
    }
    // A failed search is not cached, so the next call searches and warns again.
    lark::Log::Warning(
        "Camera tagged 'UICamera' does not exist, tag UI Camera correctly. Returning Main Camera instead.");
    return lark::Camera::main();
}

void CameraExtension::ResetCache() {
    g_uiCamera = nullptr;
}

}  // namespace Larkmoor
