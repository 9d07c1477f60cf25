/*
 * Adds a filter to the engine's solid ray casts so that the current pointer collider is passed
 * over; the single cast can pass over one body as well.
 */
#include "game/hazards/HazardCasts.h"

#include "game/level/LevelHooks.h"

namespace Larkmoor {

lark::RaycastHit2D FirstSolidHit(lark::Vec2 _origin, lark::Vec2 _direction, float _distance, uint32_t _mask,
                                 const lark::Rigidbody2D* _ignore) {
    // The pencil tip follows the finger through everything; it shields nobody.
    const lark::Collider2D* pointer = LevelHooks::Current().PointerCollider();
    return lark::Physics2D::RaycastSolid(
        _origin, _direction, _distance, _mask, [&](const lark::RaycastHit2D& _hit) {
            // The body is compared only when _ignore is given; otherwise a hit without a rigidbody
            // would equal the null _ignore and be dropped.
            return _hit.collider != pointer && !(_ignore && _hit.rigidbody == _ignore);
        });
}

void FirstSolidHits(std::span<const lark::Vec2> _origins, lark::Vec2 _direction, float _distance,
                    uint32_t _mask, std::span<lark::RaycastHit2D> _out) {
    const lark::Collider2D* pointer = LevelHooks::Current().PointerCollider();
    lark::Physics2D::RaycastSolidParallel(
        _origins, _direction, _distance, _mask, _out,
        [&](const lark::RaycastHit2D& _hit) { return _hit.collider != pointer; });
}

}  // namespace Larkmoor
