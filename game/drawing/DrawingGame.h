#pragma once
// What the drawing code needs from the rest of the game: the lead, the state of play, the
// running level, the equipped pencil, the screen fader and a few settings of the game
// manager. The game installs an adapter over its managers; until one is installed a plain
// standalone state answers, which is what the pencil preview and the tests use.

#include <algorithm>
#include <string>

#include "engine/core/Math.h"

namespace lark {
class Component;
class GameObject;
}  // namespace lark

namespace Larkmoor {

class DrawingGame {
public:
    virtual ~DrawingGame() = default;

    virtual float LeadLeft() const = 0;
    virtual void SetLeadLeft(float _lead) = 0;
    // Gives back a rejected line's lead once the level runs (fills the lead before that).
    virtual void ResetLead(float _leadUsed) = 0;

    virtual bool LevelStarted() const = 0;
    // A death cutscene is showing (drawing cannot start).
    virtual bool DeathSceneShowing() const = 0;
    // The level copy in the scene, or null; new lines hang under it.
    virtual lark::GameObject* CurrentLevelSegment() const = 0;
    // Whether the current level copy's physics runs (false without a level).
    virtual bool LevelPhysicsEnabled() const = 0;
    // Starts the waiting level (physics, timers, the character walks).
    virtual void StartLevel() = 0;
    // Switches the current level's hints off (a finished line hides them).
    virtual void HideHints() = 0;
    // A drawn line went back to the pool: the level re-tests its pressure buttons.
    virtual void CheckForButtonReleases() {}

    // The equipped pencil's object template (rides the pointer and traces hints), or null.
    virtual const lark::GameObject* CurrentPencilTemplate() const = 0;
    // The screen fader's cover is up.
    virtual bool FaderShowing() const = 0;
    // Hosts routines that must outlive a line (the rejection fade); null: the line hosts them.
    virtual lark::Component* RoutineHost() const = 0;

    // Undrawable flashing at level start.
    virtual float UndrawableFlashTime() const { return 1; }
    virtual float UndrawableFlashes() const { return 3; }
    virtual lark::Color UndrawableFlashColor() const { return {1, 0, 0, 1}; }
    // Hint timing.
    virtual float HintPulseSpeed() const { return 10; }
    virtual float HintDrawSpeed() const { return 2; }
    virtual float HintReplayDelay() const { return 1; }

    // The installed adapter, or the standalone state.
    static DrawingGame& Get();
    // Installs an adapter (not owned); null goes back to the standalone state.
    static void Install(DrawingGame* _game);
};

// Plain state with the game's rules for lead and level start; the default answer.
class StandaloneDrawingGame : public DrawingGame {
public:
    float maxLead = 100;
    float leadLeft = 100;
    bool levelStarted = false;
    bool deathSceneShowing = false;
    bool physicsEnabled = false;
    bool faderShowing = false;
    lark::GameObject* levelSegment = nullptr;
    const lark::GameObject* pencilTemplate = nullptr;
    lark::Component* routineHost = nullptr;
    int startLevelCalls = 0;
    int hideHintsCalls = 0;
    int buttonChecks = 0;

    float LeadLeft() const override { return leadLeft; }
    void SetLeadLeft(float _lead) override { leadLeft = _lead; }
    // The game manager's rule: a refund never lifts the lead above what the level granted.
    void ResetLead(float _leadUsed) override {
        leadLeft = physicsEnabled ? std::min(leadLeft + _leadUsed, maxLead) : maxLead;
    }
    bool LevelStarted() const override { return levelStarted; }
    bool DeathSceneShowing() const override { return deathSceneShowing; }
    lark::GameObject* CurrentLevelSegment() const override { return levelSegment; }
    bool LevelPhysicsEnabled() const override { return levelSegment && physicsEnabled; }
    void StartLevel() override {
        ++startLevelCalls;
        levelStarted = true;
        physicsEnabled = true;
    }
    void HideHints() override;
    void CheckForButtonReleases() override { ++buttonChecks; }
    const lark::GameObject* CurrentPencilTemplate() const override { return pencilTemplate; }
    bool FaderShowing() const override { return faderShowing; }
    lark::Component* RoutineHost() const override { return routineHost; }

    // Back to a fresh level with this much lead.
    void Reset(float _lead = 100);
};

// Something on a level copy that shows and hides its hint (the hint component answers).
class HintSwitch {
public:
    virtual ~HintSwitch() = default;
    virtual void SetHintsEnabled(bool _enable) = 0;
};

StandaloneDrawingGame& StandaloneDrawing();

}  // namespace Larkmoor
