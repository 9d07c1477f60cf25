/*
 * Runs the in-level HUD: it links itself to the game on waking, shows level number, lead and
 * hints, and turns button presses into changes on the drawing manager, the level segment and the
 * panels. The tools, the tutorial and LateUpdate meet in DrawingManager's Erasing flag: the
 * buttons set it, LateUpdate greys buttons by it, and the tutorial waits for it. The tutorial also
 * holds the scene's time scale and the fader, so each way out of the level has to go through
 * ClearEraserFtue. Most outside objects may be absent, and the code then falls back or does
 * nothing.
 */
#include "game/ui/hud/PNL_HUD.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/drawing/DrawingManager.h"
#include "game/drawing/Pencil.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/IconFlight.h"
#include "game/level/LevelSegment.h"
#include "game/level/Player.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/binding/DisplayFields.h"
#include "game/ui/hud/ScreenKit.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"
#include "game/ui/widgets/Widgets.h"

namespace Larkmoor {

PNL_HUD* PNL_HUD::Inst = nullptr;

namespace {

void PlayAudio(std::string_view _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play(_name);
}

// Adds the preset's states first, because a state may be asked for before the animator has built
// them.
void Play(lark::Animator* _anim, const char* _state) {
    if (!_anim) return;
    EnsureScreenStates(_anim);
    _anim->Play(_state);
}

// False tells the caller that there is no popup controller, so that it can show the coming-soon
// notice instead.
bool QueuePopup(PopupIDs _id) {
    if (!PanelManager::Instance || !PanelManager::Instance->popupController) return false;
    PanelManager::Instance->popupController->PopupOrQueue(_id);
    return true;
}

}  // namespace

// Covers a HUD deleted without OnDestroy; after a normal OnDestroy the installed flag makes this a
// no-op.
PNL_HUD::~PNL_HUD() {
    Uninstall();
}

// The strings are the keys used by the screen's description, so a member can be renamed freely but
// its string must stay in step with the content.
void PNL_HUD::Fields(lark::FieldVisitor& _v) {
    _v.Ref("countdownText", countdownText);
    _v.Ref("levelText", levelText);
    _v.Ref("leadSlider", leadSlider);
    _v.Ref("leadSliderRt", leadSliderRt);
    _v.Ref("starMarkerAnim2", starMarkerAnim2);
    _v.Ref("starMarkerAnim3", starMarkerAnim3);
    _v.Ref("starMarkerRt2", starMarkerRt2);
    _v.Ref("starMarkerRt3", starMarkerRt3);
    _v.Ref("drawingBtnAnim", drawingBtnAnim);
    _v.Ref("erasingBtnAnim", erasingBtnAnim);
    _v.Ref("hintButtonAnim", hintButtonAnim);
    _v.Object("hintPfx", hintPfx);
    _v.Object("eraserButton", eraserButton);
    _v.Field("eraserPulseScale", eraserPulseScale);
    _v.Field("eraserPulseSpeed", eraserPulseSpeed);
    _v.Field("eraserSpeed", eraserSpeed);
    _v.Object("scratchieDisplay", scratchieDisplay);
    _v.Object("scratchieFlyoutPrefab", scratchieFlyoutPrefab);
    _v.Object("flyoutLayer", flyoutLayer);
    _v.Field("flyoutFlyDuration", flyoutFlyDuration);
    _v.Field("flyoutInterval", flyoutInterval);
    _v.Field("flyoutMinStrayX", flyoutMinStrayX);
    _v.Field("flyoutMaxStrayX", flyoutMaxStrayX);
    _v.Ref("comingSoon", comingSoon);
    _v.Ref("hintCountText", hintCountText);
}

// --- life cycle ----------------------------------------------------------------------------------

void PNL_HUD::Install() {
    // Keeps a second call from claiming the links again.
    if (state_.installed) return;
    state_.installed = true;
    lark::ClaimSingleInstance(Inst, this);
    ILevelHud::Set(this);
    EraserTutorialHud::current = this;
    if (Game::Inst) Game::Inst->leadDisplay = this;
}

// Each link is cleared only while it still points here. A newer HUD that has taken over keeps its
// links when the older one is destroyed later.
void PNL_HUD::Uninstall() {
    if (!state_.installed) return;
    state_.installed = false;
    lark::ReleaseSingleInstance(Inst, this);
    if (&ILevelHud::Current() == this) ILevelHud::Set(nullptr);
    if (EraserTutorialHud::current == this) EraserTutorialHud::current = nullptr;
    if (Game::Inst && Game::Inst->leadDisplay == this) Game::Inst->leadDisplay = nullptr;
}

void PNL_HUD::Awake() {
    Install();
    // Taken before the tutorial can pulse the button, since every pulse is a multiple of this
    // scale and RestoreEraserButton returns to it.
    if (eraserButton) initEraserBtnScale = eraserButton->transform().localScale();
    // A display's id is authored under "type", which content files keep for the component
    // type, so the count's display is attached here.
    if (hintCountText && !hintCountText->GetComponent<IntField>()) {
        // The data field is chosen before the component is attached, so it is already set when the
        // component joins the object.
        auto field = std::make_unique<IntField>();
        field->type = IntField::DataField::HintsAvailable;
        hintCountText->gameObject()->AttachComponent(std::move(field));
    }
    if (auto* audio = lark::AudioPlayer::Current()) audio->SetCategoryVolume("SFX_BoulderAudio", 1);
}

void PNL_HUD::OnEnable() {
    // The game manager may have been made after the HUD woke.
    if (Game::Inst && !Game::Inst->leadDisplay) Game::Inst->leadDisplay = this;
    if (auto* audio = lark::AudioPlayer::Current()) audio->SetCategoryVolume("SFX_BoulderAudio", 1);
    // Passes the stored flag through again, so the button animation and the effect match it after
    // the HUD was hidden.
    SetHintNotification(hintNotification);
}

void PNL_HUD::OnDisable() {
    // The HUD going away also silences footsteps that are still sounding.
    if (auto* audio = lark::AudioPlayer::Current())
        if (audio->IsPlaying("Player_Footstep")) audio->Stop("Player_Footstep");
}

void PNL_HUD::OnDestroy() {
    // The tutorial must never leave the game frozen.
    if (EraserFtueActive || eraserFtueIe) ClearEraserFtue();
    Uninstall();
}

// --- level number and lead bar -------------------------------------------------------------------

int PNL_HUD::StarsNow() const {
    // The hook wins over the segment. With neither, 3 is returned, which leaves both marks lit.
    if (starsAwardedNow) return starsAwardedNow();
    if (LevelSegment* segment = CurrentSegment()) return segment->CurrentStarsAwarded();
    return 3;
}

// Moves the marker along the bar by a fraction of its width, less a quarter of the marker's own
// width. With a bar of 400, a marker of 40 and a fraction of 0.5, x becomes 200 - 10 = 190. Only x
// changes.
void PNL_HUD::PlaceMarker(lark::RectTransform* _marker, float _fraction) const {
    if (!_marker || !leadSliderRt) return;
    // The bar's width as laid out, or as authored before the first layout.
    const float width = leadSliderRt->laidOut() ? leadSliderRt->rect().width : leadSliderRt->sizeDelta.x;
    const float own = _marker->laidOut() ? _marker->rect().width : _marker->sizeDelta.x;
    _marker->anchoredPosition.x = width * _fraction - 0.25f * own;
}

// Sets the screen up for a level that is about to be played: pencil in hand, level label written,
// both marks lit and placed.
void PNL_HUD::InitForLevel() {
    Play(drawingBtnAnim, "PressedState");
    Game* game = Game::Inst;
    if (levelText) {
        if (Game::InDailyChallenge) {
            levelText->SetSubstitutes({});
            levelText->SetRow(LocIDs::ChallengeLevel);
        } else {
            // Both parts count from the sketchbook's start, and the 1 turns a zero-based index
            // into a shown number: start 10 and index 4 give 15.
            const int number = game ? game->CurrentSketchbookStartLevel() + game->CurrentLevelIndex + 1 : 1;
            levelText->SetSubstitutes({std::to_string(number)});
            levelText->SetRow(LocIDs::Level);
        }
    }
    // The marks sit where the remaining lead would cross each limit, measured against the 3-star
    // multiplier as the full bar. With the fallbacks 2 and 3, the 2-star mark lands at 1 - 2/3,
    // about 0.33, and the 3-star mark at 1 - 1/3, about 0.67. The 3-star multiplier must not be
    // zero.
    const float m2 = game ? game->leadMultiplierFor2Stars : 2;
    const float m3 = game ? game->leadMultiplierFor3Stars : 3;
    Play(starMarkerAnim2, "On");
    PlaceMarker(starMarkerRt2, 1 - m2 / m3);
    Play(starMarkerAnim3, "On");
    PlaceMarker(starMarkerRt3, 1 - 1 / m3);
    // Matches the two lit marks, so the first lost star counts as a change in UpdateLeadDisplay.
    prevStars = 3;
}

// Moves the bar on every call but touches the marks only when the star count differs from the last
// one. Otherwise the "Off" animation would start afresh with each update.
void PNL_HUD::UpdateLeadDisplay(float _leadPct) {
    if (leadSlider) leadSlider->SetValue(_leadPct);
    const int s = StarsNow();
    if (s != prevStars) {
        // Marks only go out here; ResetLeadDisplay lights them again.
        if (s == 1) Play(starMarkerAnim2, "Off");
        if (s == 2) Play(starMarkerAnim3, "Off");
    }
    prevStars = s;
}

void PNL_HUD::ResetLeadDisplay() {
    // Sets both marks outright from the current count: 3 lights both, 2 lights only the 2-star
    // mark, 1 lights neither.
    const int s = StarsNow();
    Play(starMarkerAnim3, s == 3 ? "On" : "Off");
    Play(starMarkerAnim2, s < 2 ? "Off" : "On");
}

// --- hint ----------------------------------------------------------------------------------------

void PNL_HUD::SetHintNotification(bool _notify) {
    // Stored first, because OnEnable replays it.
    hintNotification = _notify;
    if (hintButtonAnim) {
        // Hosted by the game manager so that it also lands while the HUD is hidden.
        lark::Component* host = Game::Inst ? static_cast<lark::Component*>(Game::Inst) : this;
        if (host->isActiveAndEnabled())
            EdUtils::PlayWhenEnabled(hintButtonAnim, _notify ? "Notification" : "OnIdle", host);
        else
            Play(hintButtonAnim, _notify ? "Notification" : "OnIdle");
    }
    if (hintPfx) hintPfx->SetActive(_notify);
}

// Offers free hints, and falls back to the notice when popups are not available.
void PNL_HUD::HintPrompt() {
    if (!QueuePopup(PopupIDs::FreeHints) && comingSoon) comingSoon->Show();
}

// Spends one hint on the current level. Every reason to refuse is checked before the count goes
// down, so a refused press costs nothing.
void PNL_HUD::BtnHint() {
    Game* game = Game::Inst;
    if (!game) return;
    // An empty stock leads to the store popup, whether or not a level is loaded.
    if (game->HintsAvailable() <= 0) {
        if (!QueuePopup(PopupIDs::HintStore) && comingSoon) comingSoon->Show();
        return;
    }
    LevelSegment* segment = CurrentSegment();
    if (!segment) return;
    const bool faderUp = Fader::Inst && Fader::Inst->gameObject()->activeSelf();
    // A hint already on show, or a raised cover, means the press is ignored.
    if (segment->HintEnabled() || faderUp) return;
    game->SetHintsAvailable(game->HintsAvailable() - 1);
    // The player has found the button, so it stops calling for attention.
    SetHintNotification(false);
    AnalyticsManager::LogHint(Game::InDailyChallenge, game->OverallLevelIndex());
    segment->HintUsed = true;
    segment->SetHintsEnabled(true);
}

// --- tools ---------------------------------------------------------------------------------------

void PNL_HUD::BtnSetLocked(bool _locked) {
    // Both drawing modes, locked and free, go through here, and either one ends erasing.
    if (DrawingManager* dm = DrawingManager::Inst) {
        dm->LockedPosition = _locked;
        dm->Erasing = false;
    }
    // Class-wide, so it is set even when no drawing manager exists yet.
    DrawingManager::CanDraw = true;
    Play(erasingBtnAnim, "OnIdle");
    // Leaving the eraser puts the pencil back in hand.
    Play(drawingBtnAnim, "PressedState");
}

// Setting Erasing is also what lets EraserFtueCr leave its waiting phase and unfreeze the level.
void PNL_HUD::BtnSetErasing() {
    if (DrawingManager* dm = DrawingManager::Inst) dm->Erasing = true;
    Play(drawingBtnAnim, "OnIdle");
    Play(erasingBtnAnim, "PressedState");
}

// --- leaving and resetting -----------------------------------------------------------------------

void PNL_HUD::Restart() {
    // Without the screen to go back to, leaving would strand the player on an empty HUD.
    const PanelID target = Game::InDailyChallenge ? PanelID::DailyChallenges : PanelID::LevelSelect;
    // A true answer also proves that PanelManager::Instance is set, which the screen switches
    // below use without a check.
    if (!HasScreen(target)) {
        if (comingSoon) comingSoon->Show();
        return;
    }
    // Comes first so that the time scale is back at 1 and the tutorial's routine is gone before
    // the level is taken apart.
    ClearEraserFtue();
    if (Fader::Inst) {
        Fader::Inst->StopAllRoutines();
        // A fade stopped half way would leave the cover up for good.
        Fader::Inst->Darken(false);
    }
    // Stopped while the segment still exists; RemoveCurrentLevel below may destroy it.
    if (LevelSegment* segment = CurrentSegment()) segment->StopAllRoutines();

    Game::LevelStarted = false;
    if (Game::PlayerInstance) Game::PlayerInstance->SetActive(false);
    if (DrawingManager* dm = DrawingManager::Inst) {
        // The drawing manager is wound up and disabled before RemoveCurrentLevel, whose default
        // path destroys the drawn lines.
        dm->FinishDrawing(false, true, false);
        dm->SetEnabled(false);
    }
    // Puts the pencil back in hand, so the eraser is not carried over into the next level.
    BtnSetLocked(false);
    ScreenLinks::RemoveCurrentLevel();

    if (Game::InDailyChallenge) {
        Game::InDailyChallenge = false;
        // The challenge used its own level index, so the one from normal play is put back before
        // the panel changes.
        if (Game::Inst) Game::Inst->CurrentLevelIndex = Game::PrevNormalLevel;
        PanelManager::Instance->SwitchToScreen(PanelID::HUD, PanelID::DailyChallenges);
    } else {
        PanelManager::Instance->SwitchToScreen(PanelID::HUD, PanelID::LevelSelect);
        // Runs after the switch, when the level-select screen has been asked for.
        if (ScreenLinks::goToCurrentLevelPage) ScreenLinks::goToCurrentLevelPage();
    }
}

// Refreshes which buttons can be pressed, once per frame and after the ordinary updates.
void PNL_HUD::LateUpdate() {
    HudRun& run = *this;
    if (!run.buttonsFound) {
        // Set before the search, so a screen lacking one of the buttons is not searched again each
        // frame; the missing one stays null and is skipped.
        run.buttonsFound = true;
        auto find = [this](const char* _name) {
            lark::GameObject* o = gameObject()->FindDescendant(_name);
            auto* b = o ? o->GetComponent<lark::UIButton>() : nullptr;
            if (b) b->disabledTint = b->normalTint;  // a button that cannot act keeps its look
            return b;
        };
        run.resetButton = find("ResetButton");
        run.drawButton = find("DrawButton");
        run.eraseButton = find("EraseButton");
    }
    // Reset replays a running level: before the first line there is nothing to reset.
    if (run.resetButton) run.resetButton->interactable = Game::LevelStarted;
    // The tool in hand is not picked again.
    const bool erasing = DrawingManager::Inst && DrawingManager::Inst->Erasing;
    if (run.drawButton) run.drawButton->interactable = erasing;
    if (run.eraseButton) run.eraseButton->interactable = !erasing;
}

void PNL_HUD::ResetLevel() {
    // A reset is played as the character's death, so whatever follows a death also drives the
    // replay; nothing happens without a player.
    if (Player* player = Player::Instance()) player->Kill(nullptr);
}

void PNL_HUD::DisableInstantly() {
    if (PanelManager::Instance && PanelManager::Instance->GetPanel(PanelID::HUD))
        PanelManager::Instance->DisableScreenInstant(PanelID::HUD);
    else if (gameObject())
        gameObject()->SetActive(false);
}

// --- count-down ----------------------------------------------------------------------------------

void PNL_HUD::SetCountdownVisible(bool _visible) {
    if (countdownText) countdownText->gameObject()->SetActive(_visible);
}

void PNL_HUD::SetCountdownText(std::string_view _text) {
    if (countdownText) countdownText->SetText(_text);
}

// --- eraser tutorial -----------------------------------------------------------------------------

void PNL_HUD::SetTimeScale(float _scale) const {
    // Does nothing while the HUD is outside a scene, as it can be during teardown.
    if (gameObject() && gameObject()->scene()) gameObject()->scene()->time().SetTimeScale(_scale);
}

void PNL_HUD::RestoreEraserButton() {
    if (eraserButton) eraserButton->transform().SetLocalScale(initEraserBtnScale);
}

void PNL_HUD::HideTutorialEraser() const {
    if (DrawingManager* dm = DrawingManager::Inst)
        if (dm->ftueEraserInstance) dm->ftueEraserInstance->gameObject()->SetActive(false);
}

void PNL_HUD::StartEraserFtue(EraserFtue& _zone) {
    // A new zone replaces a tutorial already running, so two routines never fight over the
    // button's scale.
    if (eraserFtueIe) StopRoutine(eraserFtueIe);
    if (!isActiveAndEnabled()) return;
    // Both points are passed by value, so the routine keeps its own copies and does not hold on to
    // _zone.
    eraserFtueIe = StartRoutine(EraserFtueCr(_zone.hintOrigin, _zone.hintTarget));
}

// The tutorial has two phases. First the level is frozen and darkened while the eraser button
// pulses, until Erasing is set. Then the level runs again and a demonstration eraser sweeps
// between the two points until EraserFtueActive is cleared. Stopping the routine from outside
// skips its closing steps, which is why ClearEraserFtue repeats them.
lark::Routine PNL_HUD::EraserFtueCr(lark::Vec2 _origin, lark::Vec2 _target) {
    EraserFtueActive = true;
    SetTimeScale(0);
    if (Fader::Inst) Fader::Inst->Darken(true);
    lark::Time& time = gameObject()->scene()->time();

    while (!(DrawingManager::Inst && DrawingManager::Inst->Erasing)) {
        // Real time, because the scene's own clock stands still at time scale 0.
        const float t = time.realtimeSinceStartup();
        // The sine is moved from -1..1 to 0..1, scaled and raised by 1. With eraserPulseScale at
        // 0.25 the factor runs from 1 to 1.25, so the button never drops below its resting size.
        const float pulse = (std::sin(t * eraserPulseSpeed) + 1) / 2 * eraserPulseScale + 1;
        if (eraserButton) eraserButton->transform().SetLocalScale(initEraserBtnScale * pulse);
        co_await lark::NextFrame();
    }

    SetTimeScale(1);
    RestoreEraserButton();
    if (Fader::Inst) Fader::Inst->Darken(false);
    // Needs no null check: the loop above ends only when Inst is set, and there is no wait in
    // between.
    Pencil* eraser = DrawingManager::Inst->ftueEraserInstance;
    if (eraser) eraser->gameObject()->SetActive(true);

    // The flag is class-wide, so code outside the HUD can end this phase by clearing it.
    while (EraserFtueActive) {
        const float t = time.realtimeSinceStartup();
        // Swings between 0 and 1, starting the sweep wherever the running clock happens to be; a
        // sine of 0 gives 0.5, halfway between the points.
        const float k = (std::sin(t * eraserSpeed) + 1) / 2;
        const lark::Vec2 p = lark::Vec2::Lerp(_origin, _target, k);
        if (eraser) eraser->transform().SetPosition({p.x, p.y, 0});
        co_await lark::NextFrame();
    }
    HideTutorialEraser();
    // An empty handle tells StartEraserFtue and OnDestroy that nothing is left to stop.
    eraserFtueIe = {};
}

// Undoes the effects of both phases, whichever one was running, and may be called when no tutorial
// is active. It sets the time scale to 1 and lifts the fader's cover in any case, so a caller that
// wants either one otherwise must set it afterwards.
void PNL_HUD::ClearEraserFtue() {
    if (eraserFtueIe) StopRoutine(eraserFtueIe);
    eraserFtueIe = {};
    SetTimeScale(1);
    RestoreEraserButton();
    if (Fader::Inst) Fader::Inst->Darken(false);
    HideTutorialEraser();
    EraserFtueActive = false;
}

// --- scratch-card ticket fly-out -----------------------------------------------------------------

void PNL_HUD::ScratchieFlyout(lark::Vec3 _origin) {
    // When the flight cannot be shown, the ticket display still appears at once.
    if (!scratchieFlyoutPrefab || !flyoutLayer || !scratchieDisplay) {
        if (scratchieDisplay) scratchieDisplay->SetActive(true);
        return;
    }
    // The pickup is in the world; the icon flies on the canvas.
    lark::Vec2 origin = _origin.xy();
    auto* layerRt = flyoutLayer->GetComponent<lark::RectTransform>();
    // Without a camera or a laid-out layer the world x and y are used as they are.
    if (lark::Camera* cam = lark::Camera::main(); cam && layerRt && layerRt->laidOut()) {
        const lark::Vec2 screen = cam->WorldToScreenPoint(_origin.xy());
        const lark::Vec2 scale = layerRt->screenScale();
        const lark::Rect& sr = layerRt->screenRect();
        // Screen pixels become layer units by taking off the layer's corner and dividing by its
        // scale: screen x 700, layer left edge 100 and scale 2 give 300.
        origin = {(screen.x - sr.x) / scale.x, (screen.y - sr.y) / scale.y};
    }
    // Stays at the origin when the display has not been laid out, since its centre is not known
    // then.
    lark::Vec2 target = origin;
    if (auto* rt = scratchieDisplay->GetComponent<lark::RectTransform>(); rt && layerRt && rt->laidOut())
        target = CentreIn(scratchieDisplay, flyoutLayer);
    // A local copy lets the callback capture the display alone and not the HUD.
    lark::GameObject* display = scratchieDisplay;
    FlyIcon({scratchieFlyoutPrefab, flyoutLayer, origin, target, flyoutMinStrayX, flyoutMaxStrayX,
             flyoutFlyDuration},
            [display](PooledObject* _icon) {
                // The sound needs an icon that really flew; the display is shown either way.
                if (_icon) PlayAudio("UI_Coin_CountUp");
                display->SetActive(true);
            });
}

}  // namespace Larkmoor
