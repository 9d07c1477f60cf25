#pragma once
// A pooled effect that goes back to its pool by itself after a while.

#include "game/foundation/PooledObject.h"

namespace lark {
class GameObject;
}

namespace Larkmoor {

// Starts the particles and trails on and below `_object` afresh where it now stands: a pooled
// copy handed out again shows its effect from the start, not the last one's leftovers.
void RestartEffects(lark::GameObject& _object);

class TimedDestroy : public PooledObject {
    LARK_COMPONENT(TimedDestroy)
public:
    // Returns the object to its pool after `delay` seconds of game time (unless it is
    // deactivated first, which ends the wait).
    void Destroy(float delay);
    // Each hand-out plays the effect's particles again from where it now stands (they play by
    // themselves only when the copy is first made).
    void OnSpawn(const lark::GameObject* _fromTemplate) override;
};

}  // namespace Larkmoor
