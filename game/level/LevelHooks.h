#pragma once
// What the level and the character ask of the rest of the game: the round flow, the drawing
// manager, the in-level HUD, analytics and the screen. The level code calls only these; the
// game manager, drawing manager and HUD install implementations as they come to exist, and
// tests install recorders. The defaults reach the game manager where there is one and do
// nothing otherwise.

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "game/core/ContentModel.h"

namespace lark {
class Collider2D;
class Component;
class GameObject;
}  // namespace lark

namespace Larkmoor {

// The HUD parts the character and the level drive.
// A template by content path: one registered in memory under that name (tests, tools), else
// the content file. Null (logged) when neither exists.
const lark::GameObject* FindLevelTemplate(const std::string& _path);
void RegisterLevelTemplate(const std::string& _path, const lark::GameObject* _template);
void ClearLevelTemplates();

class ILevelHud {
public:
    virtual ~ILevelHud() = default;
    virtual void SetCountdownVisible(bool _visible) { (void)_visible; }
    virtual void SetCountdownText(std::string_view _text) { (void)_text; }
    virtual void SetHintNotification(bool _notify) { (void)_notify; }
    virtual void ClearEraserFtue() {}
    // A scratch-card ticket collected at a world point flies to the ticket display.
    virtual void TicketFlyout(lark::Vec3 _from) { (void)_from; }
    // The HUD screen off at once (a death cutscene plays full screen).
    virtual void DisableInstantly() {}

    static ILevelHud& Current();
    // Null puts back the silent HUD.
    static void Set(ILevelHud* _hud);
};

enum class ProgressionStatus { Start, Complete, Fail };

class LevelHooks {
public:
    virtual ~LevelHooks() = default;

    // Round flow.
    virtual void SegmentTransition(bool _progress, bool _skipTransition, bool _eor);
    virtual void DelayedRestart(float _delay);

    // Drawing manager.
    virtual void FinishDrawing(bool _checkForGameStart, bool _hidePencilImmediately, bool _updateLine) {
        (void)_checkForGameStart, (void)_hidePencilImmediately, (void)_updateLine;
    }
    virtual void DestroyLines() {}
    // The collider of the drawing tip, which the level's bodies ignore while it runs.
    virtual lark::Collider2D* PointerCollider() { return nullptr; }

    // Screen.
    virtual void SetCameraBackground(lark::Color _color);
    virtual void SetViewportBarsActive(bool _active) { (void)_active; }

    // Analytics.
    virtual void DesignEvent(std::string_view _event) { (void)_event; }
    virtual void ProgressionEvent(ProgressionStatus _status, std::string_view _progression, int _score) {
        (void)_status, (void)_progression, (void)_score;
    }
    virtual void RecordDeath() {}

    // Game state the level reads.
    virtual lark::GameObject* CurrentLevelSegment() const;
    virtual int OverallLevelIndex() const;
    // The stored index of the previous level (-1 when none), of the challenges or the main levels.
    virtual int PreviousLevelIndex(bool _challenge) const;
    virtual std::string CharacterArtFor(Environment _environment) const;
    virtual lark::Color BackgroundColorFor(Environment _environment) const;
    virtual float LeadMultiplierFor2Stars() const;
    virtual float LeadMultiplierFor3Stars() const;
    virtual float LeadUsed() const;
    // Routines that must outlive the level or the character run here.
    virtual lark::Component* RoutineHost() const;

    static LevelHooks& Current();
    // Null puts back the defaults.
    static void Set(LevelHooks* _hooks);
};

}  // namespace Larkmoor
