#pragma once
// Layout groups place their active children in a row, a column or a grid. Children keep
// their sizes unless the group controls them; with fitContent the group's own size along its
// flow follows its children (scroll contents).

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace lark {

class RectTransform;

class LayoutGroup : public Component {
public:
    float paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0;
    float spacing = 0;
    // Where the block of children sits in the free space: (0,0) top-left, (0.5,0.5) centre.
    Vec2 childAlignment{0, 0};
    bool controlChildWidth = false, controlChildHeight = false;  // stretch across the group
    bool fitContent = false;

    // Places the children inside `self` (canvas units). Returns the content size.
    virtual Vec2 Arrange(RectTransform& self, const Rect& selfRect) = 0;
    // The size the children need along both axes, padding included.
    virtual Vec2 PreferredSize(const RectTransform& self, const Rect& selfRect) const = 0;

    void Fields(FieldVisitor& v) override;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
};

class HorizontalLayoutGroup : public LayoutGroup {
    LARK_COMPONENT(HorizontalLayoutGroup)
public:
    Vec2 Arrange(RectTransform& self, const Rect& selfRect) override;
    Vec2 PreferredSize(const RectTransform& self, const Rect& selfRect) const override;
};

class VerticalLayoutGroup : public LayoutGroup {
    LARK_COMPONENT(VerticalLayoutGroup)
public:
    Vec2 Arrange(RectTransform& self, const Rect& selfRect) override;
    Vec2 PreferredSize(const RectTransform& self, const Rect& selfRect) const override;
};

// Fills rows left to right, `columns` cells per row (0: as many as fit the width).
class GridLayoutGroup : public LayoutGroup {
    LARK_COMPONENT(GridLayoutGroup)
public:
    Vec2 cellSize{100, 100};
    Vec2 cellSpacing{0, 0};
    int columns = 0;

    int ColumnsFor(float width) const;
    Vec2 Arrange(RectTransform& self, const Rect& selfRect) override;
    Vec2 PreferredSize(const RectTransform& self, const Rect& selfRect) const override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lark
