#include "game/hazards/HazardCasts.h"

#include "game/level/LevelHooks.h"

namespace Larkmoor {

namespace {
// Reused by every cast (the hazards cast each physics step), with room made at start-up.
std::vector<lark::RaycastHit2D> hits = [] {
    std::vector<lark::RaycastHit2D> v;
    v.reserve(32);
    return v;
}();
}  // namespace

lark::RaycastHit2D FirstSolidHit(lark::Vec2 _origin, lark::Vec2 _direction, float _distance, uint32_t _mask,
                                 const lark::Rigidbody2D* _ignore) {
    lark::Physics2D::RaycastAll(_origin, _direction, _distance, _mask, hits);
    // The pencil tip follows the finger through everything; it shields nobody.
    const lark::Collider2D* pointer = LevelHooks::Current().PointerCollider();
    for (const lark::RaycastHit2D& hit : hits) {
        if (hit.collider->IsTrigger() || hit.collider == pointer) continue;
        if (_ignore && hit.rigidbody == _ignore) continue;
        return hit;
    }
    return {};
}

}  // namespace Larkmoor
