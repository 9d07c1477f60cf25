#pragma once
// Anchored rectangles for UI objects. Canvas space has its origin at the top-left of the
// canvas with y growing downwards, in the canvas's reference units; anchors and pivots are
// fractions of the parent rectangle with (0,0) at its top-left and (1,1) at its bottom-right.
//
// The rectangle of an object: the anchor box is the part of the parent between anchorMin and
// anchorMax; the size is that box's size plus sizeDelta; the pivot point sits at the
// anchor point (anchorMin..anchorMax at the pivot fraction) moved by anchoredPosition.
// The object's Transform local scale scales it (and its children) about its pivot.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace lark {

class RectTransform : public Component {
    LARK_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Convenience setups.
    // A fixed-size box whose top-left corner sits at `topLeft` in the parent's top-left frame.
    void SetTopLeftRect(Vec2 topLeft, Vec2 size);
    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // A fixed-size box anchored at a point of the parent (fractions), pivot at the same point.
    void SetAnchored(Vec2 anchor, Vec2 offset, Vec2 size);

    // Computes this object's rectangle inside a parent rectangle (same units, unscaled).
    Rect ComputeRect(const Rect& parentRect) const;

    // Results of the last layout pass.
    // Rectangle in canvas units, measured from the canvas's top-left, before any scale.
    const Rect& rect() const { return rect_; }
    // Rectangle on the screen in pixels, after every scale above it.
    const Rect& screenRect() const { return screenRect_; }
    // Pixels per canvas unit at this object (canvas scale times every local scale).
    Vec2 screenScale() const { return screenScale_; }
    bool laidOut() const { return laidOut_; }

    // Extra offset in canvas units added by controls (a pressed button moves down).
    Vec2 visualOffset{0, 0};

    void Fields(FieldVisitor& v) override;

private:
    friend class UISystem;
    friend class ScrollRect;
    Rect rect_;
    Rect screenRect_;
    Vec2 screenScale_{1, 1};
    bool laidOut_ = false;
};

}  // namespace lark
