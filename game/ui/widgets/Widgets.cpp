/*
 * Drives timed interface widgets through routines that resume once per frame. UiTimerLoop feeds
 * progress to the fader's two halves and to the carousel's glide, while the animated button steps
 * its own loop so that its last pose is shown for a frame. In the carousel a drag sets Moving,
 * Update then tracks the nearest item, and the end of the drag waits for the content to slow
 * before snapping to that item. The fader and the carousel start routines only while active and
 * enabled, so activation has to come first. Press locks are static and so shared between buttons:
 * one runs on scene time, the other on real time.
 */
#include "game/ui/widgets/Widgets.h"

#include <cmath>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/SingleInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Larkmoor {

namespace {
lark::Time* TimeOf(const lark::Component& _c) {
    // Null when the component has no object or its object has no scene; callers then take the time
    // as 0.
    return _c.gameObject() && _c.gameObject()->scene() ? &_c.gameObject()->scene()->time() : nullptr;
}
}  // namespace

lark::Routine UiTimerLoop(float _duration, std::function<void(float)> _onProgress,
                          std::function<void()> _onFinish, bool _smooth) {
    // Time is read through the running frame's clock, which the scheduler's host shares.
    lark::Runtime* runtime = lark::Runtime::Current();
    float elapsed = 0;
    // The body runs only for a positive duration, so the division never meets zero. With 0.5 s and
    // frames of 0.25 s the loop reports 0 and 0.5, and the call after it reports the closing 1.
    while (elapsed < _duration) {
        float t = elapsed / _duration;
        if (_onProgress) _onProgress(_smooth ? lark::SmoothStep01(t) : t);
        co_await lark::NextFrame();
        elapsed += runtime ? runtime->time().deltaTime() : 1.0f / 60.0f;
    }
    if (_onProgress) _onProgress(1);
    if (_onFinish) _onFinish();
}

void UiAudio::Play(std::string_view _name) {
    if (play)
        play(_name);
    else if (auto* audio = lark::AudioPlayer::Current())
        audio->Play(_name);
}

// --- Fader -----------------------------------------------------------------------------------

Fader::~Fader() {
    lark::ReleaseSingleInstance(Inst, this);
}

void Fader::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    if (!state_.canvasGroup) state_.canvasGroup = GetComponent<lark::CanvasGroup>();
    // The fader rests inactive between uses; StartFade and Darken switch it on.
    gameObject()->SetActive(false);
}

void Fader::SetAlpha(float _a) {
    if (state_.canvasGroup) state_.canvasGroup->alpha = _a;
}

// Activation has to precede FadeOut, which returns without calling either callback when the object
// is inactive.
void Fader::StartFade(float _d, std::function<void()> _mid, std::function<void()> _fin) {
    gameObject()->SetActive(true);
    // A transition takes every tap; the tutorial's darkening lets them through to its button.
    if (state_.canvasGroup) state_.canvasGroup->blocksRaycasts = true;
    FadeOut(_d, std::move(_mid), std::move(_fin));
}

void Fader::FadeOut(float _d, std::function<void()> _mid, std::function<void()> _fin) {
    if (!isActiveAndEnabled()) return;
    // A new fade replaces one under way, whose remaining progress and callbacks are dropped.
    // FadeIn has no such stop, because it is started from inside the fade-out routine's own
    // finish.
    StopAllRoutines();
    StartRoutine(UiTimerLoop(
        _d * 0.5f, [this](float t) { SetAlpha(t); },
        [this, _d, _mid = std::move(_mid), _fin = std::move(_fin)]() mutable {
            // Moved to locals, so this call owns the callbacks while they run, not the routine's
            // closure.
            auto mid = std::move(_mid);
            auto fin = std::move(_fin);
            if (mid) mid();
            FadeIn(_d, std::move(fin));
        }));
}

void Fader::FadeIn(float _d, std::function<void()> _fin) {
    if (!isActiveAndEnabled()) return;
    // Alpha runs backwards from the covered state: a quarter of the way through this half it is
    // 0.75.
    StartRoutine(UiTimerLoop(
        _d * 0.5f, [this](float t) { SetAlpha(1 - t); },
        [this, _fin = std::move(_fin)]() mutable {
            auto fin = std::move(_fin);
            if (fin) fin();
            gameObject()->SetActive(false);
        }));
}

// Sets the alpha at once, with no routine: 0.5 by default when on, 0 and inactive when off.
void Fader::Darken(bool _on) {
    gameObject()->SetActive(_on);
    if (state_.canvasGroup) state_.canvasGroup->blocksRaycasts = false;
    SetAlpha(_on ? ftueDarkenAlpha : 0);
}

void Fader::Fields(lark::FieldVisitor& v) {
    v.Field("ftueDarkenAlpha", ftueDarkenAlpha);
}

// --- ScrollSnap ------------------------------------------------------------------------------

ScrollSnap::~ScrollSnap() {
    // The scroll view may already be gone; its listener just stops answering.
    *state_.alive = false;
}

// Without a scroll view the carousel counts as vertical.
bool ScrollSnap::Horizontal() const {
    return buttonScroll && buttonScroll->horizontal;
}

float ScrollSnap::ContentPos() const {
    if (!buttonHolder) return 0;
    return Horizontal() ? buttonHolder->anchoredPosition.x : buttonHolder->anchoredPosition.y;
}

void ScrollSnap::OnEnable() {
    EnsureListening();
}

// Called from both OnEnable and Refresh, since buttonScroll may be set only after the first
// enable; the flag keeps the listener from being added twice. The lambda holds its own share of
// the alive flag, so it can still read it after this object is destroyed and return before
// touching any member.
void ScrollSnap::EnsureListening() {
    if (!state_.listening && buttonScroll) {
        state_.listening = true;
        buttonScroll->AddDragListener(this, [this, alive = state_.alive](bool _begin) {
            if (!*alive) return;
            if (_begin)
                OnBeginDrag();
            else
                OnEndDrag();
        });
    }
}

// Cancels a pending settle or snap and gives the scroll view back the inertia that SnapToIndex
// turned off.
void ScrollSnap::StopRunning() {
    if (snapIe) StopRoutine(snapIe);
    snapIe = {};
    if (buttonScroll) buttonScroll->inertia = true;
}

// Rebuilds the item list from the holder's direct children, in child order and skipping those
// without a RectTransform; the indices passed to the callbacks count within this list. It must run
// again when children change, as the list holds plain pointers.
void ScrollSnap::Refresh(int _start, std::function<void(int)> _onSelect,
                         std::function<void(int)> _onDeselect) {
    EnsureListening();
    onSelect = std::move(_onSelect);
    onDeselect = std::move(_onDeselect);
    currentContents.clear();
    if (buttonHolder)
        for (auto& child : buttonHolder->gameObject()->children())
            if (auto* r = child->GetComponent<lark::RectTransform>()) currentContents.push_back(r);
    // Not range-checked here: SnapToIndex ignores an index outside the list.
    closestIndex = _start;
    // Must be set before OnEndDrag, which otherwise returns without starting the settle that leads
    // to the snap onto _start.
    initialised = true;
    OnEndDrag();
}

void ScrollSnap::OnBeginDrag() {
    if (!initialised) return;
    StopRunning();
    Moving = true;
}

namespace {
// Waits until the content moves no faster than sliderStopSpeed, measured as distance since the
// last frame over the frame time. At 200 units per second and a 0.02 s frame, a step of 4 units or
// less counts as settled. A frame time of 0 never does, so the wait lasts while game time stands
// still.
lark::Routine SettleCr(ScrollSnap* _snap) {
    lark::Runtime* runtime = lark::Runtime::Current();
    for (;;) {
        float pos = _snap->CurrentPosition();
        float dt = runtime ? runtime->time().deltaTime() : 1.0f / 60.0f;
        if (dt > 0 && std::fabs((pos - _snap->lastSliderPos) / dt) <= _snap->sliderStopSpeed) break;
        _snap->lastSliderPos = pos;
        co_await lark::NextFrame();
    }
    // The index is read only now, since UpdateClosest may have changed it while the content
    // coasted. SnapToIndex stops the routine in snapIe, which is this one, so nothing should
    // follow the call.
    _snap->SnapToIndex(_snap->closestIndex, false);
}
}  // namespace

void ScrollSnap::OnEndDrag() {
    if (!initialised || !isActiveAndEnabled()) return;
    if (snapIe) StopRoutine(snapIe);
    // Makes the first measured speed infinite, so the settle waits at least one frame instead of
    // comparing with a position left from an earlier drag.
    lastSliderPos = -std::numeric_limits<float>::infinity();
    snapIe = StartRoutine(SettleCr(this));
}

// Brings an item to the centre by moving the content to the negated item position on the scroll
// axis: an item at x 300 needs the content at -300. The other axis keeps its value. An index
// outside the list changes nothing.
void ScrollSnap::SnapToIndex(int _index, bool _immediate) {
    if (!buttonHolder || _index < 0 || static_cast<size_t>(_index) >= currentContents.size()) return;
    if (snapIe) StopRoutine(snapIe);
    snapIe = {};
    if (buttonScroll) {
        // Inertia would keep moving the content against the glide; it stays off until the next
        // drag calls StopRunning.
        buttonScroll->inertia = false;
        buttonScroll->StopMovement();
    }
    const lark::Vec2 from = buttonHolder->anchoredPosition;
    lark::Vec2 target = from;
    const lark::Vec2 item = currentContents[static_cast<size_t>(_index)]->anchoredPosition;
    (Horizontal() ? target.x : target.y) = Horizontal() ? -item.x : -item.y;
    auto place = [this](lark::Vec2 p) {
        lark::Vec2 delta = p - buttonHolder->anchoredPosition;
        if (buttonScroll)
            buttonScroll->MoveContent(delta);
        else
            buttonHolder->anchoredPosition = p;
    };
    // Routines are started only on an active, enabled object, so otherwise the content jumps
    // straight to its target.
    if (!isActiveAndEnabled()) _immediate = true;
    // State is settled before onSelect runs, so a callback that snaps again keeps its new handle
    // and index. The callback fires on landing even if UpdateClosest already reported this item in
    // passing.
    auto finish = [this, _index, target, place] {
        closestIndex = _index;
        place(target);
        Moving = false;
        snapIe = {};
        if (onSelect) onSelect(_index);
    };
    if (_immediate) {
        finish();
        return;
    }
    snapIe = StartRoutine(UiTimerLoop(
        snapTime,
        [this, from, target, place](float t) {
            place(lark::Vec2::Lerp(from, target, lark::ApplyEase(snapCurve, t)));
        },
        finish, false));
}

// Picks the active item whose position plus the content's is nearest zero. With items at 0, 200
// and 400 and the content at -250 the distances are 250, 50 and 150, so index 1 wins; on a tie the
// lower index stays. Callbacks and the tick come only when the winner changes, the deselect first.
void ScrollSnap::UpdateClosest() {
    if (!buttonHolder) return;
    const bool h = Horizontal();
    const float content = ContentPos();
    int best = -1;
    float bestD = 0;
    for (size_t i = 0; i < currentContents.size(); ++i) {
        lark::RectTransform* r = currentContents[i];
        if (!r || !r->gameObject()->activeSelf()) continue;
        float d = std::fabs((h ? r->anchoredPosition.x : r->anchoredPosition.y) + content);
        if (best < 0 || d < bestD) {
            best = static_cast<int>(i);
            bestD = d;
        }
    }
    if (best < 0 || best == closestIndex) return;
    int previous = closestIndex;
    closestIndex = best;
    if (onDeselect) onDeselect(previous);
    if (onSelect) onSelect(best);
    UiAudio::Play("UI_Tick");
}

void ScrollSnap::Update() {
    // Moving lasts from the start of a drag until the snap finishes, so items passed during the
    // coast and the glide are reported too.
    if (Moving) UpdateClosest();
}

void ScrollSnap::Fields(lark::FieldVisitor& v) {
    v.Ref("buttonScroll", buttonScroll);
    v.Ref("buttonHolder", buttonHolder);
    v.Field("snapTime", snapTime);
    v.Field("sliderStopSpeed", sliderStopSpeed);
    v.Field("snapCurve", snapCurve);
}

// --- SuperButton -----------------------------------------------------------------------------

namespace {
// Piecewise curves with the default keys (smooth between keys).
float Keys(float p, std::initializer_list<lark::AnimKey> keys) {
    lark::AnimTrack t;
    t.ease = lark::AnimEase::EaseInOut;
    t.keys = keys;
    return t.Sample(p);
}
}  // namespace

float SuperButton::ScaleCurve(float p) {
    // A quick swell and slow return: with the default 0.2 s the peak of 1.2 comes after 0.02 s.
    return Keys(p, {{0, 1}, {0.1f, 1.2f}, {1, 1}});
}
float SuperButton::MoveCurve(float p) {
    // A fraction of moveDistance, zero at both ends so the button lands where it started.
    return Keys(p, {{0, 0}, {0.1f, 1}, {1, 0}});
}
float SuperButton::HighlightCurve(float p) {
    return Keys(p, {{0, 1}, {0.5f, 0}, {1, 0}});
}

void SuperButton::RefreshLook() {
    switch (disableType) {
        case DisableTypes::CanvasGroupAlpha:
            if (disableCanvasGroup) disableCanvasGroup->alpha = interactable ? 1.0f : disableCanvasGroupAlpha;
            break;
        case DisableTypes::HierarchySwap:
            for (auto* o : enableWhenInteractable)
                if (o) o->SetActive(interactable);
            for (auto* o : enableWhenNotInteractable)
                if (o) o->SetActive(!interactable);
            break;
        case DisableTypes::None:
            break;
    }
}

void SuperButton::OnEnable() {
    RefreshLook();
}

void SuperButton::OnClick() {
    lark::Time* time = TimeOf(*this);
    double now = time ? time->timeAsDouble() : 0;
    // cooldownEndTime is shared by all these buttons, so one button's press holds off the others;
    // state_.anim also blocks a second press on this one.
    if (!interactable || !IsInteractable() || now < cooldownEndTime || state_.anim) return;
    onAnimStart.Invoke();
    UiAudio::Play(audioOnAnimStart);
    // Progress per second: 0.2 s gives 5. A zero duration gives 1000, so any frame of a
    // millisecond or more ends it.
    state_.animSpeed = animDuration > 0 ? 1.0f / animDuration : 1000.0f;
    // A default press at time 10 locks until 10.25, just past the animation's end; Complete then
    // sets the end anew from the finish time.
    if (lockOtherButtonsDuringAnim) cooldownEndTime = now + animDuration + 0.05;
    if (animationType == AnimationTypes::None) {
        onAnimFinish.Invoke();
        return;
    }
    state_.anim = StartRoutine(AnimateCr());
}

lark::Routine SuperButton::AnimateCr() {
    // Each pose shows for a frame, the last one too, before the animation counts as done. (The
    // last frame's wait stays inside the loop: after it, clang 14's coroutine pass crashes.)
    RecordAnimationStart();
    bool done = false;
    for (float p = 0; !done;) {
        done = AnimateAt(p);
        co_await lark::NextFrame();
        lark::Runtime* runtime = lark::Runtime::Current();
        p += state_.animSpeed * (runtime ? runtime->time().deltaTime() : 1.0f / 60.0f);
    }
    Complete();
}

lark::RectTransform* SuperButton::AnimatedTransform() {
    return transformToAnimate ? transformToAnimate : GetComponent<lark::RectTransform>();
}

// Every pose is computed from these values rather than from the current ones, so scale and offset
// do not build up from frame to frame.
void SuperButton::RecordAnimationStart() {
    if (lark::RectTransform* target = AnimatedTransform()) {
        state_.origScale = target->gameObject()->transform().localScale();
        state_.origAnchoredPos = target->anchoredPosition;
        state_.recorded = true;
    }
}

bool SuperButton::AnimateAt(float _progress) {
    const float pc = std::min(_progress, 1.0f);
    if (lark::RectTransform* target = AnimatedTransform()) {
        if (animationType == AnimationTypes::Scale) {
            const float s = ScaleCurve(pc);
            target->gameObject()->transform().SetLocalScale(
                {state_.origScale.x * s, state_.origScale.y * s, state_.origScale.z});
        } else {
            const lark::Vec2 dir =
                animationType == AnimationTypes::MoveUpDown ? lark::Vec2{0, -1} : lark::Vec2{1, 0};
            target->anchoredPosition = state_.origAnchoredPos + dir * (moveDistance * MoveCurve(pc));
        }
    }
    if (highlightCanvasGroup) highlightCanvasGroup->alpha = HighlightCurve(pc);
    return _progress >= 1;
}

void SuperButton::Complete() {
    // Handle and cooldown are updated before the event, so listeners already see the button as no
    // longer animating.
    state_.anim = {};
    lark::Time* time = TimeOf(*this);
    cooldownEndTime = (time ? time->timeAsDouble() : 0) + lockCooldownAfterAnim;
    onAnimFinish.Invoke();
}

// An animation cut short puts the transform back and clears the highlight, but does not invoke
// onAnimFinish.
void SuperButton::OnDisable() {
    UIButton::OnDisable();
    if (!state_.anim) return;
    state_.anim = {};  // the routine stops with the object
    lark::RectTransform* target =
        transformToAnimate ? transformToAnimate : GetComponent<lark::RectTransform>();
    if (target && state_.recorded) {
        target->gameObject()->transform().SetLocalScale(state_.origScale);
        target->anchoredPosition = state_.origAnchoredPos;
    }
    if (highlightCanvasGroup) highlightCanvasGroup->alpha = HighlightCurve(1);
}

void SuperButton::Fields(lark::FieldVisitor& v) {
    UIButton::Fields(v);
    v.Ref("transformToAnimate", transformToAnimate);
    v.Field("animationType", animationType);
    v.Field("animDuration", animDuration);
    v.Field("moveDistance", moveDistance);
    v.Ref("highlightCanvasGroup", highlightCanvasGroup);
    v.Field("disableType", disableType);
    v.Ref("disableCanvasGroup", disableCanvasGroup);
    v.Field("disableCanvasGroupAlpha", disableCanvasGroupAlpha);
    v.Objects("enableWhenInteractable", enableWhenInteractable);
    v.Objects("enableWhenNotInteractable", enableWhenNotInteractable);
    v.Field("audioOnAnimStart", audioOnAnimStart);
    v.Event("onAnimStart", onAnimStart.authored);
    v.Event("onAnimFinish", onAnimFinish.authored);
    v.Field("lockOtherButtonsDuringAnim", lockOtherButtonsDuringAnim);
    v.Field("lockCooldownAfterAnim", lockCooldownAfterAnim);
}

// --- ButtonWithCooldown, ViewportBars ---------------------------------------------------------

bool ButtonWithCooldown::CanPress() {
    lark::Runtime* runtime = lark::Runtime::Current();
    double now = runtime ? runtime->time().realtimeAsDouble() : 0;
    // Asking uses up the press: a true result starts the next wait. After a press at 10, one at
    // 10.2 is refused without extending the wait, and one at 10.4 passes.
    if (now <= nextPressTime) return false;
    nextPressTime = now + cooldownTime;
    return true;
}

void ButtonWithCooldown::OnPointerClick(const lark::PointerEventData& _e) {
    if (CanPress()) UIButton::OnPointerClick(_e);
}

ViewportBars::~ViewportBars() {
    lark::ReleaseSingleInstance(Inst, this);
}

void ViewportBars::UpdateBarColors(int _environment) {
    // An environment without a colour leaves the bars as they are.
    if (_environment < 0 || static_cast<size_t>(_environment) >= colorPerEnvironment.size()) return;
    UpdateBarColors(colorPerEnvironment[static_cast<size_t>(_environment)]);
}

void ViewportBars::UpdateBarColors(lark::Color _colour) {
    for (auto* bar : barRenderers)
        if (bar) bar->color = _colour;
}

}  // namespace Larkmoor
