#pragma once
// The main camera's component: a tablet-shaped screen gets a wider view, and other parts can
// change the background colour and put it back.

#include "engine/render/SceneRenderers.h"

namespace Larkmoor {

class MainCam : public lark::Component {
    LARK_COMPONENT(MainCam)
public:
    static MainCam* Inst;

    lark::Camera* cam = nullptr;
    float ipadSize = 4;
    lark::Color initColor;

    void ResetBackGround();

    void Fields(lark::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
};

namespace CameraExtension {
// The interface camera (tagged "UICamera"), found once and cached; the main camera when none.
lark::Camera* GetUICamera();
// Forgets the cached camera (a new scene).
void ResetCache();
}  // namespace CameraExtension

}  // namespace Larkmoor
