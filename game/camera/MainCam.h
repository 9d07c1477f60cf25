#pragma once
// The main camera's component: a tablet-shaped screen gets a wider view, every screen shows the
// whole stage, and other parts can change the background colour and put it back.

#include "engine/render/SceneRenderers.h"

namespace Larkmoor {

class MainCam : public lark::Component {
    LARK_COMPONENT(MainCam)
public:
    static MainCam* Inst;

    lark::Camera* cam = nullptr;
    float ipadSize = 4;
    lark::Color initColor;
    // The play area (world units, centred on the camera) that every screen shape shows whole:
    // a screen narrower than it shows more above and below, a wider one more at the sides.
    // Zero: no such area.
    lark::Vec2 stageSize{};

    void ResetBackGround();
    // The stage's rectangle on the screen, in pixels (top-left origin); the whole screen when
    // there is no stage.
    lark::Rect StageOnScreen() const;

    void Fields(lark::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    lark::Vec2 ScreenSize() const;
    void FitView(lark::Vec2 _screen);
    float authoredSize_ = 0;
    lark::Vec2 fittedFor_{};
};

namespace CameraExtension {
// The interface camera (tagged "UICamera"), found once and cached; the main camera when none.
lark::Camera* GetUICamera();
// Forgets the cached camera (a new scene).
void ResetCache();
}  // namespace CameraExtension

}  // namespace Larkmoor
