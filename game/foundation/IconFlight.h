#pragma once
// A reward icon flying to the currency bar or a display: from an origin, bending through a
// point a random distance off to one side, onto a target, all in the canvas units of the layer
// it flies in. The end-of-round screen, draw-in and the scratch card pay their prizes this way,
// and the level's HUD flies the ticket it collected.

#include <functional>

#include "engine/core/Math.h"

namespace lark {
class GameObject;
}

namespace Larkmoor {

class PooledObject;

// The centre of a laid-out rectangle in the top-left frame of another one (canvas units).
lark::Vec2 CentreIn(const lark::GameObject* _object, const lark::GameObject* _frame);
// The same from their screen rectangles, for objects under different scales (a card that grows
// on landscape screens under a currency bar that does not).
lark::Vec2 ScreenCentreIn(const lark::GameObject* _object, const lark::GameObject* _frame);

struct IconFlight {
    const lark::GameObject* icon = nullptr;  // a pooled template
    lark::GameObject* layer = nullptr;       // full-screen parent of the flying icons
    lark::Vec2 origin, target;               // in the layer's units
    float minStray = 2, maxStray = 5;        // how far the detour goes along strayAxis
    float duration = 0.333f;                 // 0: it lands at once
    lark::Vec2 strayAxis{1, 0};              // to the right unless told otherwise
    // Re-read every frame when set, for an origin that moves while the icon flies; the detour
    // then keeps its offset from it.
    std::function<lark::Vec2()> movingOrigin = {};
};

// Spawns the icon and flies it; `_onArrive` runs with it when it lands, just before it goes
// back to its pool (an icon recycled early never lands). Without an icon or a layer nothing
// flies: `_onArrive` runs at once with null, and null is returned.
PooledObject* FlyIcon(const IconFlight& _flight, std::function<void(PooledObject*)> _onArrive);

}  // namespace Larkmoor
