/*
 * Shows, rocks, fades and hides the drawing tool and keeps its sounds in step. Enable starts a
 * use, FadeOut ends it gently, and Disable or OnRecycle cut it short without the end sound. They
 * share fadeIe_, which marks a running fade, and sounding_, which marks sounds that still have to
 * be stopped. Each of these four cancels a running fade before going on, so an old fade cannot
 * hide a pencil that has just been shown again.
 */
#include "game/drawing/Pencil.h"

#include <cmath>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/content/ContentLoader.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

namespace Larkmoor {

namespace {
void PlaySound(const std::string& _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play(_name);
}
void StopSound(const std::string& _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Stop(_name);
}
}  // namespace

void Pencil::Fields(lark::FieldVisitor& _v) {
    _v.Field("linePrefab", linePrefabPath);
    _v.Field("gradientStart", gradientStart);
    _v.Field("gradientEnd", gradientEnd);
    _v.Field("fadeOutTime", fadeOutTime);
    _v.Field("animationAngleMin", animationAngleMin);
    _v.Field("animationAngleMax", animationAngleMax);
    _v.Field("animationLength", animationLength);
    _v.Record("rotationCurve", rotationCurve);
    _v.Field("darkPreviewBg", darkPreviewBg);
    _v.Field("startSound", startSound);
    _v.Field("loopSound", loopSound);
    _v.Field("endSound", endSound);
}

const lark::GameObject* Pencil::LinePrefab() {
    // A template assigned directly wins over the path. While the lookup yields null nothing is
    // remembered, so the next call tries again.
    if (!linePrefab && !linePrefabPath.empty())
        linePrefab = lark::ContentLibrary::Global().TryTemplate(linePrefabPath);
    return linePrefab;
}

void Pencil::Enable(bool _hint) {
    if (fadeIe_) StopRoutine(fadeIe_);
    fadeIe_ = {};
    hint_ = _hint;
    // A hint pencil holds the middle of its swing.
    if (_hint) transform().SetLocalRotation(std::lerp(animationAngleMin, animationAngleMax, 0.5f));
    gameObject()->SetActive(true);
    shown_ = true;
    SetAlpha(1);
    if (!_hint) {
        PlaySound(startSound);
        PlaySound(loopSound);
        sounding_ = true;
    }
}

void Pencil::FadeOut(EdUtils::Action _onComplete, bool _hideImmediately) {
    // The sounds end when the fade begins, not when the pencil is finally hidden.
    StopSounds(true);
    if (fadeIe_) StopRoutine(fadeIe_);
    fadeIe_ = {};
    // The handle and shown_ are reset before onComplete runs, so the action already finds the
    // pencil hidden and may enable it again.
    auto hide = [this, onComplete = std::move(_onComplete)] {
        fadeIe_ = {};
        shown_ = false;
        gameObject()->SetActive(false);
        onComplete();
    };
    // With no fade to play, the action runs before FadeOut returns; callers must be ready for it
    // to be called synchronously.
    if (_hideImmediately || fadeOutTime <= 0 || !gameObject()->activeInHierarchy()) {
        hide();
        return;
    }
    // Fading starts from the present opacity, so a second FadeOut during a fade does not flash
    // back to full. From 0.5, progress 0.5 gives 0.25.
    const float from = alpha_;
    fadeIe_ = StartRoutine(EdUtils::TimerLoop(
        fadeOutTime, [this, from](float _t) { SetAlpha(from * (1 - _t)); }, std::move(hide)));
}

void Pencil::Disable() {
    if (fadeIe_) StopRoutine(fadeIe_);
    fadeIe_ = {};
    StopSounds(false);
    shown_ = false;
    gameObject()->SetActive(false);
}

void Pencil::SetUi(bool _ui) {
    // Only the layer changes: the pencil's parts keep their own drawing order.
    const int layer = lark::Layers::NameToLayer(_ui ? "UI" : "Default");
    if (layer < 0) return;
    std::vector<lark::GameObject*> stack{gameObject()};
    while (!stack.empty()) {
        lark::GameObject* o = stack.back();
        stack.pop_back();
        o->layer = layer;
        for (auto& c : o->children()) stack.push_back(c.get());
    }
}

float Pencil::RockingAngle(float _time) const {
    // Also keeps a zero length out of the fmod and the division below.
    if (animationLength <= 0) return animationAngleMin;
    // With a length of 1.5, time 2.25 leaves 0.75 and phase 0.5, where the default curve has its
    // peak, so the angle is animationAngleMax.
    const float phase = std::fmod(_time, animationLength) / animationLength;
    return std::lerp(animationAngleMin, animationAngleMax, rotationCurve.Evaluate(phase));
}

void Pencil::Update() {
    if (fadeIe_ || hint_ || IsInactivePreviewPencil || !gameObject()->scene()) return;
    transform().SetLocalRotation(RockingAngle(gameObject()->scene()->time().time()));
}

// The fade and sounds are ended before the base class takes the object back, so neither carries
// over into its next use. hint_ and alpha_ keep their values here; Enable sets both.
void Pencil::OnRecycle() {
    if (fadeIe_) StopRoutine(fadeIe_);
    fadeIe_ = {};
    StopSounds(false);
    shown_ = false;
    PooledObject::OnRecycle();
}

void Pencil::SetAlpha(float _alpha) {
    alpha_ = _alpha;
    // The sprite list belongs to one object; a list found for another object is thrown away and
    // searched anew.
    if (spritesOf_ != gameObject()) {
        sprites_.clear();
        gameObject()->GetComponentsInChildren(sprites_, true);
        spritesOf_ = gameObject();
    }
    for (auto* s : sprites_) {
        s->color.a = _alpha;
        s->outlineColor.a = _alpha;
    }
}

void Pencil::StopSounds(bool _playEnd) {
    // A hint pencil does not set sounding_, so it ends silently, and hiding a pencil twice plays
    // the end sound once.
    if (!sounding_) return;
    sounding_ = false;
    StopSound(loopSound);
    if (_playEnd) PlaySound(endSound);
}

}  // namespace Larkmoor
