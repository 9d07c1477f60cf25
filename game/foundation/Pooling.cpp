/*
 * Keeps a stack of waiting copies per template in one registry, along with the scene object they
 * are parked under. Spawn takes a copy from the template's stack, growing it if need be, then
 * activates, places and marks it. Recycle stops and deactivates the copy and returns it to the
 * stack it was made for, which may no longer be the registered one. The stacks hold bare pointers,
 * so dying copies are pruned before use and removed by their destructor. The registry has no
 * locking, so calls have to come from one thread.
 */
#include "game/foundation/Pooling.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Larkmoor {

namespace {

// `t` and `owner` are set and cleared together, and `t` is used as the root only while `owner` is
// alive. The keys do not keep templates alive, so a template's entry has to go when the template
// does.
struct Registry {
    // Keyed by the template's identity, not its name.
    std::unordered_map<const lark::GameObject*, std::shared_ptr<PoolStack>> pools;
    lark::GameObject* t = nullptr;  // the pool root
    Pooling* owner = nullptr;       // the component whose object is the pool root
};

// Never destroyed: copies may outlive static destruction order and still unregister.
Registry& Reg() {
    static Registry* registry = new Registry();
    return *registry;
}

bool Alive(const lark::Component* c) {
    // These checks read the object itself, so they catch one marked for destruction but not a
    // dangling pointer; list entries stay readable because Forget removes them in the destructor.
    return c && !c->destroyed() && c->gameObject() && !c->gameObject()->destroyed() &&
           c->gameObject()->scene();
}

// Copies whose object is on its way out must never be handed out again.
void PruneDead(PoolStack& stack) {
    auto& a = stack.available;
    // remove_if keeps the order of the survivors, so the last copy returned is still the first
    // handed out.
    a.erase(std::remove_if(a.begin(), a.end(), [](PooledObject* po) { return !Alive(po); }), a.end());
}

lark::GameObject* LiveRoot() {
    Registry& r = Reg();
    return Alive(r.owner) ? r.t : nullptr;
}

std::shared_ptr<PoolStack>& RegisteredPool(const lark::GameObject* objectTemplate) {
    // The first request for a template creates an empty stack, so spawning works without an
    // earlier AddPool. The returned reference lasts only until that entry is erased.
    auto& slot = Reg().pools[objectTemplate];
    if (!slot) slot = std::make_shared<PoolStack>();
    return slot;
}

}  // namespace

void Pooling::Awake() {
    Registry& r = Reg();
    // A second live component does not take over, but its authored pools are still added to the
    // shared registry below.
    if (Alive(r.owner) && r.owner != this) {
        lark::Log::Error("A second Pooling on [" + gameObject()->FullName() + "]: the pools stay under [" +
                         r.t->FullName() + "]");
    } else {
        r.owner = this;
        r.t = gameObject();
        // Stacks left from an earlier root are dropped before this component fills its own.
        r.pools.clear();
    }
    // Has to follow the registration above: AddPool asks for the pool root, and with none
    // registered it would create another Pooling object.
    for (const auto& spec : prePooledObjects) AddPool(spec);
}

void Pooling::OnDestroy() {
    Registry& r = Reg();
    // A component that never became the owner leaves the pools alone when it goes.
    if (r.owner != this) return;
    // The available copies go with this object; the pools must not point at them any more.
    r.owner = nullptr;
    r.t = nullptr;
    r.pools.clear();
}

lark::GameObject* Pooling::PoolRoot() {
    if (lark::GameObject* root = LiveRoot()) return root;
    lark::Runtime* runtime = lark::Runtime::Current();
    if (!runtime) {
        lark::Log::Error("Pooling needs a running scene");
        return nullptr;
    }
    lark::GameObject* object = runtime->scene().CreateObject("Pooling");
    object->AddComponent<Pooling>();
    // Adding the component registers it through Awake, so the root is read back from the registry.
    return LiveRoot();
}

void Pooling::ResetForTests() {
    Registry& r = Reg();
    r.pools.clear();
    r.t = nullptr;
    r.owner = nullptr;
}

std::shared_ptr<PoolStack> Pooling::FindPool(const lark::GameObject* objectTemplate) {
    auto& pools = Reg().pools;
    auto it = pools.find(objectTemplate);
    return it != pools.end() ? it->second : nullptr;
}

int Pooling::AvailableCount(const lark::GameObject* objectTemplate) {
    // Looks the pool up without creating one, then prunes, so the count covers only copies that
    // can still be handed out.
    auto pool = FindPool(objectTemplate);
    if (!pool) return 0;
    PruneDead(*pool);
    return static_cast<int>(pool->available.size());
}

PooledObject* Pooling::InstantiatePooledObject(const lark::GameObject* objectTemplate,
                                               const std::shared_ptr<PoolStack>& assignedPool) {
    if (!objectTemplate || !assignedPool) return nullptr;
    lark::GameObject* root = PoolRoot();
    if (!root) return nullptr;

    // Built inactive outside the scene, so no activation callback runs until it is spawned.
    std::unique_ptr<lark::GameObject> copy = lark::CloneTree(*objectTemplate);
    copy->SetActive(false);
    // The suffix is the number of copies waiting at that moment: filling a pool of three gives _0,
    // _1 and _2, while a copy made because the stack ran empty gets _0 again. Names are therefore
    // not unique.
    copy->name = objectTemplate->name + "_" + std::to_string(assignedPool->available.size());

    auto* po = copy->GetComponent<PooledObject>();
    if (!po) {
        lark::Log::Error("[" + objectTemplate->name + "] is missing a PooledObject script!");
        return nullptr;  // the copy never entered the scene and simply goes away
    }
    po->Init(assignedPool);
    // The copy is listed as a member only; the caller decides when to push it onto `available`.
    assignedPool->members.push_back(po);
    lark::GameObject* placed = root->scene()->Adopt(std::move(copy), root);
    // Set once the copy hangs under the root, so the local scale matches the template's whatever
    // the move did to it.
    placed->transform().SetLocalScale(objectTemplate->transform().localScale());
    return po;
}

void Pooling::AddPool(const PoolableObjectSpec& spec) {
    AddPool(spec.prefab, spec.poolSize);
}

void Pooling::AddPool(const lark::GameObject* objectTemplate, int poolSize) {
    if (!objectTemplate) {
        lark::Log::Error("Pooling.AddPool: no template");
        return;
    }
    auto& pools = Reg().pools;
    if (auto it = pools.find(objectTemplate); it != pools.end()) {
        PruneDead(*it->second);
        // With two copies waiting, a request for two changes nothing, while a request for five
        // drops this stack and builds five new copies.
        if (static_cast<int>(it->second->available.size()) >= poolSize) return;
        pools.erase(it);
    }
    auto stack = std::make_shared<PoolStack>();
    // A negative size would turn into a huge unsigned number, so it is clamped to 0.
    stack->available.reserve(static_cast<size_t>(std::max(poolSize, 0)));
    for (int i = 0; i < poolSize; ++i) {
        PooledObject* po = InstantiatePooledObject(objectTemplate, stack);
        if (!po) break;  // one error is enough; every further copy would fail the same way
        stack->available.push_back(po);
    }
    // Registered only after filling, because making the first copy may create the pool root, whose
    // Awake clears the registry. After a failure the stack is registered with what it has, and a
    // later spawn tries to grow it.
    pools[objectTemplate] = std::move(stack);
}

PooledObject* Pooling::Spawn(const lark::GameObject* objectTemplate, lark::GameObject* parent,
                             std::optional<lark::Vec3> position, std::optional<float> rotation,
                             std::optional<lark::Vec3> localScale, OverflowAction overflowAction) {
    if (!objectTemplate) {
        lark::Log::Error("Pooling.Spawn: no template");
        return nullptr;
    }
    // Comes before the pool lookup: creating the root clears the registry, which would cut a stack
    // fetched earlier off from its template.
    if (!PoolRoot()) return nullptr;
    // Held by value, so the stack survives if a callback during the spawn replaces the template's
    // pool.
    std::shared_ptr<PoolStack> pool = RegisteredPool(objectTemplate);
    PruneDead(*pool);

    if (pool->available.empty()) {
        PooledObject* reuse = nullptr;
        if (overflowAction == OverflowAction::DenyInstantiation) {
            lark::Log::Warning("Cannot instantiate \"" + objectTemplate->name +
                               "\" - no available instance!");
            return nullptr;
        }
        if (overflowAction == OverflowAction::UseEarliestInstantiated) {
            // Picks the smallest spawn time among live copies in use: of 3.0, 1.5 and 2.0 it takes
            // 1.5. On a tie the copy made first wins.
            for (PooledObject* member : pool->members)
                if (member->InUse && Alive(member) &&
                    (!reuse || member->LastInstantiatedTime < reuse->LastInstantiatedTime))
                    reuse = member;
            // Goes through the full return, so the copy's routines stop and its OnRecycle runs
            // before it is handed out again.
            if (reuse) Recycle(reuse);
        }
        // Still empty when growth was asked for or when there was no copy in use to take back.
        if (pool->available.empty()) {
            PooledObject* grown = InstantiatePooledObject(objectTemplate, pool);
            if (!grown) return nullptr;
            pool->available.push_back(grown);
        }
    }

    PooledObject* po = pool->available.back();
    pool->available.pop_back();
    lark::GameObject* object = po->gameObject();

    if (parent && !position) position = parent->transform().position();
    object->SetActive(true);  // activation callbacks run before the copy is moved
    lark::Transform& tr = object->transform();
    tr.SetPosition(position.value_or(lark::Vec3{0, 0, 0}));
    if (rotation) tr.SetRotation(*rotation);
    tr.SetParent(parent ? &parent->transform() : nullptr, true);
    // Follows SetParent, so reparenting cannot change the local scale the caller asked for.
    tr.SetLocalScale(localScale.value_or(objectTemplate->transform().localScale()));

    // Kept here as well as in the base OnSpawn, so an override that forgets the base cannot
    // leave a handed-out copy looking unused.
    po->InUse = true;
    if (lark::Scene* scene = object->scene()) po->LastInstantiatedTime = scene->time().time();
    // Runs last, so overrides see the final position, parent and scale.
    po->OnSpawn(objectTemplate);
    return po;
}

void Pooling::Recycle(PooledObject* po) {
    if (!po || !po->gameObject()) return;
    lark::GameObject* object = po->gameObject();
    // Stops a second return of the same copy before any of its state is touched.
    if (!po->InUse) {
        lark::Log::Error(
            "<b>Trying to recycle an already unused object! [" + object->name +
            "] This may cause issues!</b>\nIf this had already been respawned by another object "
            "this would cause it to disappear. Consider turning unused gameobjects off until they "
            "are recycled by the proper process.");
        return;
    }
    // The call may itself come from one of these routines, as it does for a delayed return.
    po->StopAllRoutines();
    po->OnRecycle();
    // Cleared before deactivation, so a disable callback that recycles the copy again ends at the
    // check above instead of recursing.
    po->InUse = false;
    object->SetActive(false);  // also ends a pending delayed return
    po->recycleDelayIe = {};
    // Without a live root the copy stays inactive under its present parent.
    if (lark::GameObject* root = LiveRoot()) object->transform().SetParent(&root->transform(), true);
    if (po->AssignedPool) {
        auto& available = po->AssignedPool->available;
        // A duplicate entry would let two spawns receive the same copy.
        if (std::find(available.begin(), available.end(), po) == available.end()) available.push_back(po);
    }
}

void Pooling::RecycleDescendants(lark::GameObject* object) {
    if (!object) return;
    lark::Transform& t = object->transform();
    // Backwards: a recycled child leaves this list for the pool's root.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        lark::Transform* child = t.GetChild(i);
        if (!child || !child->gameObject()) continue;
        lark::GameObject* o = child->gameObject();
        // The search stops at a copy it returns, so whatever hangs below that copy moves with it
        // unless its OnRecycle releases it. Unused copies are searched like plain objects.
        if (auto* po = o->GetComponent<PooledObject>(); po && po->InUse)
            Recycle(po);
        else
            RecycleDescendants(o);
    }
}

PooledObject* Pooling::Swap(PooledObject* outgoingPo, const lark::GameObject* incoming) {
    if (!outgoingPo || !outgoingPo->gameObject()) {
        lark::Log::Error("Pooling.Swap: no object to replace");
        return nullptr;
    }
    lark::Transform& from = outgoingPo->transform();
    lark::GameObject* parent = from.parent() ? from.parent()->gameObject() : nullptr;
    // Spawned while the outgoing copy is still in place, so its parent, position and rotation can
    // be read, and a swap to the same template cannot pick the same copy. The scale comes from the
    // incoming template.
    PooledObject* incomingPo =
        Spawn(incoming, parent, from.position(), from.rotation(), std::nullopt, OverflowAction::GrowPool);
    // The outgoing copy goes back even when the spawn gave null.
    Recycle(outgoingPo);
    return incomingPo;
}

void Pooling::Forget(PooledObject* po) {
    // Called from the copy's destructor body, while its fields are still intact. The registry is
    // needed for the last step, which finds nothing to erase unless this object was itself used as
    // a template.
    Registry& r = Reg();
    if (po->AssignedPool) {
        auto drop = [po](std::vector<PooledObject*>& list) {
            list.erase(std::remove(list.begin(), list.end(), po), list.end());
        };
        drop(po->AssignedPool->available);
        drop(po->AssignedPool->members);
    }
    // A template that goes away takes its pool with it: a later object at the same address is
    // a different template.
    if (const lark::GameObject* owner = po->gameObject()) r.pools.erase(owner);
}

}  // namespace Larkmoor
