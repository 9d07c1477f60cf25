#pragma once
// One pool of inactive copies per template object, shared by the whole game. Copies are made
// on demand, parked inactive under the pool root (the Pooling component's object) and handed
// out again last-in first-out, so frequent spawns during play create and destroy nothing.
//
//   auto* line = Pooling::SpawnAs<DrawnLine>(lineTemplate, parent);
//   ...
//   line->Recycle();

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/foundation/PooledObject.h"

namespace lark {
class GameObject;
}

namespace Larkmoor {

struct PoolableObjectSpec {
    lark::GameObject* prefab = nullptr;  // the template to pool
    int poolSize = 0;                    // how many copies to create

    void Fields(lark::FieldVisitor& v) {
        v.Object("prefab", prefab);
        v.Field("poolSize", poolSize);
    }
};

class Pooling : public lark::Component {
    LARK_COMPONENT(Pooling)
public:
    // What a spawn does when its pool is empty.
    enum class OverflowAction {
        // Takes back the in-use copy spawned longest ago and hands it out again (a pool that
        // has no copy at all grows by one).
        UseEarliestInstantiated = 0,
        GrowPool = 1,
        DenyInstantiation = 2,  // warns and gives none
    };

    // Authored: pools filled when the component is created.
    std::vector<PoolableObjectSpec> prePooledObjects;

    // Hands out a copy of the template, placed at `position` (the parent's position when only
    // a parent is given, else the origin), turned to `rotation` when given, under `parent` (the
    // scene root when null), with `localScale` or the template's scale. Null when no copy can
    // be had.
    static PooledObject* Spawn(const lark::GameObject* objectTemplate, lark::GameObject* parent = nullptr,
                               std::optional<lark::Vec3> position = std::nullopt,
                               std::optional<float> rotation = std::nullopt,
                               std::optional<lark::Vec3> localScale = std::nullopt,
                               OverflowAction overflowAction = OverflowAction::GrowPool);
    template <class T>
    static T* SpawnAs(const lark::GameObject* objectTemplate, lark::GameObject* parent = nullptr,
                      std::optional<lark::Vec3> position = std::nullopt,
                      std::optional<float> rotation = std::nullopt,
                      std::optional<lark::Vec3> localScale = std::nullopt,
                      OverflowAction overflowAction = OverflowAction::GrowPool) {
        return dynamic_cast<T*>(
            Spawn(objectTemplate, parent, position, rotation, localScale, overflowAction));
    }
    static void Recycle(PooledObject* po);
    // Returns the pooled copies in use below `object` (not the object itself) to their pools:
    // things that landed on a copy going back to its own pool would otherwise come back with
    // it, wherever it is used next.
    static void RecycleDescendants(lark::GameObject* object);
    // Makes sure at least poolSize copies wait in the template's pool; a smaller pool is
    // replaced by a fresh one of that size.
    static void AddPool(const PoolableObjectSpec& spec);
    static void AddPool(const lark::GameObject* objectTemplate, int poolSize);
    // One inactive copy under the pool root, assigned to `assignedPool`; null (with an error)
    // when the template has no PooledObject.
    static PooledObject* InstantiatePooledObject(const lark::GameObject* objectTemplate,
                                                 const std::shared_ptr<PoolStack>& assignedPool);
    // Replaces a copy in place by a copy of another template.
    static PooledObject* Swap(PooledObject* outgoingPo, const lark::GameObject* incoming);

    // The pool registered for a template, or null.
    static std::shared_ptr<PoolStack> FindPool(const lark::GameObject* objectTemplate);
    static int AvailableCount(const lark::GameObject* objectTemplate);
    // The object every available copy hangs under; made on demand in the current scene when no
    // Pooling component is live.
    static lark::GameObject* PoolRoot();
    // Forgets every pool and the pool root (copies already made stay where they are).
    static void ResetForTests();

    void Fields(lark::FieldVisitor& v) override { v.Records("prePooledObjects", prePooledObjects); }
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PooledObject;
    static void Forget(PooledObject* po);
};

}  // namespace Larkmoor
