/*
 * Keeps a copy's in-use flag and spawn time up to date through its hooks, and forwards returns and
 * swaps to Pooling, which does the actual work.
 */
#include "game/foundation/PooledObject.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {

PooledObject::~PooledObject() {
    // The pool's lists hold bare pointers, so a dying copy has to be taken out of them here.
    Pooling::Forget(this);
}

void PooledObject::OnSpawn(const lark::GameObject*) {
    InUse = true;
    if (gameObject() && gameObject()->scene()) LastInstantiatedTime = gameObject()->scene()->time().time();
}

void PooledObject::OnRecycle() {
    InUse = false;
}

void PooledObject::Recycle() {
    Pooling::Recycle(this);
}

void PooledObject::Recycle(float delay) {
    // The timer is a routine on this object, so anything that stops the object's routines, an
    // earlier return included, also cancels it.
    recycleDelayIe = StartRoutine(EdUtils::Delay(delay, [this] { Pooling::Recycle(this); }));
}

PooledObject* PooledObject::SwapFor(const lark::GameObject* objectTemplate) {
    return Pooling::Swap(this, objectTemplate);
}

void PooledObject::Init(std::shared_ptr<PoolStack> assignedPool) {
    AssignedPool = std::move(assignedPool);
}

void PooledObject::OnDisable() {
    recycleDelayIe = {};
}

}  // namespace Larkmoor
