/*
 * Positions the active children of a group in a row, a column or a grid by writing their anchors,
 * position and size. Arrange first asks PreferredSize for the content size, turns the space left
 * over into a starting offset through childAlignment, then walks the children again to place them.
 * Both walks use the same helper, so they count and visit the same children in the same order.
 * Placing overwrites sizeDelta, which the row and column read as the child's wanted size, so
 * measuring has to come before placing.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace lark {

namespace {

// Inactive children and those without a RectTransform are skipped entirely, so they leave no gap
// and take no share or cell.
template <class F>
void ForEachLaidChild(const RectTransform& self, F&& f) {
    for (auto& child : self.gameObject()->children())
        if (child->activeSelf())
            if (auto* rt = child->GetComponent<RectTransform>()) f(*rt);
}

// Puts a child at a top-left position (relative to the group's rect) with a size, keeping
// its pivot so that scaling it still happens about the authored point.
void Place(RectTransform& child, Vec2 topLeft, Vec2 size) {
    // With both anchors on one point, sizeDelta is the plain size and anchoredPosition locates the
    // pivot. A 100 x 50 child at (10, 20) with a centred pivot gets (60, 45).
    child.anchorMin = child.anchorMax = {0, 0};
    child.anchoredPosition = {topLeft.x + child.pivot.x * size.x, topLeft.y + child.pivot.y * size.y};
    child.sizeDelta = size;
}

}  // namespace

void LayoutGroup::Fields(FieldVisitor& v) {
    v.Field("paddingLeft", paddingLeft);
    v.Field("paddingTop", paddingTop);
    v.Field("paddingRight", paddingRight);
    v.Field("paddingBottom", paddingBottom);
    v.Field("spacing", spacing);
    v.Field("childAlignment", childAlignment);
    v.Field("controlChildWidth", controlChildWidth);
    v.Field("controlChildHeight", controlChildHeight);
    v.Field("fitContent", fitContent);
}

// Widths add up and the tallest child sets the height. Three children 50 wide with spacing 10 and
// 5 of padding on both sides need 180. A group with no children needs just its padding.
Vec2 HorizontalLayoutGroup::PreferredSize(const RectTransform& self, const Rect&) const {
    float w = 0, h = 0;
    int n = 0;
    ForEachLaidChild(self, [&](RectTransform& c) {
        w += c.sizeDelta.x;
        h = std::max(h, c.sizeDelta.y);
        ++n;
    });
    // Without the check, an empty group would subtract one spacing.
    if (n > 1) w += spacing * static_cast<float>(n - 1);
    return {w + paddingLeft + paddingRight, h + paddingTop + paddingBottom};
}

Vec2 HorizontalLayoutGroup::Arrange(RectTransform& self, const Rect& r) {
    Vec2 pref = PreferredSize(self, r);
    float innerW = r.width - paddingLeft - paddingRight;
    float innerH = r.height - paddingTop - paddingBottom;
    float used = pref.x - paddingLeft - paddingRight;
    int n = 0;
    // The count is needed before placing, to split the width: 320 inside the padding, three
    // children and spacing 10 give 100 each.
    ForEachLaidChild(self, [&](RectTransform&) { ++n; });
    // Controlled widths share the row equally.
    float shared = n > 0 ? (innerW - spacing * static_cast<float>(n - 1)) / static_cast<float>(n) : 0.0f;
    // Clamping the free space at zero makes an overfull row start at the left padding and run out
    // on the right. Shared widths already fill the row, so alignment has nothing to move.
    float x =
        controlChildWidth ? paddingLeft : paddingLeft + std::max(0.0f, innerW - used) * childAlignment.x;
    ForEachLaidChild(self, [&](RectTransform& c) {
        float w = controlChildWidth ? shared : c.sizeDelta.x;
        float h = controlChildHeight ? innerH : c.sizeDelta.y;
        // Each child is aligned vertically by its own height, not as part of a block.
        float y = paddingTop + std::max(0.0f, innerH - h) * childAlignment.y;
        Place(c, {x, y}, {w, h});
        x += w + spacing;
    });
    return pref;
}

Vec2 VerticalLayoutGroup::PreferredSize(const RectTransform& self, const Rect&) const {
    float w = 0, h = 0;
    int n = 0;
    ForEachLaidChild(self, [&](RectTransform& c) {
        h += c.sizeDelta.y;
        w = std::max(w, c.sizeDelta.x);
        ++n;
    });
    if (n > 1) h += spacing * static_cast<float>(n - 1);
    return {w + paddingLeft + paddingRight, h + paddingTop + paddingBottom};
}

// Children keep their own heights; only their width can be stretched to the group.
Vec2 VerticalLayoutGroup::Arrange(RectTransform& self, const Rect& r) {
    Vec2 pref = PreferredSize(self, r);
    float innerW = r.width - paddingLeft - paddingRight;
    float innerH = r.height - paddingTop - paddingBottom;
    float used = pref.y - paddingTop - paddingBottom;
    // With 300 inside the padding, 200 used and alignment 0.5, the column starts 50 below the
    // padding.
    float y = paddingTop + std::max(0.0f, innerH - used) * childAlignment.y;
    ForEachLaidChild(self, [&](RectTransform& c) {
        float w = controlChildWidth ? innerW : c.sizeDelta.x;
        float h = c.sizeDelta.y;
        float x = paddingLeft + std::max(0.0f, innerW - w) * childAlignment.x;
        Place(c, {x, y}, {w, h});
        y += h + spacing;
    });
    return pref;
}

// A fixed column count wins over the width. The result is at least 1, which the callers rely on
// when they divide by it.
int GridLayoutGroup::ColumnsFor(float width) const {
    if (columns > 0) return columns;
    float inner = width - paddingLeft - paddingRight;
    // A row has one gap fewer than cells, so one spacing is added before dividing: (320 + 10) /
    // (100 + 10) gives 3 columns. The lower bound on the divisor keeps it above zero.
    int n =
        static_cast<int>(std::floor((inner + cellSpacing.x) / std::max(1e-3f, cellSize.x + cellSpacing.x)));
    return std::max(1, n);
}

Vec2 GridLayoutGroup::PreferredSize(const RectTransform& self, const Rect& r) const {
    int n = 0;
    ForEachLaidChild(self, [&](RectTransform&) { ++n; });
    int cols = ColumnsFor(r.width);
    // A grid with fewer children than columns counts only the columns it fills, so alignment moves
    // the block that is really there.
    int usedCols = std::min(cols, std::max(n, 1));
    // Rounds up, so a part-filled row counts: 7 children in 3 columns need 3 rows.
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    float w = static_cast<float>(usedCols) * cellSize.x +
              static_cast<float>(std::max(usedCols - 1, 0)) * cellSpacing.x;
    float h =
        static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(rows - 1, 0)) * cellSpacing.y;
    return {w + paddingLeft + paddingRight, h + paddingTop + paddingBottom};
}

Vec2 GridLayoutGroup::Arrange(RectTransform& self, const Rect& r) {
    Vec2 pref = PreferredSize(self, r);
    int cols = ColumnsFor(r.width);
    float innerW = r.width - paddingLeft - paddingRight;
    float innerH = r.height - paddingTop - paddingBottom;
    // The grid is aligned as one block, so a short last row stays under the first columns.
    float x0 =
        paddingLeft + std::max(0.0f, innerW - (pref.x - paddingLeft - paddingRight)) * childAlignment.x;
    float y0 = paddingTop + std::max(0.0f, innerH - (pref.y - paddingTop - paddingBottom)) * childAlignment.y;
    int i = 0;
    ForEachLaidChild(self, [&](RectTransform& c) {
        // Child 4 of a three-column grid, counting from 0, goes to column 1 of row 1.
        int col = i % cols, row = i / cols;
        Place(c,
              {x0 + static_cast<float>(col) * (cellSize.x + cellSpacing.x),
               y0 + static_cast<float>(row) * (cellSize.y + cellSpacing.y)},
              cellSize);
        ++i;
    });
    return pref;
}

// The inherited spacing and child-control switches are listed too, but the grid places by
// cellSpacing and cellSize instead.
void GridLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v.Field("cellSize", cellSize);
    v.Field("cellSpacing", cellSpacing);
    v.Field("columns", columns);
}

}  // namespace lark
