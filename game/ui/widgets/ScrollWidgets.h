#pragma once
// Scroll-view widgets that act on their own: a list whose items shrink towards the edges of
// its view, an endless strip that keeps moving left, and a texture that keeps scrolling.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace lark {
class Animator;
class HorizontalLayoutGroup;
class RectTransform;
class ScrollRect;
class UIRawImage;
}  // namespace lark

namespace Larkmoor {

// An item of a ScrollShrink list.
class ScrollShrinkItem : public lark::Component {
    LARK_COMPONENT(ScrollShrinkItem)
public:
    lark::Animator* anim = nullptr;
    lark::RectTransform* rect() const;
    void Fields(lark::FieldVisitor& v) override;
};

// Items of a scroll view shrink as they come within edgeShrinkProximity of either edge of
// the view: full size further in, minScale at the edge and beyond.
class ScrollShrink : public lark::Component {
    LARK_COMPONENT(ScrollShrink)
public:
    enum class Directions { Horizontal = 0, Vertical = 1 };

    Directions direction = Directions::Horizontal;
    lark::Animator* leftArrowAnim = nullptr;
    lark::Animator* rightArrowAnim = nullptr;
    float edgeShrinkProximity = 100;
    float minScale = 0;
    float maxScale = 1;

    // The scale an item gets at these distances from the two edges.
    float ScaleFor(float _proxToLeft, float _proxToRight) const;
    const std::vector<ScrollShrinkItem*>& scrollItems() const { return state_.scrollItems; }
    // Finds the view, its content and items again (items added later join this way).
    void Collect();

    void Awake() override { Collect(); }
    void OnEnable() override { Collect(); }
    void Update() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        lark::ScrollRect* scroll = nullptr;
        lark::RectTransform* content = nullptr;
        lark::RectTransform* viewport = nullptr;
        std::vector<ScrollShrinkItem*> scrollItems;
        size_t contentChildren = 0;  // items spawned later are collected when this changes
        float scale = 1, proxToLeft = 0, proxToRight = 0;
    };
    lark::RunState<State> state_;
};

// An endless strip: the layout moves left at `speed`; each time it has gone `scrollDepth`,
// its first child moves to the end and the strip steps back.
class ItemScroller : public lark::Component {
    LARK_COMPONENT(ItemScroller)
public:
    lark::HorizontalLayoutGroup* layoutGroup = nullptr;
    float speed = 0;
    float scrollDepth = 100;

    void Awake() override;
    void Update() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        lark::RectTransform* rt = nullptr;
    };
    lark::RunState<State> state_;
};

// Scrolls a raw image's texture rectangle by scrollRate per second of physics time, wrapping
// so the rectangle's corner stays within one tile.
class UIScrollingUV : public lark::Component {
    LARK_COMPONENT(UIScrollingUV)
public:
    lark::UIRawImage* targetImage = nullptr;
    bool autoScroll = true;
    lark::Vec2 scrollRate{0, 0};
    lark::Vec2 scrollValue{0, 0};

    void Awake() override;
    void FixedUpdate() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    struct State {
        lark::Rect newUVRect{0, 0, 1, 1};
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
