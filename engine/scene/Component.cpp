/*
 * Connects a component to its owner and the owner's scene. Enabling runs callbacks only while the
 * object is active in a scene, and routines are handed to the scene's scheduler with this
 * component as host.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace lark {

Transform& Component::transform() const {
    return owner_->transform();
}

const std::string& Component::name() const {
    return owner_->name;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->scene() && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GameObject::TreeChanged();
    // The new flag is kept even when no callback can run yet.
    if (!owner_ || !owner_->scene() || !owner_->activeInHierarchy() || !awakened_) return;
    if (enabled && !enableCalled_) {
        // Set before the call, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        enableCalled_ = true;
        OnEnable();
        if (!started_) owner_->scene()->QueueStart(this);
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The enabled flag isn't checked: a disabled component on an active object can start routines.
    if (!owner_ || !owner_->scene() || !owner_->activeInHierarchy() || destroyed_) {
        Log::Warning("Cannot start a routine on " +
                     (owner_ ? owner_->FullName() : std::string("a detached component")) +
                     ": its object is inactive");
        return {};
    }
    return owner_->scene()->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (owner_ && owner_->scene()) owner_->scene()->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (owner_ && owner_->scene()) owner_->scene()->routines().StopHost(this);
}

}  // namespace lark
