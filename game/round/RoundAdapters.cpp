/*
 * Forwards calls from level and drawing code to the objects that run the round. Targets are looked
 * up afresh at each call and nothing is cached, so the adapters stay usable while the game
 * manager, round flow or drawing manager comes and goes. A request without a target is dropped or
 * goes to a static field, and a query falls back to null, false or the base class's default.
 */
#include "game/round/RoundAdapters.h"

#include "engine/scene/GameObject.h"
#include "game/core/Game.h"
#include "game/drawing/DrawingManager.h"
#include "game/level/LevelSegment.h"
#include "game/round/RoundFlow.h"
#include "game/round/RoundLinks.h"
#include "game/ui/widgets/Widgets.h"

namespace Larkmoor {

// --- level hooks -----------------------------------------------------------------------------------

void RoundLevelHooks::SegmentTransition(bool _progress, bool _skipTransition, bool _eor) {
    // A transition asked for while no flow exists is lost, not queued.
    if (RoundFlow::Inst) RoundFlow::Inst->SegmentTransition(_progress, _skipTransition, _eor);
}

void RoundLevelHooks::DelayedRestart(float _delay) {
    if (RoundFlow::Inst) RoundFlow::Inst->DelayedRestart(_delay);
}

void RoundLevelHooks::FinishDrawing(bool _checkForGameStart, bool _hidePencilImmediately, bool _updateLine) {
    if (DrawingManager::Inst)
        DrawingManager::Inst->FinishDrawing(_checkForGameStart, _hidePencilImmediately, _updateLine);
}

void RoundLevelHooks::DestroyLines() {
    if (DrawingManager::Inst) DrawingManager::Inst->DestroyLines();
}

lark::Collider2D* RoundLevelHooks::PointerCollider() {
    // A static member, so this needs no drawing manager instance.
    return DrawingManager::mouseCollider;
}

void RoundLevelHooks::SetViewportBarsActive(bool _active) {
    if (ViewportBars::Inst) ViewportBars::Inst->gameObject()->SetActive(_active);
}

void RoundLevelHooks::DesignEvent(std::string_view _event) {
    RoundLinks::Current().DesignEvent(_event);
}

void RoundLevelHooks::ProgressionEvent(ProgressionStatus _status, std::string_view _progression, int _score) {
    // The two enums share a name but live in different namespaces. Mapping by name keeps this
    // right even if their numbering differs, and a status that is neither Start nor Complete goes
    // out as Fail.
    const lark::ProgressionStatus status =
        _status == ProgressionStatus::Start      ? lark::ProgressionStatus::Start
        : _status == ProgressionStatus::Complete ? lark::ProgressionStatus::Complete
                                                 : lark::ProgressionStatus::Fail;
    // The level code supplies one progression part, so the second and third stay empty.
    RoundLinks::Current().ProgressionEvent(status, _progression, "", "", _score);
}

void RoundLevelHooks::RecordDeath() {
    RoundLinks::Current().RecordDeath();
}

// --- drawing ---------------------------------------------------------------------------------------

LevelSegment* RoundDrawingGame::Segment() {
    // Null without a flow, a game manager or a current level copy, so callers have to test the
    // result.
    return RoundFlow::Inst ? RoundFlow::Inst->CurrentLevel() : nullptr;
}

float RoundDrawingGame::LeadLeft() const {
    return Game::leadLeft;
}

void RoundDrawingGame::SetLeadLeft(float _lead) {
    // Without a manager the static field is written directly, so LeadLeft still returns the new
    // value.
    if (Game::Inst)
        Game::Inst->SetLeadLeft(_lead);
    else
        Game::leadLeft = _lead;
}

void RoundDrawingGame::ResetLead(float _leadUsed) {
    if (Game::Inst) Game::Inst->ResetLead(_leadUsed);
}

bool RoundDrawingGame::LevelStarted() const {
    return Game::LevelStarted;
}

bool RoundDrawingGame::DeathSceneShowing() const {
    // Tests just the pointer, while the report also wants the scene to be active.
    // SegmentTransition clears it.
    return Game::CurrentDeathScene != nullptr;
}

lark::GameObject* RoundDrawingGame::CurrentLevelSegment() const {
    return Game::Inst ? Game::Inst->CurrentLevelSegment : nullptr;
}

bool RoundDrawingGame::LevelPhysicsEnabled() const {
    const LevelSegment* segment = Segment();
    return segment && segment->PhysicsEnabled();
}

void RoundDrawingGame::StartLevel() {
    if (RoundFlow::Inst) RoundFlow::Inst->StartLevel();
}

void RoundDrawingGame::HideHints() {
    if (LevelSegment* segment = Segment()) segment->SetHintsEnabled(false);
}

void RoundDrawingGame::CheckForButtonReleases() {
    if (LevelSegment* segment = Segment()) segment->CheckForButtonReleases();
}

const lark::GameObject* RoundDrawingGame::CurrentPencilTemplate() const {
    // With an empty pencil list there is no current pencil to ask for, so this test must come
    // before CurrentPencilPrefab.
    if (!Game::Inst || Game::Inst->Pencils.empty()) return nullptr;
    return FindLevelTemplate(Game::Inst->CurrentPencilPrefab().templatePath);
}

bool RoundDrawingGame::FaderShowing() const {
    // The flow counts as fading even when a transition runs without the fader, so the fader object
    // alone would not tell.
    if (RoundFlow::Inst && RoundFlow::Inst->Fading()) return true;
    return Fader::Inst && Fader::Inst->gameObject()->activeSelf();
}

lark::Component* RoundDrawingGame::RoutineHost() const {
    // Routines hosted on the game manager keep running through SegmentTransition, which stops
    // those on the level copy's own components.
    return Game::Inst;
}

float RoundDrawingGame::UndrawableFlashTime() const {
    // The qualified name calls the base class's default; an unqualified call would enter this
    // override again without end. The same holds for the tuning values below.
    return Game::Inst ? Game::Inst->undrawableFlashTime : DrawingGame::UndrawableFlashTime();
}
float RoundDrawingGame::UndrawableFlashes() const {
    return Game::Inst ? Game::Inst->undrawableFlashes : DrawingGame::UndrawableFlashes();
}
lark::Color RoundDrawingGame::UndrawableFlashColor() const {
    return Game::Inst ? Game::Inst->undrawableFlashColor : DrawingGame::UndrawableFlashColor();
}
float RoundDrawingGame::HintPulseSpeed() const {
    return Game::Inst ? Game::Inst->hintPulseSpeed : DrawingGame::HintPulseSpeed();
}
float RoundDrawingGame::HintDrawSpeed() const {
    return Game::Inst ? Game::Inst->hintDrawSpeed : DrawingGame::HintDrawSpeed();
}
float RoundDrawingGame::HintReplayDelay() const {
    return Game::Inst ? Game::Inst->hintReplayDelay : DrawingGame::HintReplayDelay();
}

}  // namespace Larkmoor
