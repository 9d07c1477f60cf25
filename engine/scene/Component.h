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

    // Which callbacks the type overrides, so the scene and the physics call only those:
    // FixedUpdate, Update and LateUpdate (bits 0, 1, 2), then the contact callbacks in the
    // order declared below (bits 3 to 8). LARK_COMPONENT answers for each concrete type.
    static constexpr unsigned kAllCallbacks = 0x1ff;
    enum CallbackBit : unsigned {
        kCollisionEnter = 1u << 3,
        kCollisionStay = 1u << 4,
        kCollisionExit = 1u << 5,
        kTriggerEnter = 1u << 6,
        kTriggerStay = 1u << 7,
        kTriggerExit = 1u << 8,
    };
    virtual unsigned Callbacks() const { return kAllCallbacks; }
    // Callbacks(), asked once.
    unsigned CallbackMask() const {
        if (callbackMask_ == kUnasked) callbackMask_ = Callbacks();
        return callbackMask_;
    }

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
    static constexpr unsigned kUnasked = ~0u;
    mutable unsigned callbackMask_ = kUnasked;
};

// The classes that declare each callback tell whether it was overridden.
template <class F, class U, class L>
constexpr unsigned CallbacksDeclaredBy(void (F::*)(), void (U::*)(), void (L::*)()) {
    return (std::is_same_v<F, Component> ? 0u : 1u) | (std::is_same_v<U, Component> ? 0u : 2u) |
           (std::is_same_v<L, Component> ? 0u : 4u);
}
template <class CE, class CS, class CX, class TE, class TS, class TX>
constexpr unsigned ContactCallbacksDeclaredBy(void (CE::*)(const Collision2D&),
                                              void (CS::*)(const Collision2D&),
                                              void (CX::*)(const Collision2D&), void (TE::*)(Collider2D*),
                                              void (TS::*)(Collider2D*), void (TX::*)(Collider2D*)) {
    return (std::is_same_v<CE, Component> ? 0u : Component::kCollisionEnter) |
           (std::is_same_v<CS, Component> ? 0u : Component::kCollisionStay) |
           (std::is_same_v<CX, Component> ? 0u : Component::kCollisionExit) |
           (std::is_same_v<TE, Component> ? 0u : Component::kTriggerEnter) |
           (std::is_same_v<TS, Component> ? 0u : Component::kTriggerStay) |
           (std::is_same_v<TX, Component> ? 0u : Component::kTriggerExit);
}

}  // namespace lark

// Declares a concrete component type: its name (as content files write it), its copy and
// its per-frame callbacks. A subclass that does not declare itself gets every callback.
#define LARK_COMPONENT(Type)                                                                                \
public:                                                                                                     \
    static constexpr const char* kTypeName = #Type;                                                         \
    const char* TypeName() const override {                                                                 \
        return kTypeName;                                                                                   \
    }                                                                                                       \
    std::unique_ptr<::lark::Component> Clone() const override {                                             \
        return std::make_unique<Type>(*this);                                                               \
    }                                                                                                       \
    unsigned Callbacks() const override {                                                                   \
        return typeid(*this) == typeid(Type)                                                                \
                   ? ::lark::CallbacksDeclaredBy(&Type::FixedUpdate, &Type::Update, &Type::LateUpdate) |    \
                         ::lark::ContactCallbacksDeclaredBy(                                                \
                             &Type::OnCollisionEnter2D, &Type::OnCollisionStay2D, &Type::OnCollisionExit2D, \
                             &Type::OnTriggerEnter2D, &Type::OnTriggerStay2D, &Type::OnTriggerExit2D)       \
                   : ::lark::Component::kAllCallbacks;                                                      \
    }
