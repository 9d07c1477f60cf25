/*
 * Gives undrawable areas a physics layer of their own, pulses their marking on request and passes
 * the player's trigger hits to the eraser tutorial. Awake applies the layer, while Flash runs a
 * timed routine that colours the sprite through FlashColor. The two tutorial zones share the
 * static state of EraserTutorialHud: one asks the installed HUD to start, the other clears the
 * active flag.
 */
#include "game/drawing/Undrawable.h"

#include <cmath>

#include "engine/physics/Components2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "game/drawing/DrawingGame.h"
#include "game/drawing/DrawingManager.h"
#include "game/foundation/EdUtils.h"

namespace Larkmoor {

EraserTutorialHud* EraserTutorialHud::current = nullptr;
bool EraserTutorialHud::EraserFtueActive = false;

void Undrawable::Fields(lark::FieldVisitor& _v) {
    _v.Ref("sprite", sprite);
}

int Undrawable::Layer() {
    // Without a physics system the layer is only looked up; no collision rules are set.
    lark::PhysicsSystem* physics = lark::PhysicsSystem::Current();
    if (!physics) return lark::Layers::NameToLayer("Undrawable");
    const int onDraw = physics->world().RegisterLayer("OnDraw");
    const int layer = physics->world().RegisterLayer("Undrawable");
    if (layer < 0) return layer;
    // Every layer except OnDraw is ignored, the undrawable layer itself included. Running this
    // again for each area sets the same rules.
    for (int other = 0; other < lark::Layers::kCount; ++other)
        lark::Physics2D::IgnoreLayerCollision(layer, other, other != onDraw);
    return layer;
}

void Undrawable::Awake() {
    if (const int layer = Layer(); layer >= 0) gameObject()->layer = layer;
}

// A sawtooth: each flash starts at the full colour and falls to alpha 0.2. With 4 flashes, _t =
// 0.3 lies 0.05 into a period of 0.25, so the blend is 0.2 and an alpha of 1 becomes 0.84.
lark::Color Undrawable::FlashColor(lark::Color _flash, float _flashes, float _t) {
    if (_flashes <= 0) return {_flash.r, _flash.g, _flash.b, 0.2f};
    const lark::Color faint{_flash.r, _flash.g, _flash.b, 0.2f};
    const float period = 1.0f / _flashes;
    const float blend = _flashes * std::fmod(_t, period);
    return lark::Color::Lerp(_flash, faint, blend);
}

void Undrawable::Flash() {
    if (DrawingManager::InPreviewMode()) return;
    if (!sprite) sprite = GetComponent<lark::SpriteRenderer>();
    if (!sprite) return;
    DrawingGame& game = DrawingGame::Get();
    const lark::Color flash = game.UndrawableFlashColor();
    const float flashes = game.UndrawableFlashes();
    // A flash still running is replaced, otherwise two routines would write the same sprite's
    // colour.
    if (flashIe_) StopRoutine(flashIe_);
    lark::SpriteRenderer* s = sprite;
    flashIe_ = StartRoutine(EdUtils::TimerLoop(
        game.UndrawableFlashTime(),
        [s, flash, flashes](float _t) { s->color = FlashColor(flash, flashes, _t); },
        [this, s, flash] {
            flashIe_ = {};
            // At progress 1 the sawtooth can wrap round to the full colour, so the faint one is
            // set explicitly.
            s->color = {flash.r, flash.g, flash.b, 0.2f};
        },
        false, false));
}

void EraserFtue::Fields(lark::FieldVisitor& _v) {
    _v.Field("hintOrigin", hintOrigin);
    _v.Field("hintTarget", hintTarget);
}

void EraserFtue::OnTriggerEnter2D(lark::Collider2D* _other) {
    if (!_other || !_other->gameObject()->CompareTag("Player")) return;
    // With no HUD installed, entering the zone does nothing.
    if (EraserTutorialHud::current) EraserTutorialHud::current->StartEraserFtue(*this);
}

void EraserFtueEnd::OnTriggerEnter2D(lark::Collider2D* _other) {
    if (!_other || !_other->gameObject()->CompareTag("Player")) return;
    EraserTutorialHud::EraserFtueActive = false;
}

}  // namespace Larkmoor
