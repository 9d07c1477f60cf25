#pragma once
// The root of a UI tree, scaling a reference resolution to the window, and the fading group
// that also decides whether the controls below it take input.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace lark {

class Canvas : public Component {
    LARK_COMPONENT(Canvas)
public:
    // The layout is authored for this size; the canvas scales it to the screen.
    Vec2 referenceResolution{1080, 1920};
    // How the reference size meets a screen of another shape.
    enum class ScreenMatch {
        // Blend width and height by matchWidthOrHeight.
        MatchWidthOrHeight,
        // The whole reference size always fits: the screen's spare length, across or down,
        // widens the canvas there, so nothing laid out for the reference falls off screen.
        Expand,
    };
    ScreenMatch screenMatch = ScreenMatch::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, in between blends them (logarithmically).
    float matchWidthOrHeight = 0.5f;
    // Pixels along the bottom of the screen left to something else (a banner advert): the
    // canvas is laid out and scaled for the screen above them.
    float bottomInset = 0;
    // Canvases draw and take input in increasing order; the highest is on top.
    int sortOrder = 0;

    // Pixels per canvas unit for a screen of this size.
    float ScaleFor(Vec2 screenPixels) const;
    // The canvas rectangle in canvas units for that screen (origin top-left).
    Rect CanvasRectFor(Vec2 screenPixels) const;
    float scaleFactor() const { return scaleFactor_; }

    void Fields(FieldVisitor& v) override;

private:
    friend class UISystem;
    float scaleFactor_ = 1;
};

// Fades everything below it and controls whether it takes input. Nested groups multiply
// their alpha; any group that is not interactable (or does not block raycasts) below which a
// control sits switches that off for the control.
class CanvasGroup : public Component {
    LARK_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // A group that ignores the groups above it.
    bool ignoreParentGroups = false;

    void Fields(FieldVisitor& v) override;
};

}  // namespace lark
