#pragma once
// Ray casts the hazards share: blast rays, the blast's line of sight and wind rays each want
// the first solid thing along the ray. Trigger areas (the wind's own box, the goal, no-drawing
// hatches) are not in the way.

#include "engine/physics/PhysicsSystem.h"

namespace Larkmoor {

// The first hit along the ray that is not a trigger and not a collider of `_ignore` (the
// caster's own body), or an empty hit.
lark::RaycastHit2D FirstSolidHit(lark::Vec2 _origin, lark::Vec2 _direction, float _distance, uint32_t _mask,
                                 const lark::Rigidbody2D* _ignore = nullptr);
// FirstSolidHit from each origin along one direction and length (the wind's parallel rays),
// worked out together: _out[i] for _origins[i].
void FirstSolidHits(std::span<const lark::Vec2> _origins, lark::Vec2 _direction, float _distance,
                    uint32_t _mask, std::span<lark::RaycastHit2D> _out);

}  // namespace Larkmoor
