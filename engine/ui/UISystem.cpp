/*
 * Lays out the scene's canvases, sends pointer 0 to the controls and draws the graphics. Layout is
 * the base of the rest: it walks the canvases from the outer object down and fills nodes_ in draw
 * order, which Draw reads forwards and HitTest backwards, so what is drawn last is hit first. The
 * press, drag and candidate pointers carry one gesture across frames; ProcessPointer advances them
 * and needs a layout of the same frame before it, as SampleInput arranges. Draw and ListControls
 * run their own layout first.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace lark {

namespace {
// The system constructed last. Each one remembers its predecessor in previous_, so nested
// instances hand the role back in reverse order.
UISystem* g_current = nullptr;

// Rectangles that do not meet give a zero-sized clip, not an empty optional: an empty optional
// means no clipping and would show everything.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Inside(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

Component* AsComponent(PointerHandler* h) {
    return h ? dynamic_cast<Component*>(h) : nullptr;
}

// A handler that is not a Component counts as dead, since its state cannot be asked for.
bool Live(PointerHandler* h) {
    Component* c = AsComponent(h);
    return c && !c->destroyed() && c->isActiveAndEnabled();
}
}  // namespace

UISystem::UISystem(Input* input, Renderer* renderer, FontLibrary* fonts)
    : input_(input), renderer_(renderer), fonts_(fonts), previous_(g_current) {
    g_current = this;
}

UISystem::~UISystem() {
    if (g_current == this) g_current = previous_;
}

UISystem* UISystem::Current() {
    return g_current;
}

// pressActive_ and pressConsumed_ stay as they are, so the rest of the press still belongs to the
// UI although no control holds it.
void UISystem::Forget(const PointerHandler* handler) {
    if (press_ == handler) press_ = nullptr;
    if (drag_ == handler) drag_ = nullptr;
    if (dragCandidate_ == handler) dragCandidate_ = nullptr;
}

Vec2 UISystem::ScreenSize() const {
    if (sizeOverride_) return *sizeOverride_;
    if (renderer_) {
        Vec2Int s = renderer_->Size();
        return {static_cast<float>(s.x), static_cast<float>(s.y)};
    }
    return screenSize_;
}

void UISystem::SampleInput(Runtime& runtime) {
    // Layout comes first so that the hit tests use this frame's rectangles and not those of the
    // last draw.
    Layout(runtime.scene());
    ProcessPointer(runtime.scene(), runtime.time().unscaledDeltaTime());
}

void UISystem::Render(Runtime& runtime) {
    Draw(runtime.scene());
}

void UISystem::Layout(Scene& scene) {
    nodes_.clear();
    canvases_.clear();
    scene.FindComponents<Canvas>(canvases_);
    // Ascending order puts the canvas with the highest sortOrder last, which is on top. The stable
    // sort keeps equal ones in the order the scene returned them.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    const Vec2 screen = ScreenSize();
    for (Canvas* canvas : canvases_)
        if (canvas->enabled()) LayoutCanvas(*canvas, screen);
}

void UISystem::LayoutCanvas(Canvas& canvas, Vec2 screen) {
    // A canvas below another canvas is laid out as part of the outer one.
    for (GameObject* p = canvas.gameObject()->parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return;
    // The inset is cut from the bottom: 1080x1920 with an inset of 120 leaves 1080x1800. A
    // negative inset counts as 0, and at least one pixel of height remains.
    const Vec2 usable{screen.x, std::max(1.0f, screen.y - std::max(0.0f, canvas.bottomInset))};
    canvas.scaleFactor_ = canvas.ScaleFor(usable);
    Rect canvasRect = canvas.CanvasRectFor(usable);
    LayoutNode(*canvas.gameObject(), canvasRect, {0, 0}, {1, 1}, canvas.scaleFactor_, {1, true, true},
               std::nullopt, canvas.sortOrder);
}

// Places one object, then its children. offset and scale map a canvas-unit point p to offset +
// scale * p, and canvasScale turns that into pixels. These, the groups and the clip are passed by
// value, so siblings do not affect one another.
void UISystem::LayoutNode(GameObject& object, const Rect& parentRect, Vec2 offset, Vec2 scale,
                          float canvasScale, GroupState groups, std::optional<Rect> clip, int canvasOrder) {
    const bool isCanvasRoot = object.GetComponent<Canvas>() != nullptr;
    auto* rt = object.GetComponent<RectTransform>();

    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
        // A nested group can only narrow its parents' flags, and alphas multiply: 0.5 inside 0.5
        // gives 0.25. Ignoring the parents starts afresh from this group's own values.
        if (group->ignoreParentGroups)
            groups = {group->alpha, group->interactable, group->blocksRaycasts};
        else
            groups = {groups.alpha * group->alpha, groups.interactable && group->interactable,
                      groups.blocks && group->blocksRaycasts};
    }

    // A control's look: its tint, and a pressed button sinking and shrinking a little.
    Vec3 local = object.transform().localScale();
    Vec2 s{local.x, local.y};
    auto* selectable = object.GetComponent<Selectable>();
    if (selectable) {
        selectable->state_.groupsAllow = groups.interactable;
        SelectionState st = selectable->state();
        Graphic* target =
            selectable->targetGraphic ? selectable->targetGraphic : object.GetComponent<Graphic>();
        // Written on every layout, so a stateTint set on this graphic from elsewhere lasts until
        // the next pass.
        if (target)
            target->stateTint = st == SelectionState::Pressed    ? selectable->pressedTint
                                : st == SelectionState::Disabled ? selectable->disabledTint
                                                                 : selectable->normalTint;
        if (rt) rt->visualOffset = st == SelectionState::Pressed ? selectable->pressedOffset : Vec2{0, 0};
        if (st == SelectionState::Pressed) s = s * selectable->pressedScale;
    }

    auto* layout = object.GetComponent<LayoutGroup>();
    if (layout && !layout->enabled()) layout = nullptr;

    Rect r = parentRect;
    // An object with a Canvas fills the rectangle it was handed and its own anchors are not used;
    // this holds for a nested canvas too.
    if (rt && !isCanvasRoot) {
        if (layout && layout->fitContent) {
            // The group's size along its flow follows its children.
            Rect probe = rt->ComputeRect(parentRect);
            // ComputeRect adds sizeDelta to the anchor box, so the box is subtracted here. With a
            // parent 400 wide, anchors 0 to 1 and a preferred width of 520, sizeDelta.x becomes
            // 120 and the width comes out as 520.
            Vec2 pref = layout->PreferredSize(*rt, probe);
            bool horizontalFlow = dynamic_cast<HorizontalLayoutGroup*>(layout) != nullptr;
            if (horizontalFlow)
                rt->sizeDelta.x = pref.x - parentRect.width * (rt->anchorMax.x - rt->anchorMin.x);
            else
                rt->sizeDelta.y = pref.y - parentRect.height * (rt->anchorMax.y - rt->anchorMin.y);
        }
        // Computed afresh, because the probe above was taken before sizeDelta changed.
        r = rt->ComputeRect(parentRect);
        r.x += rt->visualOffset.x;
        r.y += rt->visualOffset.y;
    }

    // Scale about the pivot: screen = offset + scale * p.
    if (s.x != 1 || s.y != 1) {
        Vec2 pv = rt ? Vec2{r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height} : r.center();
        // Shifting by the pivot times (1 - s) keeps the pivot still. From offset 0 and scale 1, a
        // pivot at 200 and s of 0.5 give offset 100: point 200 stays at 200 and 240 moves to 220.
        offset = {offset.x + scale.x * pv.x * (1 - s.x), offset.y + scale.y * pv.y * (1 - s.y)};
        scale = {scale.x * s.x, scale.y * s.y};
    }
    Rect screenRect{(offset.x + scale.x * r.x) * canvasScale, (offset.y + scale.y * r.y) * canvasScale,
                    r.width * scale.x * canvasScale, r.height * scale.y * canvasScale};
    if (rt) {
        rt->rect_ = r;
        rt->screenRect_ = screenRect;
        rt->screenScale_ = scale * canvasScale;
        rt->laidOut_ = true;
    }

    // An object's graphics go in before its children's, so children draw over their parent and are
    // hit before it.
    for (auto& c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled() && !g->destroyed())
            nodes_.push_back({g, screenRect, clip, groups.alpha, groups.blocks, canvasOrder});
    }

    // Must run before the children are visited, as their rectangles are computed from their own
    // fields during that visit.
    if (layout && rt) layout->Arrange(*rt, r);
    // The clip is narrowed after this object's graphics were stored, so it cuts the children and
    // leaves the view's own background whole.
    if (auto* scroll = object.GetComponent<ScrollRect>(); scroll && scroll->clipContent && scroll->enabled())
        clip = Intersect(clip, screenRect);

    for (auto& child : object.children())
        if (child->activeSelf() && !child->destroyed())
            LayoutNode(*child, r, offset, scale, canvasScale, groups, clip, canvasOrder);
}

// Walks from the top-most graphic down. Edges count as inside, and alpha plays no part: an
// invisible raycast target still takes the hit.
GameObject* UISystem::HitTest(Vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocks) continue;
        if (!Inside(it->screenRect, p)) continue;
        if (it->clip && !Inside(*it->clip, p)) continue;
        return it->graphic->gameObject();
    }
    return nullptr;
}

// Climbs from the hit object to the nearest canvas, whose own components are still looked at. A
// tap search stops at the first enabled handler even if it takes no input; a drag search passes on
// to one that wants drags, so a drag on a button can reach the scroll view around it.
PointerHandler* UISystem::HandlerFor(GameObject* hit, bool wantDrag, GameObject*) const {
    for (GameObject* o = hit; o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (!c->enabled() || c->destroyed()) continue;
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (!h) continue;
            if (!wantDrag) return h;
            if (h->WantsDrag() && h->IsInteractable()) return h;
        }
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void UISystem::ProcessPointer(Scene&, float dt) {
    if (!input_) return;
    const Vec2 pos = input_->pointerPosition();
    PointerEventData e;
    e.position = pos;
    e.deltaTime = dt;

    // A control may have been disabled since the last frame; its part in the gesture then ends
    // without events.
    if (press_ && !Live(press_)) press_ = nullptr;
    if (drag_ && !Live(drag_)) drag_ = nullptr;
    if (dragCandidate_ && !Live(dragCandidate_)) dragCandidate_ = nullptr;

    if (input_->GetPointerDown()) {
        pressActive_ = true;
        pressPosition_ = lastPosition_ = pos;
        press_ = drag_ = dragCandidate_ = nullptr;
        GameObject* hit = HitTest(pos);
        pressConsumed_ = hit != nullptr;
        if (hit) {
            PointerHandler* h = HandlerFor(hit, false);
            // A control that takes no input still swallows the press.
            if (h && h->IsInteractable()) press_ = h;
            dragCandidate_ = HandlerFor(hit, true);
            e.pressPosition = pressPosition_;
            if (press_) press_->OnPointerDown(e);
        }
    }

    if (pressActive_ && (input_->GetPointer() || input_->GetPointerUp())) {
        e.pressPosition = pressPosition_;
        e.delta = pos - lastPosition_;
        // The control that was pressed loses its press when another takes the drag, so a button in
        // a scrolled list is not clicked on release. A control that drags itself keeps its press.
        if (!drag_ && dragCandidate_ && Vec2::Distance(pos, pressPosition_) > dragThreshold) {
            if (press_ && press_ != dragCandidate_) {
                press_->OnPressCancelled();
                press_ = nullptr;
            }
            drag_ = dragCandidate_;
            PointerEventData begin = e;
            // The drag begins at the previous point so that OnDrag's delta carries on from it. A
            // press at 100 moving to 108 and then 115 passes the threshold of 12 at 115: it begins
            // at 108, then drags by 7.
            begin.position = lastPosition_;
            drag_->OnBeginDrag(begin);
        }
        if (drag_ && Live(drag_) && (e.delta.x != 0 || e.delta.y != 0)) drag_->OnDrag(e);
        lastPosition_ = pos;
    }

    if (pressActive_ && input_->GetPointerUp()) {
        e.pressPosition = pressPosition_;
        PointerHandler* dragging = drag_;
        PointerHandler* pressed = press_;
        // The gesture is cleared before the events go out, so a callback sees no press in
        // progress. Liveness is asked again before each event, as the one before may have disabled
        // the control.
        press_ = drag_ = dragCandidate_ = nullptr;
        pressActive_ = false;
        if (dragging && Live(dragging)) dragging->OnEndDrag(e);
        if (pressed && Live(pressed)) {
            GameObject* hit = HitTest(pos);
            bool inside = hit && HandlerFor(hit, false) == pressed;
            pressed->OnPointerUp(e, inside);
            // A press that turned into a drag of the same control is not a tap.
            if (inside && pressed != dragging && Live(pressed)) pressed->OnPointerClick(e);
        }
        // pressActive_ is already false here, yet the frame of the release must still count as
        // part of the press.
        input_->SetPointerOverUI(pressConsumed_);
        return;
    }
    input_->SetPointerOverUI(pressActive_ && pressConsumed_);
}

void UISystem::Draw(Scene& scene) {
    if (!renderer_ || !renderer_->InFrame()) return;
    Layout(scene);
    Renderer& g = *renderer_;
    g.SetSpace(DrawSpace::Screen);
    g.ResetTransform();
    std::optional<Rect> currentClip;
    g.SetClipRect(std::nullopt);
    for (const Node& n : nodes_) {
        if (n.alpha <= 0.001f) continue;
        // The clip is sent to the renderer when it changes, not per graphic. Once both sides agree
        // on having a value, a set n.clip means currentClip can be read.
        if (n.clip.has_value() != currentClip.has_value() ||
            (n.clip && (n.clip->x != currentClip->x || n.clip->y != currentClip->y ||
                        n.clip->width != currentClip->width || n.clip->height != currentClip->height))) {
            currentClip = n.clip;
            g.SetClipRect(currentClip);
        }
        UIDrawContext ctx;
        ctx.renderer = &g;
        ctx.fonts = fonts_;
        ctx.screenRect = n.screenRect;
        auto* rt = n.graphic->GetComponent<RectTransform>();
        ctx.scale = rt ? rt->screenScale() : Vec2{1, 1};
        ctx.alpha = n.alpha;
        n.graphic->Draw(ctx);
    }
    g.SetClipRect(std::nullopt);
    g.SetSpace(DrawSpace::World);
}

std::vector<UIControlInfo> UISystem::ListControls(Scene& scene) {
    Layout(scene);
    std::vector<UIControlInfo> out;
    std::vector<Selectable*> controls;
    scene.FindComponents<Selectable>(controls);
    const Vec2 screen = ScreenSize();
    for (Selectable* s : controls) {
        if (!s->enabled()) continue;
        auto* rt = s->GetComponent<RectTransform>();
        if (!rt || !rt->laidOut()) continue;
        const Rect& r = rt->screenRect();
        if (r.xMax() < 0 || r.yMax() < 0 || r.x > screen.x || r.y > screen.y || r.width <= 0 || r.height <= 0)
            continue;
        // Under a canvas only: a stray control outside any canvas is not on screen.
        bool underCanvas = false;
        for (GameObject* o = s->gameObject(); o && !underCanvas; o = o->parent())
            underCanvas = o->GetComponent<Canvas>() != nullptr;
        if (!underCanvas) continue;
        UIControlInfo info;
        info.objectName = s->gameObject()->name;
        info.path = s->gameObject()->FullName();
        info.kind = s->TypeName();
        if (auto* label = s->gameObject()->GetComponentInChildren<UIText>()) info.label = label->text;
        info.screenRect = r;
        info.enabled = s->IsInteractable();
        if (auto* b = dynamic_cast<UIButton*>(s)) info.clicks = b->clickCount();
        // Asks the same question a tap would: the nearest handler at the centre must be this
        // control. A centre that hits nothing gives null and so false.
        info.hittable = HandlerFor(HitTest(r.center()), false, nullptr) == static_cast<PointerHandler*>(s);
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace lark
