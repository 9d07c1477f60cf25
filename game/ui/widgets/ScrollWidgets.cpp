/*
 * Animates scrolling UI in three independent ways: shrinking list items near the edges of a
 * viewport, cycling a strip of children endlessly, and shifting an image's texture rectangle. The
 * first two work in Update and the last in FixedUpdate. Each keeps its working values in `state_`,
 * filled by Collect or Awake, and its update does nothing while the object it needs is absent.
 */
#include "game/ui/widgets/ScrollWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace Larkmoor {

namespace {
// Falls back to a sixtieth of a second when the component has no object or scene to give a time.
float FrameDelta(const lark::Component& _c) {
    const lark::GameObject* o = _c.gameObject();
    return o && o->scene() ? o->scene()->time().deltaTime() : 1.0f / 60.0f;
}
}  // namespace

// --- ScrollShrink ----------------------------------------------------------------------------

lark::RectTransform* ScrollShrinkItem::rect() const {
    return GetComponent<lark::RectTransform>();
}

void ScrollShrinkItem::Fields(lark::FieldVisitor& v) {
    v.Ref("anim", anim);
}

// Looks for the scroll view on this object first, then among its children, and resets each cached
// pointer, to null where nothing is found. Pivots are changed on the scroll axis only.
void ScrollShrink::Collect() {
    State& s = state_;
    s.scroll = GetComponent<lark::ScrollRect>();
    if (!s.scroll) s.scroll = gameObject()->GetComponentInChildren<lark::ScrollRect>();
    s.content = s.scroll ? s.scroll->content : nullptr;
    s.viewport = s.scroll ? s.scroll->GetComponent<lark::RectTransform>() : nullptr;
    const bool horizontal = direction == Directions::Horizontal;
    if (s.content) (horizontal ? s.content->pivot.x : s.content->pivot.y) = horizontal ? 0.0f : 1.0f;
    if (s.viewport) (horizontal ? s.viewport->pivot.x : s.viewport->pivot.y) = 0.5f;
    s.scrollItems.clear();
    s.contentChildren = s.content ? s.content->gameObject()->children().size() : 0;
    if (s.content) s.content->gameObject()->GetComponentsInChildren(s.scrollItems, true);
}

// The nearer edge decides. With a proximity of 200 and limits 0.5 and 1, an item 150 from the edge
// gets 0.75, while one at 60 would get 0.3 and is held at 0.5. A centre beyond the edge counts as
// distance 0. A proximity of zero or less turns shrinking off, leaving a share of 1 before the
// limits apply.
float ScrollShrink::ScaleFor(float _proxToLeft, float _proxToRight) const {
    const float near = std::min(_proxToLeft, _proxToRight);
    const float share =
        edgeShrinkProximity > 0 ? std::clamp(near, 0.0f, edgeShrinkProximity) / edgeShrinkProximity : 1.0f;
    return std::clamp(share, minScale, maxScale);
}

void ScrollShrink::Update() {
    State& s = state_;
    if (!s.viewport) return;
    // A changed number of direct children triggers a new search, before the cached item pointers
    // are used below.
    if (s.content && s.content->gameObject()->children().size() != s.contentChildren) Collect();
    const bool horizontal = direction == Directions::Horizontal;
    // Canvas-unit rectangles of the last layout: the content's offset is already in them.
    const lark::Rect view = s.viewport->rect();
    for (ScrollShrinkItem* item : s.scrollItems) {
        lark::RectTransform* r = item ? item->rect() : nullptr;
        // An item without a finished layout has no usable rectangle yet, so it keeps its scale for
        // now.
        if (!r || !r->laidOut()) continue;
        const lark::Vec2 c = r->rect().center();
        s.proxToLeft = horizontal ? c.x - view.x : c.y - view.y;
        s.proxToRight = horizontal ? view.xMax() - c.x : view.yMax() - c.y;
        s.scale = ScaleFor(s.proxToLeft, s.proxToRight);
        item->transform().SetLocalScale({s.scale, s.scale, s.scale});
    }
    if (leftArrowAnim) leftArrowAnim->SetTrigger("Off");
    if (rightArrowAnim) rightArrowAnim->SetTrigger("Off");
}

void ScrollShrink::Fields(lark::FieldVisitor& v) {
    v.Field("direction", direction);
    v.Ref("leftArrowAnim", leftArrowAnim);
    v.Ref("rightArrowAnim", rightArrowAnim);
    v.Field("edgeShrinkProximity", edgeShrinkProximity);
    v.Field("minScale", minScale);
    v.Field("maxScale", maxScale);
}

// --- ItemScroller ----------------------------------------------------------------------------

void ItemScroller::Awake() {
    if (!layoutGroup) layoutGroup = GetComponent<lark::HorizontalLayoutGroup>();
    state_.rt = layoutGroup ? layoutGroup->GetComponent<lark::RectTransform>() : nullptr;
}

// Moves the strip left until it has passed `scrollDepth`, then puts the first child last and
// shifts the strip back by the same distance. The swap is invisible only if `scrollDepth` equals
// one item's width plus the spacing. Adding the distance instead of resetting to 0 keeps the
// overshoot: at depth 100, -102 becomes -2. At most one child moves per frame.
void ItemScroller::Update() {
    lark::RectTransform* rt = state_.rt;
    if (!rt || scrollDepth <= 0) return;
    rt->anchoredPosition.x -= speed * FrameDelta(*this);
    if (rt->anchoredPosition.x >= -scrollDepth) return;
    lark::Transform& strip = rt->transform();
    if (strip.childCount() > 0) strip.GetChild(0)->SetSiblingIndex(strip.childCount() - 1);
    rt->anchoredPosition.x += scrollDepth;
}

void ItemScroller::Fields(lark::FieldVisitor& v) {
    v.Ref("layoutGroup", layoutGroup);
    v.Field("speed", speed);
    v.Field("scrollDepth", scrollDepth);
}

// --- UIScrollingUV ---------------------------------------------------------------------------

void UIScrollingUV::Awake() {
    if (!targetImage) {
        lark::Log::Error("UIScrollingUV on '" + gameObject()->FullName() + "' has no Target Image set!");
        SetEnabled(false);
        return;
    }
    state_.newUVRect = targetImage->uvRect;
}

void UIScrollingUV::FixedUpdate() {
    if (!targetImage) return;
    const lark::GameObject* o = gameObject();
    // Auto scrolling overwrites `scrollValue` with the rate per second times the step length;
    // without it, `scrollValue` is applied as it stands on every fixed step.
    if (autoScroll)
        scrollValue = scrollRate * (o->scene() ? o->scene()->time().fixedDeltaTime() : 1.0f / 60.0f);
    lark::Rect& r = state_.newUVRect;
    r.x += scrollValue.x;
    r.y += scrollValue.y;
    // Drops whole turns so the offset never grows and loses precision. The sign stays: 1.25
    // becomes 0.25 and -1.25 becomes -0.25, the same place on a repeating texture.
    r.x -= std::trunc(r.x);
    r.y -= std::trunc(r.y);
    targetImage->uvRect = r;
}

void UIScrollingUV::Fields(lark::FieldVisitor& v) {
    v.Ref("targetImage", targetImage);
    v.Field("autoScroll", autoScroll);
    v.Field("scrollRate", scrollRate);
    v.Field("scrollValue", scrollValue);
}

}  // namespace Larkmoor
