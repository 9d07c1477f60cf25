#pragma once
// Base of everything attached to a scene object. The scene calls these in this order:
// Awake (creation, when the object is first active), OnEnable, Start (before the first frame
// the component takes part in, after every Awake of its batch), then FixedUpdate per physics
// step and Update / LateUpdate per frame; OnDisable when it leaves the active scene and
// OnDestroy when destroyed.

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/Contact.h"
#include "engine/scene/Fields.h"

namespace lark {

class GameObject;
class Transform;
class Routine;
struct RoutineHandle;

class Component {
public:
    virtual ~Component() = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    virtual const char* TypeName() const = 0;
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Authored fields (content loading, reference fix-up on copies).
    virtual void Fields(FieldVisitor&) {}

    // Routines hosted by this component stop when its object becomes inactive or it is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Component lookups on the owner, for brevity in game code.
    template <class T>
    T* GetComponent() const;

    // Which of FixedUpdate, Update and LateUpdate (bits 0, 1, 2) the type overrides, so the
    // scene calls only those; LARK_COMPONENT answers for each concrete type.
    static constexpr unsigned kAllCallbacks = 7;
    virtual unsigned Callbacks() const { return kAllCallbacks; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}

protected:
    Component() = default;
    // Copies carry the authored state only; scene bookkeeping starts fresh. Concrete
    // components keep the compiler's copy: their run-time state goes in a RunState.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class Scene;
    friend struct SceneCloner;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable is owed
    bool destroyed_ = false;
};

// The classes that declare each per-frame callback tell whether it was overridden.
template <class F, class U, class L>
constexpr unsigned CallbacksDeclaredBy(void (F::*)(), void (U::*)(), void (L::*)()) {
    return (std::is_same_v<F, Component> ? 0u : 1u) | (std::is_same_v<U, Component> ? 0u : 2u) |
           (std::is_same_v<L, Component> ? 0u : 4u);
}

}  // namespace lark

// Declares a concrete component type: its name (as content files write it), its copy and
// its per-frame callbacks. A subclass that does not declare itself gets every callback.
#define LARK_COMPONENT(Type)                                                                           \
public:                                                                                                \
    static constexpr const char* kTypeName = #Type;                                                    \
    const char* TypeName() const override {                                                            \
        return kTypeName;                                                                              \
    }                                                                                                  \
    std::unique_ptr<::lark::Component> Clone() const override {                                        \
        return std::make_unique<Type>(*this);                                                          \
    }                                                                                                  \
    unsigned Callbacks() const override {                                                              \
        return typeid(*this) == typeid(Type)                                                           \
                   ? ::lark::CallbacksDeclaredBy(&Type::FixedUpdate, &Type::Update, &Type::LateUpdate) \
                   : ::lark::Component::kAllCallbacks;                                                 \
    }
