/*
 * Keeps the tree's active state and drives the component callbacks that follow from it. SetActive
 * and AttachComponent lead to ActivateComponent, which runs Awake once, then OnEnable, then queues
 * the start with the scene; switching off leads to DeactivateComponent. SetActive and
 * AttachComponent run no callbacks while scene_ is null. An activation counter shared by all
 * objects marks cached active states as stale.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"

namespace lark {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // The cached epoch starts at 0 and the counter at 1, so the first call computes.
    if (activeCacheEpoch_ != activationEpoch_) {
        activeCache_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy());
        activeCacheEpoch_ = activationEpoch_;
    }
    return activeCache_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes: under an inactive parent both readings are false and no
    // callback runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    ActivationChanged();
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    TreeChanged();
    if (scene_ && activeInHierarchy()) ActivateComponent(*raw);
    return raw;
}

void GameObject::ActivateComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awakened_) {
        // Set first, so an Awake that leads back here cannot run twice.
        c.awakened_ = true;
        c.Awake();
        if (!activeInHierarchy() || c.destroyed_) return;
    }
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
    if (c.enabled_ && !c.started_ && scene_) scene_->QueueStart(&c);
}

void GameObject::DeactivateComponent(Component& c) {
    // Pairs OnDisable with an earlier OnEnable; a component that was not enabled gets none.
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    if (scene_) scene_->routines().StopHost(&c);
}

void GameObject::PropagateActivation(bool nowActive) {
    if (!scene_) return;
    // Callbacks may add components or change activation again: index loops, and stop as
    // soon as this object's state no longer matches what is being propagated.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy() != nowActive) return;
        if (nowActive)
            ActivateComponent(*components_[i]);
        else
            DeactivateComponent(*components_[i]);
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        if (activeInHierarchy() != nowActive) return;
        GameObject* child = children_[i].get();
        // A child switched off itself stays inactive either way, so its subtree is skipped.
        if (child->activeSelf_) child->PropagateActivation(nowActive);
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

GameObject* GameObject::FindDescendant(std::string_view childName) const {
    for (auto& c : children_) {
        if (c->name == childName) return c.get();
        if (auto* d = c->FindDescendant(childName)) return d;
    }
    return nullptr;
}

std::string GameObject::FullName() const {
    std::string out = name;
    // Stops below the scene root: c in b in a gives "a/b/c".
    for (const GameObject* p = parent_; p && !p->isSceneRoot_; p = p->parent_) out = p->name + "/" + out;
    return out;
}

}  // namespace lark
