/*
 * Shows a level's hint by pulsing its lines and letting a pooled pencil trace the current one in a
 * loop. SetHintsEnabled is the switch: it measures the line and starts the loop, or stops it and
 * gives the pencils back. Each round goes from tracing to fading to a replay delay, and then
 * starts again. hintIe holds the routine for tracing or for the delay, while the two pencil
 * pointers say which pencil must be returned if the hint is cut short. Buying a hint and the level
 * segment's driver both end in that same switch.
 */
#include "game/level/hints/LevelHints.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/drawing/Pencil.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/Pooling.h"
#include "game/level/LevelSegment.h"
#include "game/level/hints/HintPath.h"

namespace Larkmoor {

using lark::Vec2;
using lark::Vec3;

void LevelHints::Fields(lark::FieldVisitor& _v) {
    _v.Object("hintParent", hintParent);
    _v.Objects("hintLineRenderers", hintLineObjects);
    _v.Field("showTutorialHint", showTutorialHint);
    _v.Field("numDeathsForHint", numDeathsForHint);
    _v.Field("pulseColor", pulseColor);
}

const std::vector<lark::LineRenderer*>& LevelHints::HintLines() {
    // Refilled on every call (the list keeps its room), so authored changes are seen at once.
    lines_.clear();
    // An object without a renderer still takes a slot, so currentHintIndex keeps matching the
    // authored order.
    for (auto* o : hintLineObjects) lines_.push_back(o ? o->GetComponent<lark::LineRenderer>() : nullptr);
    return lines_;
}

bool LevelHints::HintEnabled() const {
    return hintParent && hintParent->activeSelf();
}

void LevelHints::Init() {
    currentHintIndex = 0;
    SetHintsEnabled(false);
}

// Takes back both the tracing and the fading pencil. The InUse test keeps a pencil that has
// already gone back from being recycled twice.
void LevelHints::ReleasePencil() {
    if (hintPencilInstance && hintPencilInstance->InUse) hintPencilInstance->Recycle();
    hintPencilInstance = nullptr;
    if (fadingPencil_ && fadingPencil_->InUse) fadingPencil_->Recycle();
    fadingPencil_ = nullptr;
}

void LevelHints::SetHintsEnabled(bool _enable) {
    if (!hintParent) return;
    // The old loop is stopped first, so enabling twice does not leave two routines moving one
    // pencil.
    if (hintIe) StopRoutine(hintIe);
    hintIe = {};
    hintParent->SetActive(_enable);
    if (_enable) {
        // The length must be known before the loop starts, because StartHintLoop derives the
        // tracing time from it.
        UpdateHintLength();
        StartHintLoop();
    } else {
        ReleasePencil();
    }
}

void LevelHints::UpdateHintLength() {
    const auto& lines = HintLines();
    if (lines.empty()) return;
    // A bad index or a missing renderer leaves the length at 0 instead of the previous line's
    // value.
    hintLength = 0;
    if (currentHintIndex < 0 || currentHintIndex >= static_cast<int>(lines.size())) return;
    if (const lark::LineRenderer* r = lines[static_cast<size_t>(currentHintIndex)])
        hintLength = HintLineLength(r->points);
}

Vec3 LevelHints::GetHintPosition(float _t) {
    const auto& lines = HintLines();
    const lark::LineRenderer* current =
        currentHintIndex >= 0 && currentHintIndex < static_cast<int>(lines.size())
            ? lines[static_cast<size_t>(currentHintIndex)]
            : nullptr;
    // Hint lines are drawn in their own object's space; the pencil moves in the world.
    auto world = [](const lark::LineRenderer& _r, Vec2 _p) {
        return _r.useWorldSpace ? Vec3{_p.x, _p.y, 0} : _r.transform().TransformPoint({_p.x, _p.y, 0});
    };
    if (current && current->points.size() > 1)
        if (auto p = PointAlongHintLine(current->points, hintLength * _t)) return world(*current, *p);
    if (!lines.empty() && lines.back() && lines.back()->points.size() > 1)
        return world(*lines.back(), lines.back()->points.back());
    lark::Log::Error("Hints not set up correctly for " + gameObject()->name + "!");
    return {0, 0, 0};
}

void LevelHints::StartHintLoop() {
    if (!hintParent || !hintParent->activeSelf()) return;
    DrawingGame& game = DrawingGame::Get();
    const float speed = game.HintDrawSpeed();
    // A line of 6 units at speed 3 takes 2 seconds; a speed of 0 or less gives duration 0 instead
    // of a division by zero.
    const float duration = speed > 0 ? hintLength / speed : 0;
    auto step = [this](float _t) {
        // The pencil is spawned by the first step, and a spawn that gave nothing is tried again on
        // the next one.
        if (!hintPencilInstance) {
            hintPencilInstance = Pooling::SpawnAs<Pencil>(DrawingGame::Get().CurrentPencilTemplate());
            if (hintPencilInstance) hintPencilInstance->Enable(true);
        }
        if (hintPencilInstance) hintPencilInstance->transform().SetPosition(GetHintPosition(_t));
    };
    auto done = [this] {
        Pencil* pencil = hintPencilInstance;
        // The pencil changes owner here: the tracing pointer is emptied so the next round spawns
        // its own, and fadingPencil_ takes over so ReleasePencil can still reach it.
        hintPencilInstance = nullptr;
        hintIe = {};
        if (!pencil) return;
        // The pencil fades on its own routine. If this copy goes away meanwhile, OnDisable
        // takes the pencil back, which stops the fade before this callback can run.
        fadingPencil_ = pencil;
        pencil->FadeOut(
            [this, pencil] {
                fadingPencil_ = nullptr;
                if (pencil->InUse) pencil->Recycle();
                // The object or the hint may have been switched off during the fade, in which case
                // no replay is planned.
                if (!gameObject()->activeInHierarchy() || !HintEnabled()) return;
                // The wait is kept in hintIe as well, so SetHintsEnabled and OnDisable can stop a
                // replay that has not begun.
                hintIe = StartRoutine(EdUtils::Delay(DrawingGame::Get().HintReplayDelay(), [this] {
                    hintIe = {};
                    StartHintLoop();
                }));
            },
            false);
    };
    hintIe = StartRoutine(EdUtils::TimerLoop(duration, step, done));
}

void LevelHints::Update() {
    if (!hintParent || !hintParent->activeInHierarchy()) return;
    const auto& lines = HintLines();
    if (lines.empty()) return;
    const float now = gameObject()->scene() ? gameObject()->scene()->time().time() : 0;
    // The sine swings by 0.25 around 0.65, so the alpha stays between 0.4 and 0.9.
    pulseColor.a = std::sin(now * DrawingGame::Get().HintPulseSpeed()) * 0.25f + 0.65f;
    for (auto* r : lines)
        if (r) r->startColor = r->endColor = pulseColor;
}

void LevelHints::OnDisable() {
    if (hintIe) StopRoutine(hintIe);
    hintIe = {};
    ReleasePencil();
}

namespace {

// Links a level segment to its LevelHints. The component is added on first use and takes the hint
// node and lines at that moment; the settings below are copied again on every call.
class LevelHintsDriver : public LevelHintDriver {
public:
    void SetHintsEnabled(LevelSegment& _segment, bool _enable) override {
        LevelHints* hints = _segment.GetComponent<LevelHints>();
        if (!hints) {
            hints = _segment.gameObject()->AddComponent<LevelHints>();
            hints->hintParent = _segment.hintParent;
            for (lark::LineRenderer* r : _segment.hintLineRenderers)
                if (r) hints->hintLineObjects.push_back(r->gameObject());
        }
        hints->showTutorialHint = _segment.showTutorialHint;
        hints->numDeathsForHint = _segment.numDeathsForHint;
        hints->HintUsed = _segment.HintUsed;
        // The index has to arrive before the switch, which measures the line it points to.
        hints->currentHintIndex = _segment.currentHintIndex;
        hints->SetHintsEnabled(_enable);
    }
};

}  // namespace

void InstallLevelHints() {
    // Static, because LevelSegment keeps a plain pointer to the driver after this function
    // returns.
    static LevelHintsDriver driver;
    LevelSegment::hintDriver = &driver;
}

bool BuyHint(LevelHints& _hints, HintShop& _shop) {
    // An empty stock is checked first, so the store opens even while a hint is showing.
    if (_shop.HintsAvailable() <= 0) {
        _shop.OpenHintStore();
        return false;
    }
    if (_hints.HintEnabled() || _shop.FaderRunning()) return false;
    // The hint is paid for only after the checks have passed; with 1 left the stock drops to 0,
    // and the next press opens the store unless it was refilled.
    _shop.SetHintsAvailable(_shop.HintsAvailable() - 1);
    _shop.HideHintNotification();
    _shop.RecordHintUse();
    _hints.HintUsed = true;
    _hints.SetHintsEnabled(true);
    return true;
}

}  // namespace Larkmoor
