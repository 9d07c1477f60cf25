#include "game/hazards/Bumper.h"

#include "engine/physics/Components2D.h"
#include "engine/scene/Contact.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/EdUtils.h"
#include "game/hazards/HazardSupport.h"
#include "game/level/Player.h"

namespace Larkmoor {

void Bumper::Fields(lark::FieldVisitor& _v) {
    _v.Field("effectedTags", effectedTags);
    _v.Field("multiplier", multiplier);
    _v.Field("bounce", bounce);
    _v.Field("turnPlayer", turnPlayer);
}

lark::Vec2 Bumper::Bounced(lark::Vec2 _relative, float _rotationDegrees, float _multiplier) {
    lark::Vec2 local = EdUtils::Rotated(_relative, -_rotationDegrees);
    local.y = -local.y;
    return EdUtils::Rotated(local, _rotationDegrees) * _multiplier;
}

void Bumper::OnCollisionEnter2D(const lark::Collision2D& _collision) {
    lark::GameObject* other = _collision.gameObject;
    if (!TagListed(other, effectedTags)) return;
    // Only what comes at its face bounces: a body already sent off that touches it again (the
    // character's collider is rebuilt when it turns round) is left to go.
    if (lark::Vec2::Dot(_collision.relativeVelocity, transform().up()) >= 0) return;
    PlaySound("Train_SpringButton");
    const lark::Vec2 v = Bounced(_collision.relativeVelocity, transform().rotation(), multiplier);
    if (bounce && _collision.rigidbody) _collision.rigidbody->SetVelocity(v);
    if (turnPlayer && other->CompareTag("Player"))
        if (Player* player = other->GetComponent<Player>()) player->SetDirection(v.x >= 0);
}

void Bumper::Describe(LevelObjectReportWriter& _out) const {
    _out.Text("state", "ready");
}

}  // namespace Larkmoor
