#pragma once
// The screen shown while a level is played: the level number, the lead bar (a pencil being
// used up) with its 2- and 3-star marks, the draw and erase tools, the hint button with its
// notification, the character's blocked count-down, the scratch-card ticket display with its
// fly-out, and the restart and reset buttons. It also runs the eraser tutorial, which freezes
// the level until the player picks the eraser.
//
// One instance (Inst). When it wakes it becomes the level's HUD (ILevelHud), the eraser
// tutorial's HUD and the game manager's lead display.

#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"
#include "game/core/Game.h"
#include "game/drawing/Undrawable.h"
#include "game/level/LevelHooks.h"

namespace lark {
class Animator;
class GameObject;
class RectTransform;
class UIButton;
class UISlider;
class UIText;
}  // namespace lark

namespace Larkmoor {

class ComingSoonNotice;
class LevelSegment;
class ScreenLabel;

// What the HUD has shown of the running level; a copy starts from these.
struct HudRun {
    lark::Vec3 initEraserBtnScale{1, 1, 1};
    int prevStars = 3;
    lark::RoutineHandle eraserFtueIe;
    bool hintNotification = false;
    // The buttons whose state follows the play: found by name once.
    bool buttonsFound = false;
    lark::UIButton* resetButton = nullptr;
    lark::UIButton* drawButton = nullptr;
    lark::UIButton* eraseButton = nullptr;
};

class PNL_HUD : public lark::Component,
                public ILevelHud,
                public EraserTutorialHud,
                public LeadDisplay,
                public lark::RunState<HudRun> {
    LARK_COMPONENT(PNL_HUD)
public:
    ~PNL_HUD() override;

    static PNL_HUD* Inst;

    // --- authored -------------------------------------------------------------------------------
    lark::UIText* countdownText = nullptr;
    ScreenLabel* levelText = nullptr;
    lark::UISlider* leadSlider = nullptr;
    lark::RectTransform* leadSliderRt = nullptr;
    lark::Animator* starMarkerAnim2 = nullptr;
    lark::Animator* starMarkerAnim3 = nullptr;
    lark::RectTransform* starMarkerRt2 = nullptr;
    lark::RectTransform* starMarkerRt3 = nullptr;
    lark::Animator* drawingBtnAnim = nullptr;
    lark::Animator* erasingBtnAnim = nullptr;
    lark::Animator* hintButtonAnim = nullptr;
    lark::GameObject* hintPfx = nullptr;
    lark::GameObject* eraserButton = nullptr;  // the object the tutorial pulses
    float eraserPulseScale = 0.25f;
    float eraserPulseSpeed = 6;
    float eraserSpeed = 2;
    lark::GameObject* scratchieDisplay = nullptr;
    lark::GameObject* scratchieFlyoutPrefab = nullptr;
    lark::GameObject* flyoutLayer = nullptr;  // full-screen parent of flying icons
    float flyoutFlyDuration = 0.333f;
    float flyoutInterval = 0.1f;
    float flyoutMinStrayX = 2;
    float flyoutMaxStrayX = 5;
    ComingSoonNotice* comingSoon = nullptr;
    // Shows the hint count (an IntField on HintsAvailable is put on it when the HUD wakes).
    lark::UIText* hintCountText = nullptr;

    // --- run-time: HudRun; EraserFtueActive is class-wide, shared with the tutorial's zones ----

    // --- links (see also ScreenLinks) -----------------------------------------------------------
    // Stars the current level would award now; unset: the level copy answers (3 without one).
    static inline std::function<int()> starsAwardedNow;

    // --- called by the game ---------------------------------------------------------------------
    void InitForLevel();
    void UpdateLeadDisplay(float _leadPct) override;
    void ResetLeadDisplay() override;
    void SetHintNotification(bool _notify) override;
    void HintPrompt();
    void BtnSetLocked(bool _locked);
    void BtnSetErasing();
    void BtnHint();
    void Restart();
    void ResetLevel();
    void ClearEraserFtue() override;
    void StartEraserFtue(EraserFtue& _zone) override;
    void ScratchieFlyout(lark::Vec3 _origin);
    void TicketFlyout(lark::Vec3 _from) override { ScratchieFlyout(_from); }

    void SetCountdownVisible(bool _visible) override;
    void SetCountdownText(std::string_view _text) override;
    void DisableInstantly() override;

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int StarsNow() const;
    void PlaceMarker(lark::RectTransform* _marker, float _fraction) const;
    void SetTimeScale(float _scale) const;
    void RestoreEraserButton();
    void HideTutorialEraser() const;
    lark::Routine EraserFtueCr(lark::Vec2 _origin, lark::Vec2 _target);
    void Install();
    void Uninstall();

    struct State {
        bool installed = false;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
