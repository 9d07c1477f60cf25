#pragma once
// A node of the scene tree: name, tag, layer, active flag, transform and components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace lark {

class Scene;

class GameObject {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

    bool activeSelf() const { return activeSelf_; }
    // Cached until an object is activated, deactivated, re-parented or removed anywhere.
    bool activeInHierarchy() const;
    // Runs the activation or deactivation callbacks of this object and every descendant
    // whose state in the hierarchy changes.
    void SetActive(bool active);
    bool destroyed() const { return destroyPending_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Takes ownership; runs Awake/OnEnable now when the object is active.
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    // This object first, then descendants depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (includeInactive || child->activeSelf_)
                if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (auto& child : children_)
            if (includeInactive || child->activeSelf_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Descendant (any depth, inactive included) with this name, depth-first; null when none.
    GameObject* FindDescendant(std::string_view childName) const;
    // Names from the root down joined with "/".
    std::string FullName() const;

    // Every change that can alter what is active or which components take part in a frame
    // (activation, parenting, sibling order, components added, enabled, started or
    // destroyed, objects removed) counts up this number; caches compare against it.
    static uint64_t TreeEpoch() { return treeEpoch_; }
    static void TreeChanged() { ++treeEpoch_; }
    // A tree change that can also alter what is active in the hierarchy.
    static void ActivationChanged() {
        ++activationEpoch_;
        ++treeEpoch_;
    }

private:
    friend class Scene;
    friend struct SceneCloner;
    friend class Transform;
    void PropagateActivation(bool nowActive);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void SetSceneRecursive(Scene* scene);

    Transform transform_;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    mutable bool activeCache_ = false;
    mutable uint64_t activeCacheEpoch_ = 0;
    static inline uint64_t treeEpoch_ = 1;
    static inline uint64_t activationEpoch_ = 1;
    bool destroyPending_ = false;
    bool isSceneRoot_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace lark
