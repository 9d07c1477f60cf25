#pragma once
// Touch camera controller: one finger drags the camera, two fingers pinch to zoom and drag at
// once, and both glide on with momentum after the fingers lift.
//
// Not placed in the game, nor its lock and the follow camera: in a level one finger draws and
// the whole stage stays in view (a drag must never move the camera), and the colouring picture
// is an interface image whose taps fill areas, which no world camera moves.

#include <array>
#include <optional>

#include "engine/render/SceneRenderers.h"

namespace Larkmoor {

class PinchZoom : public lark::Component {
    LARK_COMPONENT(PinchZoom)
public:
    enum class PanPlanes { LocalXZRelative = 0, LocalXYRelative = 1 };
    enum class TouchStates { None = 0, Down = 1, RecentlyUp = 2 };

    static PinchZoom* instance;

    lark::Camera* childCamera = nullptr;
    PanPlanes panPlane = PanPlanes::LocalXYRelative;
    lark::Vec2 panSpeed{1, 2};
    float panDecelRate = 0.85f;
    float minZoom = 12, maxZoom = 30;
    float zoomDecelRate = 0.85f;
    float panLimitsLeft = -3.4028235e38f, panLimitsRight = 3.4028235e38f;
    float panLimitsTop = -3.4028235e38f, panLimitsBottom = 3.4028235e38f;

    TouchStates touchStateOneFinger = TouchStates::None;
    TouchStates touchStateTwoFingers = TouchStates::None;
    std::array<std::optional<lark::Vec2>, 2> oldTouchPositions;
    lark::Vec2 oldTouchVector;
    float oldTouchDistance = 0;
    lark::Vec2 oldTouchMidPos;
    std::array<lark::Vec3, 10> panVels{};
    int panVelsSaved = 0;
    lark::Vec3 avePanVel;
    std::array<float, 10> zoomVels{};
    int zoomVelsSaved = 0;
    float aveZoomVel = 0;
    int inputBlockers = 0;
    bool orthographic = true;

    float CurrentZoom() const;
    void SetCurrentZoom(float zoom);
    void BlockInput() { ++inputBlockers; }
    void UnblockInput() { inputBlockers = inputBlockers > 0 ? inputBlockers - 1 : 0; }
    void SetEnabled(bool on) { lark::Component::SetEnabled(on); }
    void Reset();

    void Fields(lark::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    bool Blocked() const { return inputBlockers > 0; }
    void TwoFingerStep(int touchCount);
    void OneFingerStep(int touchCount);
    void Pan(lark::Vec2 delta);
    void MoveClamped(lark::Vec3 move);
    void StartPanMomentum();
    void PanMomentumStep();
    void StartZoomMomentum();
    void ZoomMomentumStep();
    void ResetPanMomentum();
    void ResetZoomMomentum();
};

// Suspends the controller's touch input while its object is active (an open panel).
class PinchZoomLock : public lark::Component {
    LARK_COMPONENT(PinchZoomLock)
public:
    void OnEnable() override;
    void OnDisable() override;
};

// Follows a target horizontally with smoothing, at a fixed height.
class SmoothCamera : public lark::Component {
    LARK_COMPONENT(SmoothCamera)
public:
    float dampTime = 0.15f;
    lark::Vec3 velocity;
    lark::GameObject* target = nullptr;
    float fixedY = 0;

    void Fields(lark::FieldVisitor& v) override;
    void Update() override;
};

// Critically damped spring towards target (the usual smooth-damp).
lark::Vec3 SmoothDamp(lark::Vec3 current, lark::Vec3 target, lark::Vec3& velocity, float smoothTime,
                      float dt);

}  // namespace Larkmoor
