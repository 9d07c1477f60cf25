#pragma once
// A reward icon flying to the currency bar: from an origin, bending through a point a random
// way to its right, onto a target, all in the canvas units of the layer it flies in. The
// end-of-round screen and draw-in pay their coins this way.

#include <functional>

#include "engine/core/Math.h"

namespace lark {
class GameObject;
}

namespace Larkmoor {

class PooledObject;

// The centre of a laid-out rectangle in the top-left frame of another one (canvas units).
lark::Vec2 CentreIn(const lark::GameObject* _object, const lark::GameObject* _frame);

struct IconFlight {
    const lark::GameObject* icon = nullptr;  // a pooled template
    lark::GameObject* layer = nullptr;       // full-screen parent of the flying icons
    lark::Vec2 origin, target;               // in the layer's units
    float minStrayX = 2, maxStrayX = 5;      // the detour to the right
    float duration = 0.333f;                 // 0: it lands at once
};

// Spawns the icon and flies it; `_onArrive` runs with it when it lands, just before it goes
// back to its pool (an icon recycled early never lands). Without an icon or a layer nothing
// flies: `_onArrive` runs at once with null, and null is returned.
PooledObject* FlyIcon(const IconFlight& _flight, std::function<void(PooledObject*)> _onArrive);

}  // namespace Larkmoor
