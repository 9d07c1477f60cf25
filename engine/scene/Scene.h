#pragma once
// The live scene: a tree of objects whose components receive callbacks, the routines they
// host, and the safe point where destroyed objects actually go away.

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Time.h"

namespace lark {

// A deep copy of an object tree outside any scene; references inside the tree point into
// the copy.
std::unique_ptr<GameObject> CloneTree(const GameObject& original);

class Scene {
public:
    explicit Scene(Time& time);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }

    // A new empty active object under parent (the scene root when null).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Adopts an object built outside the scene (for example by the content loader) and runs
    // its activation callbacks.
    GameObject* Adopt(std::unique_ptr<GameObject> object, GameObject* parent = nullptr);
    // Copies a template (any object, in the scene or not) with its components and children;
    // references between objects of the template point into the copy.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, GameObject* parent, Vec3 worldPosition,
                            std::optional<float> worldRotation = std::nullopt);

    // Destruction takes effect at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void FlushDestroyed();

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return root_->children(); }
    GameObject* root() const { return root_.get(); }
    // A top-level object by name, or a path "a/b/c" from a top-level object.
    GameObject* Find(std::string_view path) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (auto& r : roots())
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& r : roots()) r->GetComponentsInChildren(out, includeInactive);
    }

    // Builds a tree outside any scene (content loading): plain ownership, no callbacks.
    static void AttachOutsideScene(GameObject& parent, std::unique_ptr<GameObject> child);

    // Frame loop entry points.
    void RunPendingStarts();
    void CallFixedUpdate();
    void CallUpdate();
    void CallLateUpdate();

    // Queued by activation; Start runs at the next RunPendingStarts.
    void QueueStart(Component* c);
    void OnComponentDestroyed(Component* c);

    // How often the per-callback lists were rebuilt (they are, when the tree changed).
    uint64_t dispatchRebuilds() const { return dispatchRebuilds_; }
    // Room in the per-callback lists (and the start queue) for `_more` components than now,
    // so objects handed out during play later (a cannon's shots) add nothing to allocate.
    void ReserveCallbacks(size_t _more);

private:
    // The started, enabled components under active objects that have each callback
    // (FixedUpdate, Update, LateUpdate), in tree order.
    static constexpr size_t kPasses = 3;
    void RebuildDispatch();
    template <class F>
    void Dispatch(size_t pass, F&& f);

    Time& time_;
    RoutineScheduler routines_;
    std::unique_ptr<GameObject> root_;
    std::vector<Component*> pendingStarts_;
    std::vector<GameObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;
    std::array<std::vector<Component*>, kPasses> dispatch_;
    uint64_t dispatchEpoch_ = 0;
    uint64_t dispatchRebuilds_ = 0;
    std::vector<GameObject*> stackScratch_;
};

}  // namespace lark
