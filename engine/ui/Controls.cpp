/*
 * Turns pointer events into button clicks, slider values and scroll motion. Press state lives in
 * the Selectable base, and both clicks and slider moves check IsInteractable first, so a disabled
 * control or a group above can block them. A slider maps the pointer to a value, then moves its
 * rects and tells listeners. A scroll view follows the pointer between OnBeginDrag and OnEndDrag,
 * collecting a velocity that Step uses each frame afterwards. Its moves all go through
 * MoveContent, which keeps the content's rects current for the bounds checks that follow.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace lark {

// Current() can be null, as when a handler outlives the UI system, so it is tested first.
PointerHandler::~PointerHandler() {
    if (UISystem* ui = UISystem::Current()) ui->Forget(this);
}

// Disabled wins over Pressed, so a control switched off while held looks disabled at once.
SelectionState Selectable::state() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    return state_.pressed ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::Fields(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Ref("targetGraphic", targetGraphic);
    v.Field("normalTint", normalTint);
    v.Field("pressedTint", pressedTint);
    v.Field("disabledTint", disabledTint);
    v.Field("pressedOffset", pressedOffset);
    v.Field("pressedScale", pressedScale);
}

void UIButton::Click() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    // Counted before any callback runs, so a callback that reads clickCount() sees this click
    // included.
    ++state_.clickCount;
    onClick.Invoke();
    // Copied: a callback may add or remove listeners, or destroy the button's panel later.
    auto callbacks = state_.callbacks;
    for (auto& cb : callbacks)
        if (cb) cb();
}

void UIButton::OnPointerClick(const PointerEventData&) {
    Click();
}

void UIButton::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Event("onClick", onClick);
}

// Also works when minValue is above maxValue: with 10 and 0, a value of 2.5 gives -7.5 / -10 =
// 0.75. An empty range reads 0 instead of dividing by zero.
float UISlider::normalizedValue() const {
    float range = maxValue - minValue;
    return range != 0 ? Clamp01((value_ - minValue) / range) : 0.0f;
}

void UISlider::SetValueWithoutNotify(float v) {
    // std::clamp needs its bounds in order, so a reversed range is sorted first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    value_ = v;
    UpdateVisuals();
}

void UISlider::SetValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping and rounding: with wholeNumbers, dragging from 7.1 to 7.4 stays at 7
    // and calls nobody.
    if (value_ != before) {
        auto callbacks = state_.callbacks;
        for (auto& cb : callbacks)
            if (cb) cb(value_);
    }
}

void UISlider::UpdateVisuals() {
    float n = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {n, 1};
        fillRect->sizeDelta = {0, 0};
        fillRect->anchoredPosition = {0, 0};
    }
    if (handleRect) {
        handleRect->anchorMin = {n, 0};
        handleRect->anchorMax = {n, 1};
        handleRect->anchoredPosition = {0, 0};
        handleRect->sizeDelta.y = 0;
    }
}

void UISlider::SetFromPointer(Vec2 screen) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    // A rect without width would make the division below meaningless.
    if (!rt || rt->screenRect().width <= 0) return;
    const Rect& r = rt->screenRect();
    // Both sides are in screen pixels: a pointer at 150 on a rect starting at 100 and 200 wide
    // gives 0.25.
    float n = Clamp01((screen.x - r.x) / r.width);
    SetValue(Lerp(minValue, maxValue, n));
}

void UISlider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void UISlider::OnDrag(const PointerEventData& e) {
    SetFromPointer(e.position);
}

void UISlider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("wholeNumbers", wholeNumbers);
    v.Field("value", value_);
    v.Ref("fillRect", fillRect);
    v.Ref("handleRect", handleRect);
}

const RectTransform* ScrollRect::View() const {
    return GetComponent<RectTransform>();
}

Vec2 ScrollRect::ScrollRange() const {
    const RectTransform* view = View();
    if (!view || !content) return {0, 0};
    return {std::max(0.0f, content->rect().width - view->rect().width),
            std::max(0.0f, content->rect().height - view->rect().height)};
}

// The result is signed, so its negative is the move that brings the content back. With a view of
// 100 at 0 and content of 300, the start may lie from -200 to 0: a start of 30 gives 30, and -250
// gives -50. `extra` tests a move before it is made.
Vec2 ScrollRect::OutOfBounds(Vec2 extra) const {
    const RectTransform* view = View();
    if (!view || !content) return {0, 0};
    const Rect& v = view->rect();
    Rect c = content->rect();
    c.x += extra.x;
    c.y += extra.y;
    Vec2 out{0, 0};
    // Content smaller than the view rests at the top-left.
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        float lo = vMin + std::min(0.0f, vSize - cSize);  // lowest allowed content start
        float hi = vMin;
        if (cMin > hi) return cMin - hi;
        if (cMin < lo) return cMin - lo;
        return 0.0f;
    };
    if (horizontal) out.x = axis(c.x, c.width, v.x, v.width);
    if (vertical) out.y = axis(c.y, c.height, v.y, v.height);
    return out;
}

Vec2 ScrollRect::normalizedPosition() const {
    const RectTransform* view = View();
    if (!view || !content) return {0, 0};
    Vec2 range = ScrollRange();
    // Content moves towards negative coordinates as it scrolls, hence view minus content: 125
    // units up out of a range of 500 reads 0.25.
    Vec2 scrolled{view->rect().x - content->rect().x, view->rect().y - content->rect().y};
    return {range.x > 0 ? Clamp01(scrolled.x / range.x) : 0.0f,
            range.y > 0 ? Clamp01(scrolled.y / range.y) : 0.0f};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    const RectTransform* view = View();
    if (!view || !content) return;
    Vec2 range = ScrollRange();
    Vec2 target{view->rect().x - Clamp01(p.x) * range.x, view->rect().y - Clamp01(p.y) * range.y};
    Vec2 delta{horizontal ? target.x - content->rect().x : 0, vertical ? target.y - content->rect().y : 0};
    MoveContent(delta);
    // Otherwise leftover inertia would carry the content away from the position just set.
    state_.velocity = {0, 0};
}

void ScrollRect::MoveContent(Vec2 delta) {
    if (!content || (delta.x == 0 && delta.y == 0)) return;
    content->anchoredPosition += delta;
    // The computed rects are shifted along with the anchored position, so OutOfBounds and
    // normalizedPosition are right within the same frame. The screen rect is in pixels, so its
    // share is scaled.
    content->rect_.x += delta.x;
    content->rect_.y += delta.y;
    Vec2 s = content->screenScale();
    content->screenRect_.x += delta.x * s.x;
    content->screenRect_.y += delta.y * s.y;
    Notify();
}

void ScrollRect::Notify() {
    if (state_.callbacks.empty()) return;
    Vec2 p = normalizedPosition();
    for (auto& cb : state_.callbacks)
        if (cb) cb(p);
}

void ScrollRect::NotifyDrag(bool begin) {
    // Copied so that a listener may remove itself while being called.
    auto listeners = state_.dragListeners;
    for (auto& l : listeners)
        if (l.callback) l.callback(begin);
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    state_.dragging = true;
    state_.velocity = {0, 0};
    state_.lastDragPosition = e.position;
    NotifyDrag(true);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!state_.dragging || !content) return;
    Vec2 s = content->screenScale();
    // Pixels become canvas units; the floor avoids dividing by a zero scale.
    Vec2 d{(e.position.x - state_.lastDragPosition.x) / std::max(s.x, 1e-6f),
           (e.position.y - state_.lastDragPosition.y) / std::max(s.y, 1e-6f)};
    state_.lastDragPosition = e.position;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    if (movementType == ScrollMovement::Elastic) {
        // Past the end the content follows the finger at half the speed.
        Vec2 out = OutOfBounds(d);
        if (out.x != 0) d.x *= 0.5f;
        if (out.y != 0) d.y *= 0.5f;
    }
    MoveContent(d);
    if (movementType == ScrollMovement::Clamped) MoveContent(OutOfBounds() * -1.0f);
    if (e.deltaTime > 0) {
        Vec2 v = d / e.deltaTime;
        // Averaging with the previous velocity smooths out uneven pointer events before release.
        state_.velocity = Vec2::Lerp(state_.velocity, v, 0.5f);
    }
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    // Cleared before listeners run, so they see dragging() as false; Step takes over from here.
    state_.dragging = false;
    if (!inertia) state_.velocity = {0, 0};
    NotifyDrag(false);
}

void ScrollRect::Step(float dt) {
    if (!content || state_.dragging || dt <= 0) return;
    Vec2 out = OutOfBounds();
    Vec2 delta{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float& vel = axis == 0 ? state_.velocity.x : state_.velocity.y;
        float o = axis == 0 ? out.x : out.y;
        float& d = axis == 0 ? delta.x : delta.y;
        if (movementType == ScrollMovement::Elastic && o != 0) {
            // Spring back: most of the way within `elasticity` seconds.
            float k = 1 - std::exp(-dt * 3.0f / std::max(elasticity, 1e-3f));
            d = -o * k;
            if (std::fabs(o + d) < 0.5f) d = -o;
            vel = 0;
        } else if (inertia) {
            // decelerationRate is the share left after a full second, so the power of dt gives the
            // same slowdown at any frame rate. Below 1 unit per second the motion stops.
            vel *= std::pow(decelerationRate, dt);
            if (std::fabs(vel) < 1) vel = 0;
            d = vel * dt;
        } else {
            vel = 0;
        }
    }
    MoveContent(delta);
    if (movementType == ScrollMovement::Clamped) {
        // The velocity is dropped on an axis that hit its end, or it would push against the edge
        // again next frame.
        Vec2 o = OutOfBounds();
        if (o.x != 0) state_.velocity.x = 0;
        if (o.y != 0) state_.velocity.y = 0;
        MoveContent(o * -1.0f);
    }
}

void ScrollRect::LateUpdate() {
    if (!gameObject() || !gameObject()->scene()) return;
    // Unscaled time keeps lists moving while the game's time is slowed or paused.
    Step(gameObject()->scene()->time().unscaledDeltaTime());
}

void ScrollRect::Fields(FieldVisitor& v) {
    v.Ref("content", content);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("movementType", movementType);
    v.Field("elasticity", elasticity);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
    v.Field("clipContent", clipContent);
}

}  // namespace lark
