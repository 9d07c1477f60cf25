#pragma once
// The visible marking of an area where drawing may not start, and the two trigger zones of
// the eraser tutorial.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/level/LevelParts.h"

namespace lark {
class SpriteRenderer;
}

namespace Larkmoor {

// The area takes no part in the physics of the character, lines or falling objects: its
// collider sits on a layer that meets only the pointer, so only the drawing refuses it.
class Undrawable : public lark::Component, public ILevelUndrawable {
    LARK_COMPONENT(Undrawable)
public:
    lark::SpriteRenderer* sprite = nullptr;  // defaults to the sprite on its own object

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    // Pulses the marking a few times, then leaves it faint.
    void Flash() override;
    // The physics layer of undrawable areas, set up to collide with the pointer's layer alone.
    static int Layer();
    // The colour at progress _t (0 to 1) of the flash.
    static lark::Color FlashColor(lark::Color _flash, float _flashes, float _t);

private:
    lark::RoutineHandle flashIe_;
};

class EraserFtue;

// What the in-level HUD does for the eraser tutorial.
class EraserTutorialHud {
public:
    virtual ~EraserTutorialHud() = default;
    virtual void StartEraserFtue(EraserFtue& _zone) = 0;
    static EraserTutorialHud* current;  // none until the HUD installs itself
    static bool EraserFtueActive;
};

class EraserFtue : public lark::Component {
    LARK_COMPONENT(EraserFtue)
public:
    lark::Vec2 hintOrigin{};
    lark::Vec2 hintTarget{};
    void Fields(lark::FieldVisitor& _v) override;
    void OnTriggerEnter2D(lark::Collider2D* _other) override;
};

class EraserFtueEnd : public lark::Component {
    LARK_COMPONENT(EraserFtueEnd)
public:
    void OnTriggerEnter2D(lark::Collider2D* _other) override;
};

}  // namespace Larkmoor
