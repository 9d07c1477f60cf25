/*
 * Restarts a pooled effect when it is handed out and recycles it after a delay. OnSpawn runs the
 * restart on the whole object tree; Destroy leaves the waiting to a routine on the component
 * itself.
 */
#include "game/level/TimedDestroy.h"

#include <vector>

#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {

namespace {
lark::Routine RecycleAfter(TimedDestroy* self, float delay) {
    co_await lark::WaitForSeconds(delay);
    Pooling::Recycle(self);
}
}  // namespace

void RestartEffects(lark::GameObject& _object) {
    // The static lists keep their room between calls, so they are emptied first and calls must not
    // overlap.
    static std::vector<lark::ParticleSystem*> particles;
    static std::vector<lark::TrailRenderer*> trails;
    particles.clear();
    trails.clear();
    _object.GetComponentsInChildren(particles, true);
    _object.GetComponentsInChildren(trails, true);
    for (lark::ParticleSystem* p : particles) {
        p->Clear();
        if (p->playOnAwake) p->Play();
    }
    for (lark::TrailRenderer* t : trails) t->Clear();
}

void TimedDestroy::OnSpawn(const lark::GameObject* _fromTemplate) {
    PooledObject::OnSpawn(_fromTemplate);
    RestartEffects(*gameObject());
}

void TimedDestroy::Destroy(float delay) {
    StartRoutine(RecycleAfter(this, delay));
}

}  // namespace Larkmoor
