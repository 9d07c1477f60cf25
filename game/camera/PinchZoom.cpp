/*
 * Moves a transform by one-finger drags and sizes its camera by two-finger pinches, letting both
 * glide on after release; an input lock and a damped follower sit beside it. Update runs the pinch
 * step, then the drag step, and each has its own state that goes from None to Down, to RecentlyUp
 * while gliding, and back. The two share oldTouchPositions and the saved pan velocities, so a
 * reset made by one step is felt by the other. Drags and glides move the transform through
 * MoveClamped, which keeps it inside the pan limits.
 */
#include "game/camera/PinchZoom.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace Larkmoor {

using lark::Vec2;
using lark::Vec3;

PinchZoom* PinchZoom::instance = nullptr;

namespace {
// Screen pixels with y up, so that drag directions read as in world space.
Vec2 YUp(Vec2 screen) {
    return {screen.x, -screen.y};
}

const char* StateName(PinchZoom::TouchStates s) {
    switch (s) {
        case PinchZoom::TouchStates::None:
            return "None";
        case PinchZoom::TouchStates::Down:
            return "Down";
        case PinchZoom::TouchStates::RecentlyUp:
            return "RecentlyUp";
    }
    return "?";
}
}  // namespace

void PinchZoom::Fields(lark::FieldVisitor& v) {
    v.Ref("childCamera", childCamera);
    v.Field("panPlane", panPlane);
    v.Field("panSpeed", panSpeed);
    v.Field("panDecelRate", panDecelRate);
    v.Field("minZoom", minZoom);
    v.Field("maxZoom", maxZoom);
    v.Field("zoomDecelRate", zoomDecelRate);
    v.Field("panLimitsLeft", panLimitsLeft);
    v.Field("panLimitsRight", panLimitsRight);
    v.Field("panLimitsTop", panLimitsTop);
    v.Field("panLimitsBottom", panLimitsBottom);
}

void PinchZoom::Awake() {
    lark::ClaimSingleInstance(instance, this);
    if (!childCamera) childCamera = gameObject()->GetComponentInChildren<lark::Camera>(true);
    orthographic = true;  // the engine's cameras are orthographic
    ResetPanMomentum();
    ResetZoomMomentum();
}

void PinchZoom::OnDestroy() {
    lark::ReleaseSingleInstance(instance, this);
}

// Without a camera the zoom reads as 0, and setting it does nothing.
float PinchZoom::CurrentZoom() const {
    return childCamera ? childCamera->orthographicSize : 0;
}

void PinchZoom::SetCurrentZoom(float zoom) {
    if (childCamera) childCamera->orthographicSize = zoom;
}

void PinchZoom::Reset() {
    ResetPanMomentum();
    ResetZoomMomentum();
}

void PinchZoom::Update() {
    auto* input = lark::Input::Current();
    if (!input) return;
    int touches = input->touchCount();
    TwoFingerStep(touches);
    OneFingerStep(touches);
}

void PinchZoom::TwoFingerStep(int touchCount) {
    auto* input = lark::Input::Current();
    // A lifted finger, a third finger or a block ends the pinch: the first such frame averages the
    // saved zoom changes, and the following ones glide.
    if (touchCount != 2 || Blocked()) {
        if (touchStateTwoFingers == TouchStates::RecentlyUp)
            ZoomMomentumStep();
        else if (touchStateTwoFingers == TouchStates::Down)
            StartZoomMomentum();
        return;
    }
    Vec2 p0 = YUp(input->touches()[0].position), p1 = YUp(input->touches()[1].position);
    if (touchStateTwoFingers != TouchStates::Down) {
        // Drag velocities from before the pinch would otherwise count towards the next glide.
        panVels.fill({});
        panVelsSaved = 0;
        // Has to precede the lines below, because it clears oldTouchPositions and sets the state
        // to None.
        ResetZoomMomentum();
        touchStateTwoFingers = TouchStates::Down;
        oldTouchPositions = {p0, p1};
        oldTouchVector = p0 - p1;
        oldTouchDistance = oldTouchVector.Length();
        oldTouchMidPos = (p0 + p1) * 0.5f;
        return;
    }
    float d = (p0 - p1).Length();
    // A pan glide that ends or is interrupted during the pinch empties these through
    // ResetPanMomentum; such a frame only records fresh positions.
    if (oldTouchPositions[0] && oldTouchPositions[1]) {
        Vec2 m = (*oldTouchPositions[0] + *oldTouchPositions[1]) * 0.5f;
        Pan(oldTouchMidPos - m);
        oldTouchMidPos = m;
        float before = CurrentZoom();
        // Spreading the fingers shrinks the view: size 5 with the distance going from 100 to 125
        // pixels becomes 4. Fingers on the same spot keep the size, which avoids dividing by zero.
        float after = d > 0 ? std::clamp(before * oldTouchDistance / d, minZoom, maxZoom) : before;
        SetCurrentZoom(after);
        zoomVels[static_cast<size_t>(zoomVelsSaved)] = after - before;
        zoomVelsSaved = (zoomVelsSaved + 1) % 10;
    }
    oldTouchPositions = {p0, p1};
    oldTouchVector = p0 - p1;
    oldTouchDistance = d;
}

void PinchZoom::OneFingerStep(int touchCount) {
    auto* input = lark::Input::Current();
    switch (touchStateOneFinger) {
        case TouchStates::None:
            if (!Blocked() && touchCount == 1 && input->GetPointerDown()) {
                ResetPanMomentum();
                touchStateOneFinger = TouchStates::Down;
            }
            break;
        case TouchStates::Down:
            // A block ends the drag just as a release does, so the camera still glides out.
            if (!input->GetPointer() || Blocked()) {
                StartPanMomentum();
            } else if (touchCount == 1) {
                Vec2 p = YUp(input->pointerPosition());
                // Seeding with the current position makes the first delta zero; without it there
                // would be no start point after a reset.
                if (!oldTouchPositions[0]) oldTouchPositions[0] = p;
                Pan(*oldTouchPositions[0] - p);
                oldTouchPositions[0] = p;
            }
            break;
        case TouchStates::RecentlyUp:
            // A new press catches the gliding camera and starts a fresh drag.
            if (input->GetPointerDown()) {
                ResetPanMomentum();
                touchStateOneFinger = TouchStates::Down;
            } else {
                PanMomentumStep();
            }
            break;
        default:
            throw std::logic_error(std::string("Unhandled One Finger state ") +
                                   StateName(touchStateOneFinger));
    }
}

// Takes old position minus new, so the picture follows the finger: a drag 10 pixels to the right
// gives x = -10 and, with positive panSpeed and no rotation, moves the transform left. Vertical
// drags act along local y in LocalXYRelative, and otherwise directly along world z.
void PinchZoom::Pan(Vec2 delta) {
    // World units per pixel of the orthographic camera: its size over half its pixel height.
    float s = 0;
    if (childCamera)
        s = (childCamera->ScreenToWorldPoint({0, 1}) - childCamera->ScreenToWorldPoint({0, 0})).Length();
    Vec2 d = delta * s;
    lark::Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec3 move;
    if (panPlane == PanPlanes::LocalXYRelative) {
        Vec2 w = t.TransformDirection({d.x * panSpeed.x * scale.x, d.y * panSpeed.y * scale.y});
        move = {w.x, w.y, 0};
    } else {
        Vec2 w = t.TransformDirection({d.x * panSpeed.x * scale.x, 0});
        move = {w.x, w.y, d.y * panSpeed.y * scale.z};
    }
    Vec3 before = t.position();
    MoveClamped(move);
    // Measured after clamping, so pushing against a limit saves no speed in that direction.
    panVels[static_cast<size_t>(panVelsSaved)] = t.position() - before;
    panVelsSaved = (panVelsSaved + 1) % 10;
}

// Limits x and z but leaves y free. std::clamp needs panLimitsLeft <= panLimitsRight and
// panLimitsTop <= panLimitsBottom, so the top limit is the smaller z.
void PinchZoom::MoveClamped(Vec3 move) {
    lark::Transform& t = transform();
    Vec3 p = t.position() + move;
    p.x = std::clamp(p.x, panLimitsLeft, panLimitsRight);
    p.z = std::clamp(p.z, panLimitsTop, panLimitsBottom);
    t.SetPosition(p);
}

void PinchZoom::StartPanMomentum() {
    int k = std::min(10, panVelsSaved);
    avePanVel = {};
    for (int i = 0; i < k; ++i) avePanVel += panVels[static_cast<size_t>(i)];
    // With nothing saved the velocity stays zero, and the first momentum step returns the state to
    // None.
    if (k > 0) avePanVel = avePanVel / static_cast<float>(k);
    touchStateOneFinger = TouchStates::RecentlyUp;
}

// Works per frame, not per second. With panDecelRate 0.5 a velocity of 0.3 moves by 0.15, then by
// 0.075, whose square is below 0.01, so the glide ends there. A rate of 1 or more would not slow
// it down.
void PinchZoom::PanMomentumStep() {
    avePanVel = avePanVel * panDecelRate;
    MoveClamped(avePanVel);
    if (avePanVel.SqrLength() < 0.01f) {
        ResetPanMomentum();
        touchStateOneFinger = TouchStates::None;
    }
}

void PinchZoom::StartZoomMomentum() {
    int k = std::min(10, zoomVelsSaved);
    aveZoomVel = 0;
    for (int i = 0; i < k; ++i) aveZoomVel += zoomVels[static_cast<size_t>(i)];
    if (k > 0) aveZoomVel /= static_cast<float>(k);
    touchStateTwoFingers = TouchStates::RecentlyUp;
}

// The zoom counterpart of PanMomentumStep. Its closing reset also clears oldTouchPositions, so a
// one-finger drag under way seeds itself again.
void PinchZoom::ZoomMomentumStep() {
    aveZoomVel *= zoomDecelRate;
    SetCurrentZoom(std::clamp(CurrentZoom() + aveZoomVel, minZoom, maxZoom));
    if (std::fabs(aveZoomVel) < 0.001f) {
        ResetZoomMomentum();
        touchStateTwoFingers = TouchStates::None;
    }
}

void PinchZoom::ResetPanMomentum() {
    oldTouchPositions = {};
    panVels.fill({});
    panVelsSaved = 0;
    avePanVel = {};
    touchStateOneFinger = TouchStates::None;
}

void PinchZoom::ResetZoomMomentum() {
    zoomVelsSaved = 0;
    aveZoomVel = 0;
    oldTouchPositions = {};
    zoomVels.fill(1);
    touchStateTwoFingers = TouchStates::None;
}

// Input is blocked when this component is enabled and released when it is disabled, through
// whichever PinchZoom is the current instance.
void PinchZoomLock::OnEnable() {
    if (PinchZoom::instance)
        PinchZoom::instance->BlockInput();
    else
        lark::Log::Error("PinchZoomLock became active without a PinchZoom in the scene");
}

void PinchZoomLock::OnDisable() {
    if (PinchZoom::instance) PinchZoom::instance->UnblockInput();
}

void SmoothCamera::Fields(lark::FieldVisitor& v) {
    v.Field("dampTime", dampTime);
    v.Object("target", target);
    v.Field("fixedY", fixedY);
}

void SmoothCamera::Update() {
    if (!target) return;
    lark::Camera* cam = lark::Camera::main();
    auto* rt = lark::Runtime::Current();
    if (!cam || !rt) return;
    Vec3 p = target->transform().position();
    Vec3 desired{p.x, fixedY, 0};
    Vec3 centre = cam->transform().position();
    Vec3 here = transform().position();
    // Shifts this transform by the gap between the main camera's centre and the target's x at
    // fixedY, so it also works when the camera sits offset from this object. The destination keeps
    // this object's own z.
    Vec3 destination = here + Vec3{desired.x - centre.x, desired.y - centre.y, 0};
    transform().SetPosition(SmoothDamp(here, destination, velocity, dampTime, rt->time().deltaTime()));
}

// Critically damped spring: velocity carries over between calls and must belong to one follower.
// The polynomial in e approximates exp(-x). From 10 towards 0 at rest, with smoothTime 0.2 and dt
// 0.02, omega is 10, x is 0.2 and e about 0.819, giving (10 + 2) * 0.819, about 9.83. A dt of 0
// returns the current position.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * e;
    return target + (change + temp) * e;
}

}  // namespace Larkmoor
