/*
 * Turns anchors, pivot, offset and size into rectangles, and a screen size into a canvas scale.
 * The setup methods just write fields; ComputeRect reads them later against whatever parent
 * rectangle it is given. CanvasRectFor divides the screen by ScaleFor, which gives the layout its
 * root rectangle in reference units.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace lark {

void RectTransform::SetTopLeftRect(Vec2 topLeft, Vec2 size) {
    anchorMin = anchorMax = {0, 0};
    pivot = {0, 0};
    anchoredPosition = topLeft;
    sizeDelta = size;
}

// In a parent 200 wide, left 10 and right 30 give a sizeDelta of -40 and an offset of -10: the
// width is 160, centred on 90, so the box spans 10 to 170.
void RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(top + bottom)};
    anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

void RectTransform::SetAnchored(Vec2 anchor, Vec2 offset, Vec2 size) {
    anchorMin = anchorMax = anchor;
    pivot = anchor;
    anchoredPosition = offset;
    sizeDelta = size;
}

Rect RectTransform::ComputeRect(const Rect& parent) const {
    Vec2 aMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vec2 aMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vec2 size = (aMax - aMin) + sizeDelta;
    Vec2 anchorPoint{Lerp(aMin.x, aMax.x, pivot.x), Lerp(aMin.y, aMax.y, pivot.y)};
    Vec2 pivotPos = anchorPoint + anchoredPosition;
    return {pivotPos.x - pivot.x * size.x, pivotPos.y - pivot.y * size.y, size.x, size.y};
}

void RectTransform::Fields(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

float Canvas::ScaleFor(Vec2 screen) const {
    // A size that is not positive falls back to 1, which keeps the logarithms below and the
    // division in CanvasRectFor defined.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    if (screenMatch == ScreenMatch::Expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blending logarithms balances ratios: twice the width and half the height give 1 and -1, so a
    // match of 0.5 yields a scale of 1, where a plain average would give 1.25.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

Rect Canvas::CanvasRectFor(Vec2 screen) const {
    float s = ScaleFor(screen);
    return {0, 0, screen.x / s, screen.y / s};
}

void Canvas::Fields(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("screenMatch", screenMatch);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("sortOrder", sortOrder);
}

void CanvasGroup::Fields(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace lark
