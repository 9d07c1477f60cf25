#pragma once
// Reusable widgets: the full-screen fader, the snapping carousel, the animated button with
// its global lock, the double-tap guard and the letterbox bars.

#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SingleInstance.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "game/ui/UIEvent.h"

namespace lark {
class CanvasGroup;
class GameObject;
class RectTransform;
class UIImage;
}  // namespace lark

namespace Larkmoor {

// A routine that reports progress 0..1 over `_duration` seconds of game time (eased with
// smoothing when asked), ending with exactly 1 and then `_onFinish`. A zero duration
// finishes inside the call that starts it.
lark::Routine UiTimerLoop(float _duration, std::function<void(float)> _onProgress,
                          std::function<void()> _onFinish, bool _smooth = true);

// The UI's audio events ("UI_Tick", "UI_In", ...): the game's audio player, unless a test
// listens instead.
struct UiAudio {
    static inline std::function<void(std::string_view)> play;
    static void Play(std::string_view _name);
};

class Fader : public lark::Component {
    LARK_COMPONENT(Fader)
public:
    ~Fader() override;

    static inline Fader* Inst = nullptr;
    float ftueDarkenAlpha = 0.5f;

    // Covers the screen over half the duration, calls the midpoint while covered, then
    // uncovers over the other half and calls the finish.
    void StartFade(float _duration, std::function<void()> _onMidpoint = nullptr,
                   std::function<void()> _onFinish = nullptr);
    void FadeOut(float _duration, std::function<void()> _onMidpoint, std::function<void()> _onFinish);
    void FadeIn(float _duration, std::function<void()> _onFinish);
    void Darken(bool _on);

    void Awake() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    void SetAlpha(float _a);

    struct State {
        lark::CanvasGroup* canvasGroup = nullptr;
    };
    lark::RunState<State> state_;
};

// Where the carousel stands; a copy starts still, at its first item.
struct ScrollSnapRun {
    bool Moving = false;
    bool initialised = false;
    std::vector<lark::RectTransform*> currentContents;
    lark::RoutineHandle snapIe;
    float lastSliderPos = 0;
    std::function<void(int)> onSelect, onDeselect;
    int closestIndex = 0;
};

// A carousel over a scroll view: after a drag it lets the content settle, then snaps the
// nearest item to the centre.
class ScrollSnap : public lark::Component, public lark::RunState<ScrollSnapRun> {
    LARK_COMPONENT(ScrollSnap)
public:
    ~ScrollSnap() override;

    lark::ScrollRect* buttonScroll = nullptr;
    lark::RectTransform* buttonHolder = nullptr;
    float snapTime = 0.5f;
    float sliderStopSpeed = 200;
    lark::AnimEase snapCurve = lark::AnimEase::EaseInOut;

    void Refresh(int _startAtIndex, std::function<void(int)> _onSelect, std::function<void(int)> _onDeselect);
    void SnapToIndex(int _index, bool _immediate);
    void OnBeginDrag();
    void OnEndDrag();
    // The content's position along the scroll axis.
    float CurrentPosition() const { return ContentPos(); }

    void OnEnable() override;
    void Update() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    bool Horizontal() const;
    float ContentPos() const;
    void StopRunning();
    void UpdateClosest();
    void EnsureListening();

    struct State {
        bool listening = false;
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    };
    lark::RunState<State> state_;
};

// A button that plays a short press animation and holds every other such button off until
// it has finished.
class SuperButton : public lark::UIButton {
    LARK_COMPONENT(SuperButton)
public:
    enum class AnimationTypes { None = 0, Scale = 1, MoveUpDown = 2, MoveLeftRight = 3 };
    enum class DisableTypes { None = 0, CanvasGroupAlpha = 1, HierarchySwap = 2 };

    lark::RectTransform* transformToAnimate = nullptr;
    AnimationTypes animationType = AnimationTypes::Scale;
    float animDuration = 0.2f;
    float moveDistance = 10;
    lark::CanvasGroup* highlightCanvasGroup = nullptr;
    DisableTypes disableType = DisableTypes::CanvasGroupAlpha;
    lark::CanvasGroup* disableCanvasGroup = nullptr;
    float disableCanvasGroupAlpha = 0.5f;
    std::vector<lark::GameObject*> enableWhenInteractable, enableWhenNotInteractable;
    std::string audioOnAnimStart = "UI_In";
    UIEvent onAnimStart, onAnimFinish;
    bool lockOtherButtonsDuringAnim = true;
    float lockCooldownAfterAnim = 0.3f;
    static inline double cooldownEndTime = 0;

    // The default curves.
    static float ScaleCurve(float _p);
    static float MoveCurve(float _p);
    static float HighlightCurve(float _p);

    bool isInteractable() const { return interactable; }
    void OnClick();
    bool animating() const { return static_cast<bool>(state_.anim); }

    void OnPointerClick(const lark::PointerEventData&) override { OnClick(); }
    void OnEnable() override;
    void OnDisable() override;
    void Fields(lark::FieldVisitor& v) override;

private:
    void RefreshLook();
    void Complete();
    lark::Routine AnimateCr();
    lark::RectTransform* AnimatedTransform();
    void RecordAnimationStart();
    // Shows the animation at _progress (0 to 1 and beyond); true once it is done.
    bool AnimateAt(float _progress);

    struct State {
        lark::RoutineHandle anim;
        bool recorded = false;
        float animSpeed = 0;
        lark::Vec3 origScale{1, 1, 1};
        lark::Vec2 origAnchoredPos{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    };
    lark::RunState<State> state_;
};

// At most one press per 0.3 s of real time across all such buttons.
class ButtonWithCooldown : public lark::UIButton {
    LARK_COMPONENT(ButtonWithCooldown)
public:
    static constexpr float cooldownTime = 0.3f;
    static inline double nextPressTime = 0;
    static bool CanPress();
    static void ForceReset() { nextPressTime = 0; }
    void OnPointerClick(const lark::PointerEventData& _e) override;
};

class ViewportBars : public lark::Component {
    LARK_COMPONENT(ViewportBars)
public:
    ~ViewportBars() override;
    static inline ViewportBars* Inst = nullptr;
    std::vector<lark::UIImage*> barRenderers;
    std::vector<lark::Color> colorPerEnvironment;  // indexed by Environment

    void UpdateBarColors(int _environment);
    void UpdateBarColors(lark::Color _colour);
    void Awake() override { lark::ClaimSingleInstance(Inst, this); }
};

}  // namespace Larkmoor
