/*
 * Turns repeated contact into two steps, crack and then break, kept in one flag and one timestamp.
 * The enter and stay callbacks both end in Touched, which compares the game time with the moment
 * of the crack. Breaking deactivates the object instead of destroying it, so Init can bring it
 * back whole.
 */
#include "game/hazards/FragileFloor.h"

#include "engine/scene/Contact.h"
#include "engine/scene/GameObject.h"
#include "game/hazards/HazardSupport.h"

namespace Larkmoor {

void FragileFloor::Fields(lark::FieldVisitor& _v) {
    _v.Field("effectedTags", effectedTags);
    _v.Object("spriteRenderer", spriteRenderer);
    _v.Object("triggerSprite", triggerSprite);
    _v.Field("triggerPfx", triggerPfx);
    _v.Field("destructionPfx", destructionPfx);
}

void FragileFloor::Init(LevelSegment&) {
    gameObject()->SetActive(true);
    triggered = false;
    ShowCracked(false);
}

void FragileFloor::ShowCracked(bool _cracked) {
    // When one object fills both roles nothing is switched, as hiding the whole picture would hide
    // the cracked one too.
    if (triggerSprite && triggerSprite != spriteRenderer) {
        triggerSprite->SetActive(_cracked);
        if (spriteRenderer) spriteRenderer->SetActive(!_cracked);
    }
}

// Standing on it counts as much as landing on it: the character that walks on cracks it, and
// its next touch after the cooldown breaks it.
void FragileFloor::OnCollisionEnter2D(const lark::Collision2D& _collision) {
    Touched(_collision.gameObject);
}
void FragileFloor::OnCollisionStay2D(const lark::Collision2D& _collision) {
    Touched(_collision.gameObject);
}

void FragileFloor::Touched(const lark::GameObject* _other) {
    if (!TagListed(_other, effectedTags)) return;
    const float now = GameTime(*this);
    if (!triggered) {
        SpawnEffect(triggerPfx, transform().position());
        ShowCracked(true);
        triggered = true;
        triggerTime = now;
        return;
    }
    // Later touches do not move triggerTime: after a crack at 2.00 s, contact at 2.05 s is ignored
    // and contact at 2.12 s breaks the floor.
    if (now - triggerTime <= TriggerCooldown) return;
    SpawnEffect(destructionPfx, transform().position());
    gameObject()->SetActive(false);
}

void FragileFloor::Describe(LevelObjectReportWriter& _out) const {
    _out.Text("state", !gameObject()->activeSelf() ? "broken" : triggered ? "cracked" : "intact");
}

}  // namespace Larkmoor
