#include "engine/ui/LayoutCheck.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace lark {

namespace {

// Pixels of rounding a rectangle may be off by before it counts.
constexpr float kSlack = 2;
constexpr float kVisibleAlpha = 0.01f;

Rect Clipped(const Rect& r, const std::optional<Rect>& clip) {
    if (!clip) return r;
    const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
    const float x1 = std::min(r.xMax(), clip->xMax()), y1 = std::min(r.yMax(), clip->yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Within(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

// An item of a scroll view may be scrolled off the screen.
bool InScrollView(const GameObject* o) {
    for (; o; o = o->parent())
        if (auto* scroll = o->GetComponent<ScrollRect>(); scroll && scroll->enabled()) return true;
    return false;
}

bool IsAncestor(const GameObject* ancestor, const GameObject* o) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

std::string Describe(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

// The middle of a line box, where the letters are: the box of a face with tall marks (Thai)
// reaches far above and below what is written.
Rect Letters(const Rect& r) {
    return {r.x, r.y + r.height * 0.2f, r.width, r.height * 0.6f};
}

Rect Grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

struct Control {
    Selectable* selectable;
    Rect rect;
};

struct Label {
    UIText* text;
    Rect box;
    Rect drawn;
    std::optional<Rect> clip;
};

}  // namespace

std::vector<LayoutProblem> CheckLayout(UISystem& ui, Scene& scene, FontLibrary& fonts, float reserved) {
    ui.Layout(scene);
    const Vec2 size = ui.ScreenSize();
    const Rect screen{0, 0, size.x, std::max(0.0f, size.y - reserved)};
    // Text needs a little air between it and an icon or button to read as separate.
    const float air = 0.008f * std::min(size.x, size.y);
    std::vector<LayoutProblem> problems;
    auto report = [&](const GameObject* o, const std::string& what, const std::string& problem) {
        problems.push_back({o->FullName() + what, problem});
    };

    // What lies under a full-screen graphic that takes every tap (a popup's shade, a screen's
    // own backdrop) is out of the player's reach: only what is drawn from there on counts.
    const std::vector<UISystem::LaidOut>& nodes = ui.laidOut();
    size_t first = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UISystem::LaidOut& n = nodes[i];
        if (n.alpha > kVisibleAlpha && n.blocks && n.graphic->raycastTarget &&
            Within({0, 0, size.x, size.y - reserved}, n.screenRect) && !n.clip)
            first = i;
    }

    std::vector<const UISystem::LaidOut*> visible;
    std::vector<Control> controls;
    std::vector<Label> labels;
    for (size_t i = first; i < nodes.size(); ++i) {
        const UISystem::LaidOut& n = nodes[i];
        if (n.alpha <= kVisibleAlpha || n.graphic->EffectiveColor().a <= kVisibleAlpha) {
            // An invisible hit area still counts as a control when it takes taps.
            auto* s = n.graphic->GetComponent<Selectable>();
            if (!(s && n.alpha > kVisibleAlpha && n.blocks && n.graphic->raycastTarget)) continue;
        }
        visible.push_back(&n);
        if (auto* s = n.graphic->GetComponent<Selectable>(); s && s->enabled()) {
            const bool known = std::any_of(controls.begin(), controls.end(),
                                           [s](const Control& c) { return c.selectable == s; });
            if (!known) controls.push_back({s, Clipped(n.screenRect, n.clip)});
        }
        if (auto* t = dynamic_cast<UIText*>(n.graphic); t && !t->text.empty()) {
            auto* rt = t->GetComponent<RectTransform>();
            const Rect drawn = t->Measure(fonts, n.screenRect, rt ? rt->screenScale() : Vec2{1, 1});
            if (drawn.width > 0 && drawn.height > 0) labels.push_back({t, n.screenRect, drawn, n.clip});
        }
    }

    for (const Control& c : controls)
        if (c.rect.width > 0 && c.rect.height > 0 && !Within(c.rect, screen) &&
            !InScrollView(c.selectable->gameObject()))
            report(c.selectable->gameObject(), "", "lies off the screen at " + Describe(c.rect));
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!controls[i].selectable->IsInteractable()) continue;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (!controls[j].selectable->IsInteractable()) continue;
            const Rect& a = controls[i].rect;
            const Rect& b = controls[j].rect;
            if (Overlap(a, b) && !Within(a, b) && !Within(b, a))
                report(controls[i].selectable->gameObject(), "",
                       "overlaps " + controls[j].selectable->gameObject()->FullName() + " at " + Describe(a) +
                           " and " + Describe(b));
        }
    }

    for (const Label& l : labels) {
        const std::string what = " '" + l.text->text + "'";
        const GameObject* o = l.text->gameObject();
        if (!Within(l.drawn, l.box))
            report(o, what, "text " + Describe(l.drawn) + " spills out of its box " + Describe(l.box));
        else if (!l.clip && !InScrollView(o) && !Within(l.drawn, screen))
            report(o, what, "text lies off the screen at " + Describe(l.drawn));
        // Over an icon of its own control: a graphic of the control that is not behind the
        // label (neither one of its parents nor a card covering its whole box).
        // Over a control it is not part of (a title under a close button).
        for (const Control& c : controls) {
            const GameObject* g = c.selectable->gameObject();
            if (IsAncestor(g, o) || Within(l.box, c.rect)) continue;
            if (Overlap(Letters(l.drawn), Grown(c.rect, air)))
                report(o, what, "text " + Describe(l.drawn) + " runs over " + g->FullName());
        }
        // A badge (text on a card of its own inside the control) may sit over anything.
        const GameObject* control = o;
        bool badge = false;
        for (; control && !control->GetComponent<Selectable>(); control = control->parent())
            if (control != o)
                for (const UISystem::LaidOut* n : visible)
                    badge = badge || (n->graphic->gameObject() == control && Within(l.drawn, n->screenRect));
        if (!control || badge) continue;
        for (const UISystem::LaidOut* n : visible) {
            const GameObject* g = n->graphic->gameObject();
            if (g == o || IsAncestor(g, o) || !IsAncestor(control, g) || dynamic_cast<UIText*>(n->graphic))
                continue;
            if (Within(l.box, n->screenRect)) continue;
            if (Overlap(Letters(l.drawn), Grown(Clipped(n->screenRect, n->clip), air)))
                report(o, what, "text " + Describe(l.drawn) + " runs over " + g->FullName());
        }
    }
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            if (Overlap(Letters(Clipped(labels[i].drawn, labels[i].clip)),
                        Letters(Clipped(labels[j].drawn, labels[j].clip))))
                report(labels[i].text->gameObject(), " '" + labels[i].text->text + "'",
                       "text runs over '" + labels[j].text->text + "' (" +
                           labels[j].text->gameObject()->FullName() + ")");
    return problems;
}

}  // namespace lark
