#pragma once
// The on-screen drawing tool: the pencil that rides the pointer while a line is drawn, the
// copy that traces a hint, and the eraser tool. This is the small part of the collectible
// pencil the drawing needs: showing it, fading it out, its line template and its colour.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Routine.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/TimingCurve.h"

namespace lark {
class GameObject;
class SpriteRenderer;
}  // namespace lark

namespace Larkmoor {

class Pencil : public PooledObject {
    LARK_COMPONENT(Pencil)
public:
    // Authored.
    // The pencil's own line template (a DrawnLine object); null: the drawing manager's default.
    const lark::GameObject* linePrefab = nullptr;
    std::string linePrefabPath;  // content file of the line template, loaded on first use
    // The line colour along the stroke, for pencils without their own line template.
    lark::Color gradientStart{0.36f, 0.37f, 0.4f, 1};
    lark::Color gradientEnd{0.36f, 0.37f, 0.4f, 1};
    float fadeOutTime = 0.2f;
    // While shown (not fading, not tracing a hint) the pencil rocks between the two angles
    // (degrees), once every animationLength seconds of game time; rotationCurve maps the phase
    // of the period to the blend from min to max (there and back by default).
    float animationAngleMin = 0;
    float animationAngleMax = 0;
    float animationLength = 1.5f;
    TimingCurve rotationCurve{{{0, 0}, {0.5f, 1}, {1, 0}}, true};
    // A preview stroke is moving it: it holds still.
    bool IsInactivePreviewPencil = false;
    // The pencil screen shows it on the dark background.
    bool darkPreviewBg = false;
    // Sounds of the tool in use (the eraser tool keeps the same ones).
    std::string startSound = "Line_Draw_Start";
    std::string loopSound = "Line_Draw_Lp";
    std::string endSound = "Line_Draw_End";

    void Fields(lark::FieldVisitor& _v) override;

    // The line template this pencil draws with, or null.
    const lark::GameObject* LinePrefab();

    // Shows the pencil at full opacity and starts the drawing sounds (a hint pencil is silent).
    void Enable(bool _hint);
    // Fades out, then hides; _hideImmediately hides at once. The action runs when hidden.
    void FadeOut(EdUtils::Action _onComplete, bool _hideImmediately);
    // Hidden at once, without sounds.
    void Disable();
    // Interface layers (pencil-select preview) or play layers.
    void SetUi(bool _ui);

    bool Shown() const { return shown_; }
    bool IsHint() const { return hint_; }
    float Alpha() const { return alpha_; }

    void Update() override;
    void OnRecycle() override;
    // The rocking angle at game time _time (seconds).
    float RockingAngle(float _time) const;

private:
    void SetAlpha(float _alpha);
    void StopSounds(bool _playEnd);
    lark::RoutineHandle fadeIe_;
    // Found once per object (a copy of a template refills it for its own object).
    std::vector<lark::SpriteRenderer*> sprites_;
    const lark::GameObject* spritesOf_ = nullptr;
    bool shown_ = false;
    bool hint_ = false;
    bool sounding_ = false;
    float alpha_ = 1;
};

}  // namespace Larkmoor
