#pragma once
// Each component declares its authored fields once, in Fields(FieldVisitor&). The same
// declaration serves content loading, fixing up references when a template is copied, and
// writing state out. The copy itself is the compiler's (run-time state: RunState.h).

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace lark {

class Component;
class GameObject;

// One call of an authored event: an operation by name on a target object.
struct EventCall {
    GameObject* target = nullptr;
    std::string operation;
    std::string argument;  // optional, as written in the content file
};

// Ordered calls, run one after another when the event fires.
struct AuthoredEvent {
    std::vector<EventCall> calls;
    bool empty() const { return calls.empty(); }
    void Invoke() const;  // defined by the content module (operations are registered there)
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, Vec2& value) = 0;
    virtual void Field(const char* name, Vec3& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;
    virtual void Field(const char* name, std::vector<int>& value) = 0;
    virtual void Field(const char* name, std::vector<float>& value) = 0;
    virtual void Field(const char* name, std::vector<std::string>& value) = 0;
    virtual void Field(const char* name, std::vector<Vec2>& value) = 0;

    template <class E>
    requires std::is_enum_v<E>
    void Field(const char* name, E& value) {
        int i = static_cast<int>(value);
        Field(name, i);
        value = static_cast<E>(i);
    }

    // A reference to another object of the same content file.
    virtual void Object(const char* name, GameObject*& ref) = 0;
    virtual void Objects(const char* name, std::vector<GameObject*>& refs) = 0;
    // A reference to a component of another object of the same file (its first component of type T).
    template <class T>
    void Ref(const char* name, T*& ref) {
        Component* c = ref;
        ComponentRef(name, c, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
        ref = c ? dynamic_cast<T*>(c) : nullptr;
    }
    virtual void Event(const char* name, AuthoredEvent& event) = 0;

    // Nested records (plain authored structs with their own Fields(FieldVisitor&)).
    template <class R>
    void Record(const char* name, R& record) {
        if (BeginRecord(name)) {
            record.Fields(*this);
            EndRecord();
        }
    }
    template <class R>
    void Records(const char* name, std::vector<R>& list) {
        int n = BeginList(name, static_cast<int>(list.size()));
        if (n < 0) return;
        list.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            BeginElement(i);
            list[static_cast<size_t>(i)].Fields(*this);
            EndElement();
        }
        EndList();
    }

    using TypeCheck = bool (*)(Component*);
    virtual void ComponentRef(const char* name, Component*& ref, TypeCheck check) = 0;
    // Components of other objects of the same file, each written "objectId" (its first component
    // the check accepts) or "objectId:ComponentType" when the object has several.
    virtual void ComponentRefs(const char* name, std::vector<Component*>& refs, TypeCheck check) = 0;
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    // Returns the element count to visit, or -1 to skip the list.
    virtual int BeginList(const char* name, int currentSize) = 0;
    virtual void BeginElement(int index) = 0;
    virtual void EndElement() = 0;
    virtual void EndList() = 0;
};

// A visitor that ignores everything; derive and override the parts you need.
class NullFieldVisitor : public FieldVisitor {
public:
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, std::vector<int>&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, std::vector<Vec2>&) override {}
    void Object(const char*, GameObject*&) override {}
    void Objects(const char*, std::vector<GameObject*>&) override {}
    void Event(const char*, AuthoredEvent&) override {}
    void ComponentRef(const char*, Component*&, TypeCheck) override {}
    void ComponentRefs(const char*, std::vector<Component*>&, TypeCheck) override {}
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    int BeginList(const char*, int currentSize) override { return currentSize; }
    void BeginElement(int) override {}
    void EndElement() override {}
    void EndList() override {}
    using FieldVisitor::Field;
};

}  // namespace lark
