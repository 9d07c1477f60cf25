/*
 * Checks the contacts of a hit from a listed tag and, when one is strong enough, spawns the effect
 * and switches the object off. The object is not destroyed, so Init only has to switch it on
 * again.
 */
#include "game/hazards/Breakable.h"

#include "engine/scene/Contact.h"
#include "engine/scene/GameObject.h"
#include "game/hazards/HazardSupport.h"

namespace Larkmoor {

void Breakable::Fields(lark::FieldVisitor& _v) {
    _v.Field("effectedTags", effectedTags);
    _v.Field("impactToBreak", impactToBreak);
    _v.Field("destructionPfx", destructionPfx);
}

void Breakable::Init(LevelSegment&) {
    gameObject()->SetActive(true);
}

void Breakable::OnCollisionEnter2D(const lark::Collision2D& _collision) {
    if (!TagListed(_collision.gameObject, effectedTags)) return;
    for (int i = 0; i < _collision.contactCount; ++i) {
        if (_collision.contacts[i].normalImpulse <= impactToBreak) continue;
        SpawnEffect(destructionPfx, transform().position());
        gameObject()->SetActive(false);
        // Stops at the first strong contact, so one hit leaves one effect.
        return;
    }
}

void Breakable::Describe(LevelObjectReportWriter& _out) const {
    _out.Text("state", gameObject()->activeSelf() ? "intact" : "broken");
}

}  // namespace Larkmoor
