/*
 * Flies a pooled icon along a quadratic Bezier curve, and converts the centre of one rectangle
 * into the frame of another. FlyIcon takes a copy from the pool, moves it with a timer routine
 * started on the copy itself, then passes it to the callback and recycles it. Because the routine
 * belongs to the icon, recycling the icon early stops both the motion and the landing.
 */
#include "game/foundation/IconFlight.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {

lark::Vec2 CentreIn(const lark::GameObject* _object, const lark::GameObject* _frame) {
    auto* rt = _object ? _object->GetComponent<lark::RectTransform>() : nullptr;
    auto* frame = _frame ? _frame->GetComponent<lark::RectTransform>() : nullptr;
    if (!rt) return {0, 0};
    lark::Vec2 c = rt->rect().center();
    // A centre of (300, 200) in a frame whose corner is at (100, 50) becomes (200, 150). Without a
    // frame the centre is returned unshifted.
    if (frame) c = c - lark::Vec2{frame->rect().x, frame->rect().y};
    return c;
}

lark::Vec2 ScreenCentreIn(const lark::GameObject* _object, const lark::GameObject* _frame) {
    auto* rt = _object ? _object->GetComponent<lark::RectTransform>() : nullptr;
    auto* frame = _frame ? _frame->GetComponent<lark::RectTransform>() : nullptr;
    // Screen rectangles mean something only after layout, so until both objects are laid out the
    // unscaled calculation stands in.
    if (!rt || !frame || !rt->laidOut() || !frame->laidOut()) return CentreIn(_object, _frame);
    const lark::Vec2 c = rt->screenRect().center();
    const lark::Vec2 scale = frame->screenScale();
    // Dividing by the frame's scale turns screen distance into its units: a centre at x 500, a
    // frame edge at 100 and a scale of 2 give 200.
    return {(c.x - frame->screenRect().x) / scale.x, (c.y - frame->screenRect().y) / scale.y};
}

PooledObject* FlyIcon(const IconFlight& _f, std::function<void(PooledObject*)> _onArrive) {
    PooledObject* icon = _f.icon && _f.layer ? Pooling::Spawn(_f.icon, _f.layer) : nullptr;
    if (!icon) {
        if (_onArrive) _onArrive(nullptr);
        return nullptr;
    }
    icon->gameObject()->SetActive(true);
    auto* rt = icon->GetComponent<lark::RectTransform>();
    const lark::Vec2 target = _f.target;
    // Drawn once per flight, so the curve keeps its shape from frame to frame.
    const lark::Vec2 detour = _f.strayAxis * lark::Random::Global().Range(_f.minStray, _f.maxStray);
    if (rt) rt->anchoredPosition = _f.origin;
    icon->StartRoutine(EdUtils::TimerLoop(
        _f.duration,
        [rt, origin = _f.origin, moving = _f.movingOrigin, detour, target](float t) {
            if (!rt) return;
            const lark::Vec2 from = moving ? moving() : origin;
            const lark::Vec2 stray = from + detour;
            // Nested interpolation bends the path towards the stray point without touching it.
            // From (0, 0) with a detour of (4, 0) and a target of (0, 8), t = 0.5 gives the
            // midpoint of (2, 0) and (2, 4), which is (2, 2).
            rt->anchoredPosition =
                lark::Vec2::Lerp(lark::Vec2::Lerp(from, stray, t), lark::Vec2::Lerp(stray, target, t), t);
        },
        [icon, arrive = std::move(_onArrive)] {
            // The callback must not recycle the icon itself, or the call after it would find the
            // icon unused and log an error.
            if (arrive) arrive(icon);
            icon->Recycle();
        }));
    return icon;
}

}  // namespace Larkmoor
