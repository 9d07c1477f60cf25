/*
 * Keeps a live tree of objects under one root, runs their components' callbacks and takes them
 * down at a set point. Adopt and Instantiate link an object to its parent first and run its
 * activation last. Components queued by QueueStart are started in RunPendingStarts, and from then
 * on RebuildDispatch can put them in the per-callback lists that Dispatch walks. Destroy only
 * marks and queues; FlushDestroyed later runs the closing callbacks and frees the memory, so a
 * callback may destroy objects while a list is being walked. The epoch held by GameObject tells
 * Dispatch when its lists are out of date.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace lark {

namespace {

// Pairs each original with its copy. The clone pass fills it and the remap pass reads it, so it
// must outlive the RemapVisitor, which holds only a reference to it.
struct CloneMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// Points references that lead inside the copied template at the copy.
class RemapVisitor : public NullFieldVisitor {
public:
    explicit RemapVisitor(const CloneMap& map) : map_(map) {}
    using NullFieldVisitor::Field;
    void Object(const char*, GameObject*& ref) override { ref = Map(ref); }
    void Objects(const char*, std::vector<GameObject*>& refs) override {
        for (auto*& r : refs) r = Map(r);
    }
    void ComponentRef(const char*, Component*& ref, TypeCheck) override { ref = Map(ref); }
    void ComponentRefs(const char*, std::vector<Component*>& refs, TypeCheck) override {
        for (auto*& r : refs) r = Map(r);
    }
    void Event(const char*, AuthoredEvent& event) override {
        for (auto& call : event.calls) call.target = Map(call.target);
    }

private:
    // A pointer that is not a key comes back unchanged: references to objects outside the template
    // stay shared with the original, and null stays null.
    GameObject* Map(GameObject* o) const {
        auto it = map_.objects.find(o);
        return it != map_.objects.end() ? it->second : o;
    }
    Component* Map(Component* c) const {
        auto it = map_.components.find(c);
        return it != map_.components.end() ? it->second : c;
    }
    const CloneMap& map_;
};

}  // namespace

// Deep copy of an object tree (friend of the scene types).
struct SceneCloner {
    // Copies one object and its subtree depth first, recording every pair in the map. The copy's
    // fields may still point into the original until Remap has run. The top copy gets no parent or
    // scene here; that is left to the caller.
    static std::unique_ptr<GameObject> Clone(const GameObject& src, CloneMap& map) {
        auto o = std::make_unique<GameObject>(src.name);
        o->tag = src.tag;
        o->layer = src.layer;
        o->activeSelf_ = src.activeSelf_;
        o->transform_.localPosition_ = src.transform_.localPosition_;
        o->transform_.localRotation_ = src.transform_.localRotation_;
        o->transform_.localScale_ = src.transform_.localScale_;
        map.objects[&src] = o.get();
        for (auto& c : src.components_) {
            if (c->destroyed_) continue;
            auto copy = c->Clone();
            copy->owner_ = o.get();
            map.components[c.get()] = copy.get();
            o->components_.push_back(std::move(copy));
        }
        for (auto& child : src.children_) {
            auto copy = Clone(*child, map);
            copy->parent_ = o.get();
            o->children_.push_back(std::move(copy));
        }
        return o;
    }
    // Needs the finished map of the whole tree: a component near the top may refer to an object
    // that is cloned much later.
    static void Remap(GameObject& o, RemapVisitor& v) {
        for (auto& c : o.components_) c->Fields(v);
        for (auto& child : o.children_) Remap(*child, v);
    }
};

Scene::Scene(Time& time) : time_(time), routines_(time), root_(std::make_unique<GameObject>("")) {
    // The flag makes Destroy refuse the root and makes Transform::parent treat top-level objects
    // as having no parent.
    root_->isSceneRoot_ = true;
    root_->scene_ = this;
}

Scene::~Scene() {
    // Everything leaves the scene: OnDisable, routines stopped, OnDestroy; then memory goes.
    for (auto& r : root_->children_) Destroy(r.get());
    // Destroy above only queued the objects, so the loop over children_ was not disturbed. The
    // flush empties the tree while the scheduler and the queues, which it uses, still exist.
    FlushDestroyed();
    routines_.StopAll();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    return Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

// Takes ownership and returns a plain pointer, which stays valid when children_ grows because only
// the owning pointers move. The parent link and the scene are set before activation, so callbacks
// find the object in its place.
GameObject* Scene::Adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    GameObject* raw = object.get();
    GameObject* target = parent ? parent : root_.get();
    raw->parent_ = target;
    raw->transform_.Touch();  // its world place now hangs from the parent's
    target->children_.push_back(std::move(object));
    GameObject::ActivationChanged();
    raw->SetSceneRecursive(this);
    // Under an inactive parent, or when inactive itself, the object is only linked in and no
    // activation is run for it.
    if (raw->activeInHierarchy()) raw->PropagateActivation(true);
    return raw;
}

std::unique_ptr<GameObject> CloneTree(const GameObject& original) {
    CloneMap map;
    auto copy = SceneCloner::Clone(original, map);
    RemapVisitor remap(map);
    SceneCloner::Remap(*copy, remap);
    return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
    return Adopt(CloneTree(original), parent);
}

// Repeats the steps of Adopt rather than calling it, because the position has to be set between
// linking and activation.
GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent, Vec3 worldPosition,
                               std::optional<float> worldRotation) {
    auto copy = CloneTree(original);
    // Placed before its creation callbacks run, so Awake sees the final position.
    GameObject* raw = copy.get();
    GameObject* target = parent ? parent : root_.get();
    raw->parent_ = target;
    raw->transform_.Touch();  // its world place now hangs from the parent's
    target->children_.push_back(std::move(copy));
    GameObject::ActivationChanged();
    raw->SetSceneRecursive(this);
    // Must follow the parent link, since the world position is turned into a local one through the
    // parent. With an unturned, unscaled parent at x = 10, a world x of 12 is stored as local x =
    // 2.
    raw->transform().SetPosition(worldPosition);
    if (worldRotation) raw->transform().SetRotation(*worldRotation);
    if (raw->activeInHierarchy()) raw->PropagateActivation(true);
    return raw;
}

// The child takes the parent's scene_ as it is, for itself only, and no activation is propagated.
void Scene::AttachOutsideScene(GameObject& parent, std::unique_ptr<GameObject> child) {
    child->parent_ = &parent;
    child->transform_.Touch();  // its world place now hangs from the parent's
    child->scene_ = parent.scene_;
    parent.children_.push_back(std::move(child));
    GameObject::ActivationChanged();
}

// Null, the scene root and objects already marked are ignored, so a second call queues nothing.
void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyPending_ || object->isSceneRoot_) return;
    pendingDestroyObjects_.push_back(object);
    // Mark the subtree so lookups skip it until the safe point.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component->destroyed_ = true;
    GameObject::TreeChanged();
    pendingDestroyComponents_.push_back(component);
}

// The queue entry is set to null, not erased, because RunPendingStarts may be walking the queue by
// index when this is called.
void Scene::OnComponentDestroyed(Component* c) {
    std::replace(pendingStarts_.begin(), pendingStarts_.end(), c, static_cast<Component*>(nullptr));
    routines_.StopHost(c);
}

void Scene::FlushDestroyed() {
    // OnDisable and OnDestroy may destroy more. Each batch is swapped into a local vector, so new
    // requests go to the emptied queue and are handled by another turn of the loop.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        std::vector<Component*> comps;
        comps.swap(pendingDestroyComponents_);
        for (Component* c : comps) {
            GameObject* owner = c->owner_;
            if (c->enableCalled_) {
                // Cleared before the callback, so the component already counts as disabled while
                // OnDisable runs.
                c->enableCalled_ = false;
                c->OnDisable();
            }
            OnComponentDestroyed(c);
            if (c->awakened_) c->OnDestroy();
            auto& list = owner->components_;
            // This frees the component; c must not be used after it.
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }),
                       list.end());
            GameObject::TreeChanged();
        }

        std::vector<GameObject*> objects;
        objects.swap(pendingDestroyObjects_);
        for (GameObject* o : objects) {
            // Only the top-most pending object of a subtree does the work.
            if (o->parent_ && o->parent_->destroyPending_) continue;
            if (o->activeInHierarchy()) {
                o->activeSelf_ = false;
                GameObject::ActivationChanged();
                o->PropagateActivation(false);
            }
            std::vector<GameObject*> stack{o};
            while (!stack.empty()) {
                GameObject* cur = stack.back();
                stack.pop_back();
                // Components that never woke get no OnDestroy. The destroyed_ mark is set before
                // the callback, so a Destroy of the same component from inside it does nothing.
                for (auto& c : cur->components_) {
                    OnComponentDestroyed(c.get());
                    if (c->awakened_ && !c->destroyed_) {
                        c->destroyed_ = true;
                        c->OnDestroy();
                    }
                    c->destroyed_ = true;
                }
                for (auto& child : cur->children_) stack.push_back(child.get());
            }
            if (GameObject* p = o->parent_) {
                auto& list = p->children_;
                auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == o; });
                if (it != list.end()) {
                    // Ownership is moved out first, so the subtree is freed at the end of this
                    // block, when the parent's list no longer holds it.
                    std::unique_ptr<GameObject> dying = std::move(*it);
                    list.erase(it);
                    GameObject::ActivationChanged();
                }
            }
        }
    }
}

// For "a/b/c" the head is "a" and "b/c" is looked up below it. If that fails, the search goes on
// with the next top-level object of the same name.
GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : root_->children_) {
        if (r->name != head || r->destroyPending_) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

// The two flags keep a component from being queued twice or started again.
void Scene::QueueStart(Component* c) {
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    pendingStarts_.push_back(c);
}

void Scene::RunPendingStarts() {
    // Starts may queue more; those run in the same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again on activation
        c->started_ = true;
        // The component now qualifies for the dispatch lists, so they have to be rebuilt before
        // the next pass.
        GameObject::TreeChanged();
        c->Start();
    }
    pendingStarts_.clear();
}

// Walks the tree parent first. Children are pushed in reverse so that the first is popped first:
// for A, B the stack receives B, A. An inactive object is dropped with its whole subtree.
void Scene::RebuildDispatch() {
    for (auto& list : dispatch_) list.clear();
    std::vector<GameObject*>& stack = stackScratch_;
    stack.clear();
    for (auto it = root_->children_.rbegin(); it != root_->children_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf_) continue;
        for (auto& c : o->components_) {
            if (!c->enabled_ || !c->started_ || c->destroyed_) continue;
            const unsigned has = c->CallbackMask();
            // Bit k of the mask stands for pass k, so a mask of 6 enters the component in lists 1
            // and 2 only.
            for (size_t k = 0; k < kPasses; ++k)
                if (has & (1u << k)) dispatch_[k].push_back(c.get());
        }
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    dispatchEpoch_ = GameObject::TreeEpoch();
    ++dispatchRebuilds_;
}

// Rebuilding clears the lists but keeps their capacity, so the room reserved here lasts.
void Scene::ReserveCallbacks(size_t _more) {
    for (auto& list : dispatch_) list.reserve(list.size() + _more);
    pendingStarts_.reserve(pendingStarts_.size() + _more);
}

// The lists are checked only on entry. A component started during one pass is therefore picked up
// by the next Dispatch, not by the one under way.
template <class F>
void Scene::Dispatch(size_t pass, F&& f) {
    if (dispatchEpoch_ != GameObject::TreeEpoch()) RebuildDispatch();
    // Callbacks may change the tree: the list stays as it was for this pass (nothing is freed
    // before the end of the frame) and what left the active scene meanwhile is skipped.
    const std::vector<Component*>& list = dispatch_[pass];
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->isActiveAndEnabled()) f(c);
    }
}

// The pass numbers here and in the two methods below must agree with the bits of CallbackMask.
void Scene::CallFixedUpdate() {
    Dispatch(0, [](Component* c) { c->FixedUpdate(); });
}
void Scene::CallUpdate() {
    Dispatch(1, [](Component* c) { c->Update(); });
}
void Scene::CallLateUpdate() {
    Dispatch(2, [](Component* c) { c->LateUpdate(); });
}

}  // namespace lark
