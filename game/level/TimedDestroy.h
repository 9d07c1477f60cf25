#pragma once
// A pooled effect that goes back to its pool by itself after a while.

#include "game/foundation/PooledObject.h"

namespace Larkmoor {

class TimedDestroy : public PooledObject {
    LARK_COMPONENT(TimedDestroy)
public:
    // Returns the object to its pool after `delay` seconds of game time (unless it is
    // deactivated first, which ends the wait).
    void Destroy(float delay);
};

}  // namespace Larkmoor
