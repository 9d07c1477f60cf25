/*
 * Declares two adapters without data members of their own; RoundFlow owns one of each, installs
 * them when it wakes and takes them out again before it goes.
 */
#pragma once
// The round flow's answers to the level code and the drawing code: the game manager's state,
// the drawing manager, the viewport bars and the gateways, behind the interfaces those two
// folders call.

#include "game/drawing/DrawingGame.h"
#include "game/level/LevelHooks.h"

namespace Larkmoor {

// A forward declaration is enough, since this header just names a pointer to the type.
class LevelSegment;

// LevelHooks::Set receives a plain pointer to this object, so it must stay alive until another one
// is set.
class RoundLevelHooks : public LevelHooks {
public:
    void SegmentTransition(bool _progress, bool _skipTransition, bool _eor) override;
    void DelayedRestart(float _delay) override;
    void FinishDrawing(bool _checkForGameStart, bool _hidePencilImmediately, bool _updateLine) override;
    void DestroyLines() override;
    lark::Collider2D* PointerCollider() override;
    void SetViewportBarsActive(bool _active) override;
    void DesignEvent(std::string_view _event) override;
    void ProgressionEvent(ProgressionStatus _status, std::string_view _progression, int _score) override;
    void RecordDeath() override;
};

// The tuning getters at the end override base class versions, which still supply the values while
// no game manager exists.
class RoundDrawingGame : public DrawingGame {
public:
    float LeadLeft() const override;
    void SetLeadLeft(float _lead) override;
    void ResetLead(float _leadUsed) override;
    bool LevelStarted() const override;
    bool DeathSceneShowing() const override;
    lark::GameObject* CurrentLevelSegment() const override;
    bool LevelPhysicsEnabled() const override;
    void StartLevel() override;
    void HideHints() override;
    void CheckForButtonReleases() override;
    const lark::GameObject* CurrentPencilTemplate() const override;
    bool FaderShowing() const override;
    lark::Component* RoutineHost() const override;
    float UndrawableFlashTime() const override;
    float UndrawableFlashes() const override;
    lark::Color UndrawableFlashColor() const override;
    float HintPulseSpeed() const override;
    float HintDrawSpeed() const override;
    float HintReplayDelay() const override;

private:
    // Static because it depends on the current RoundFlow alone. Use the result at once and do not
    // store it, since a transition may replace the level.
    static LevelSegment* Segment();
};

}  // namespace Larkmoor
