#pragma once
// Placing menu pieces in their parent (canvas units, y down), once or per screen shape.

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/menus/MenuBuilder.h"
#include "game/ui/menus/MenuKit.h"

namespace Larkmoor::menu_placement {

using lark::GameObject;
using lark::Vec2;
using Placement = AdaptiveRect::Placement;

inline lark::RectTransform* R(GameObject* _o) {
    return _o->GetComponent<lark::RectTransform>();
}

// A box anchored at a point of the parent (fractions), pivot there too.
inline Placement At(Vec2 _anchor, Vec2 _position, Vec2 _size) {
    return {_anchor, _anchor, _position, _size, _anchor};
}
// The parent less the insets.
inline Placement Inset(float _l, float _t, float _r, float _b) {
    return {{0, 0}, {1, 1}, {(_l - _r) * 0.5f, (_t - _b) * 0.5f}, {-(_l + _r), -(_t + _b)}, {0.5f, 0.5f}};
}
// A band of the parent between two fractions of its width and height, less a margin.
inline Placement Band(Vec2 _min, Vec2 _max, float _margin = 0) {
    return {_min, _max, {0, 0}, {-2 * _margin, -2 * _margin}, {0.5f, 0.5f}};
}

inline void Put(GameObject* _o, const Placement& _p) {
    PlaceRect(*R(_o), _p.anchorMin, _p.anchorMax, _p.position, _p.size, _p.pivot);
}

inline void Adapt(GameObject* _o, const Placement& _portrait, const Placement& _landscape) {
    auto* a = _o->AddComponent<AdaptiveRect>();
    a->portrait = _portrait;
    a->landscape = _landscape;
    a->Apply(false);
}

}  // namespace Larkmoor::menu_placement
