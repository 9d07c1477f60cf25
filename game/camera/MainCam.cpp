#include "game/camera/MainCam.h"

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace Larkmoor {

MainCam* MainCam::Inst = nullptr;

void MainCam::Fields(lark::FieldVisitor& v) {
    v.Ref("cam", cam);
    v.Field("ipadSize", ipadSize);
}

void MainCam::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    if (!cam) cam = GetComponent<lark::Camera>();
    if (!cam) return;
    // Screens narrower than 3:2 (width over height) get the wider tablet view.
    if (cam->aspect() < 1.5f) cam->orthographicSize = ipadSize;
    initColor = cam->backgroundColor;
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
    lark::Log::Warning(
        "Camera tagged 'UICamera' does not exist, tag UI Camera correctly. Returning Main Camera instead.");
    return lark::Camera::main();
}

void CameraExtension::ResetCache() {
    g_uiCamera = nullptr;
}

}  // namespace Larkmoor
