#pragma once
// Base of every component that lives on a pooled template. The pool hands copies out with
// Pooling::Spawn and takes them back with Recycle; overrides of OnSpawn / OnRecycle call the
// base.

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RunState.h"

namespace lark {
class GameObject;
}

namespace Larkmoor {

class PooledObject;

// The copies of one pool. Copies keep their stack alive, so a copy handed out from a pool that
// was replaced meanwhile still has somewhere to return to.
struct PoolStack {
    std::vector<PooledObject*> available;  // the most recently returned on top (back)
    std::vector<PooledObject*> members;    // every live copy made for this stack
};

// Where a pooled copy stands with its pool. A copy starts unused and belongs to no pool yet.
struct PoolMembership {
    bool InUse = false;
    float LastInstantiatedTime = 0;  // engine time of the last spawn
    std::shared_ptr<PoolStack> AssignedPool;
    lark::RoutineHandle recycleDelayIe;  // a delayed return in progress
};

class PooledObject : public lark::Component, public lark::RunState<PoolMembership> {
    LARK_COMPONENT(PooledObject)
public:
    PooledObject() = default;
    ~PooledObject() override;

    // After the copy has been placed.
    virtual void OnSpawn(const lark::GameObject* fromTemplate);
    // While the copy is being returned, before it is deactivated.
    virtual void OnRecycle();

    void Recycle();
    // Returns the object after `delay` seconds of game time, unless it is deactivated first.
    void Recycle(float delay);
    PooledObject* SwapFor(const lark::GameObject* objectTemplate);
    void Init(std::shared_ptr<PoolStack> assignedPool);

    // Overrides call the base: it forgets a pending delayed return (deactivation stops it).
    void OnDisable() override;
};

}  // namespace Larkmoor
