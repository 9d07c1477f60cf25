#pragma once
// The hint of a level copy: authored hint lines that pulse while a copy of the player's
// pencil traces the current one again and again. It is shown when bought or, on tutorial
// levels, after enough deaths, and hidden as soon as a line is finished and kept, the level
// starts or the copy is set up again. A bought hint stays bought for the copy.
//
// The level segment carries this component on its own object (or below it).

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/drawing/DrawingGame.h"

namespace lark {
class GameObject;
class LineRenderer;
}  // namespace lark

namespace Larkmoor {

class Pencil;

class LevelHints : public lark::Component, public HintSwitch {
    LARK_COMPONENT(LevelHints)
public:
    // Authored.
    lark::GameObject* hintParent = nullptr;          // shown exactly while active
    std::vector<lark::GameObject*> hintLineObjects;  // each with a LineRenderer, in order
    bool showTutorialHint = false;
    int numDeathsForHint = 0;
    lark::Color pulseColor{0, 0, 0, 1};

    // Run-time.
    bool HintUsed = false;
    float hintLength = 0;
    Pencil* hintPencilInstance = nullptr;
    lark::RoutineHandle hintIe;
    int currentHintIndex = 0;

    void Fields(lark::FieldVisitor& _v) override;

    void SetHintsEnabled(bool _enable) override;
    bool HintEnabled() const;
    void UpdateHintLength();
    void StartHintLoop();
    // The point at fraction _t of the current hint line's length.
    lark::Vec3 GetHintPosition(float _t);
    // Set-up of the copy (the level segment's Init): back to the first line, hidden.
    void Init();
    // Whether the fade finish shows the hint by itself.
    bool ShowsAutomatically(int _levelDeaths) const {
        return HintUsed || (showTutorialHint && _levelDeaths >= numDeathsForHint);
    }

    void Update() override;
    void OnDisable() override;

    // The hint lines' renderers, in order (null where an object has none).
    const std::vector<lark::LineRenderer*>& HintLines();

private:
    void ReleasePencil();
    Pencil* fadingPencil_ = nullptr;  // the last tracing pencil, while it fades out
    std::vector<lark::LineRenderer*> lines_;
};

// What buying a hint needs from the game and the HUD.
class HintShop {
public:
    virtual ~HintShop() = default;
    virtual int HintsAvailable() const = 0;
    virtual void SetHintsAvailable(int _hints) = 0;
    virtual void OpenHintStore() = 0;
    virtual bool FaderRunning() const = 0;
    virtual void HideHintNotification() {}
    virtual void RecordHintUse() {}
};

// Makes every level copy's hint trace with LevelHints: the copy gets the component (taking its
// hint node and lines) the first time its hint is shown or hidden.
void InstallLevelHints();

// The HUD's hint button: opens the store with no hints left; otherwise, unless the hint is
// already shown or a transition runs, spends one hint and shows it. True when one was spent.
bool BuyHint(LevelHints& _hints, HintShop& _shop);

}  // namespace Larkmoor
