/*
 * Works through the FieldVisitor callbacks: a component's Fields call passes its members by name
 * and reference to the visitor it is given. The perturber writes through those references, drawing
 * most values from one running counter, while the dump only reads them and builds nested JSON on a
 * stack. Perturb the original before copying it, then compare the two dumps: a field the copy lost
 * shows up only if its value had left the default. References are dumped by name, so original and
 * copy can match while pointing at different objects.
 */
#pragma once
// Two field visitors for checking copies: FieldPerturber gives every authored field a value
// unlike its default, FieldDump writes every authored field out as JSON. A copy that keeps
// its authored fields dumps the same as its original.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace lark::test {

// One instance can visit several components, and its counter runs on between them, so values
// depend on the order of visits. Perturb a component once only: a second pass flips a bool back,
// and takes an int from 0 to 1 to 0 again.
class FieldPerturber : public FieldVisitor {
public:
    // A component the check accepts, or null when there is none to be had.
    using ComponentSource = std::function<Component*(TypeCheck)>;

    // Object references and event targets are pointed at `target`, component references at
    // what `components` finds.
    explicit FieldPerturber(GameObject* target, ComponentSource components = nullptr)
        : target_(target), components_(std::move(components)) {}

    void Field(const char*, bool& v) override { v = !v; }
    void Field(const char*, int& v) override { v = v == 0 ? 1 : 0; }  // stays a valid enum value
    void Field(const char*, float& v) override { v += Next(); }
    // Reads the counter before raising it, unlike Next: on a new visitor a string gains "~0", and
    // a float visited after it gains 0.5.
    void Field(const char*, std::string& v) override { v += "~" + std::to_string(counter_++); }
    // Braces evaluate left to right, so the result is predictable: a new visitor adds 0.25 to x
    // and 0.5 to y.
    void Field(const char*, Vec2& v) override { v = v + Vec2{Next(), Next()}; }
    void Field(const char*, Vec3& v) override { v = Vec3{v.x + Next(), v.y + Next(), v.z + Next()}; }
    // Replaces the colour instead of adding to it. Alpha starts at 0.0025 and stays below 1 until
    // the 400th step of the counter.
    void Field(const char*, Color& v) override { v = Color{0.1f, 0.2f, 0.3f, Next() / 100.0f}; }
    void Field(const char*, std::vector<int>& v) override { v.push_back(counter_++); }
    void Field(const char*, std::vector<float>& v) override { v.push_back(Next()); }
    void Field(const char*, std::vector<std::string>& v) override {
        v.push_back("~" + std::to_string(counter_++));
    }
    void Field(const char*, std::vector<Vec2>& v) override { v.push_back({Next(), Next()}); }
    void Object(const char*, GameObject*& ref) override { ref = target_; }
    void Objects(const char*, std::vector<GameObject*>& refs) override { refs.push_back(target_); }
    void Event(const char*, AuthoredEvent& e) override {
        e.calls.push_back({target_, "Operation" + std::to_string(counter_++), "argument"});
    }
    void ComponentRef(const char*, Component*& ref, TypeCheck check) override {
        // Without a source, or when it finds nothing, the reference keeps its value. The source is
        // tested first because calling an empty std::function throws.
        if (Component* c = components_ ? components_(check) : nullptr) ref = c;
    }
    void ComponentRefs(const char*, std::vector<Component*>& refs, TypeCheck check) override {
        if (Component* c = components_ ? components_(check) : nullptr) refs.push_back(c);
    }
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    // An empty list answers 1 so that it gets an element to perturb; a list of three answers 3.
    int BeginList(const char*, int currentSize) override { return currentSize > 0 ? currentSize : 1; }
    void BeginElement(int) override {}
    void EndElement() override {}
    void EndList() override {}
    using FieldVisitor::Field;

private:
    // Steps by a quarter, which a float holds exactly: 0.25, 0.5, 0.75 and so on, never 0.
    float Next() { return 0.25f * static_cast<float>(++counter_); }
    GameObject* target_;
    ComponentSource components_;
    int counter_ = 0;
};

// names_ holds one entry for each open record or list. stack_ holds those values as well, plus the
// root at the bottom and an object for each open list element.
class FieldDump : public FieldVisitor {
public:
    // The only way in, as the constructor is private. Once every Begin has met its End, just the
    // root is left on the stack.
    static nlohmann::json Of(Component& c) {
        FieldDump d;
        c.Fields(d);
        return d.stack_.front();
    }

    void Field(const char* n, bool& v) override { Put(n, v); }
    void Field(const char* n, int& v) override { Put(n, v); }
    void Field(const char* n, float& v) override { Put(n, v); }
    void Field(const char* n, std::string& v) override { Put(n, v); }
    void Field(const char* n, Vec2& v) override { Put(n, {v.x, v.y}); }
    void Field(const char* n, Vec3& v) override { Put(n, {v.x, v.y, v.z}); }
    void Field(const char* n, Color& v) override { Put(n, {v.r, v.g, v.b, v.a}); }
    void Field(const char* n, std::vector<int>& v) override { Put(n, v); }
    void Field(const char* n, std::vector<float>& v) override { Put(n, v); }
    void Field(const char* n, std::vector<std::string>& v) override { Put(n, v); }
    void Field(const char* n, std::vector<Vec2>& v) override {
        // Made an array up front, so an empty list dumps as [] and not as null.
        nlohmann::json a = nlohmann::json::array();
        for (Vec2 p : v) a.push_back({p.x, p.y});
        Put(n, a);
    }
    // References by the name of what they point at: a copy's point at its own objects.
    void Object(const char* n, GameObject*& ref) override { Put(n, Name(ref)); }
    void Objects(const char* n, std::vector<GameObject*>& refs) override {
        nlohmann::json a = nlohmann::json::array();
        // A null entry is written as "null", so length and order still count in the comparison.
        for (GameObject* o : refs) a.push_back(Name(o));
        Put(n, a);
    }
    void Event(const char* n, AuthoredEvent& e) override {
        nlohmann::json a = nlohmann::json::array();
        for (const EventCall& c : e.calls) a.push_back({Name(c.target), c.operation, c.argument});
        Put(n, a);
    }
    void ComponentRef(const char* n, Component*& ref, TypeCheck) override { Put(n, RefName(ref)); }
    void ComponentRefs(const char* n, std::vector<Component*>& refs, TypeCheck) override {
        nlohmann::json a = nlohmann::json::array();
        for (Component* c : refs) a.push_back(RefName(c));
        Put(n, a);
    }
    bool BeginRecord(const char* n) override {
        // The name is kept until EndRecord, when the finished object is stored in its parent.
        names_.push_back(n);
        stack_.push_back(nlohmann::json::object());
        return true;
    }
    void EndRecord() override { Pop(); }
    int BeginList(const char* n, int currentSize) override {
        names_.push_back(n);
        stack_.push_back(nlohmann::json::array());
        // Returns the size unchanged, so that dumping does not alter the list, in contrast to the
        // perturber.
        return currentSize;
    }
    // Elements have no name, so nothing goes on names_; EndElement appends the object to the array
    // beneath it.
    void BeginElement(int) override { stack_.push_back(nlohmann::json::object()); }
    void EndElement() override {
        nlohmann::json element = std::move(stack_.back());
        stack_.pop_back();
        stack_.back().push_back(std::move(element));
    }
    void EndList() override { Pop(); }
    using FieldVisitor::Field;

private:
    FieldDump() { stack_.push_back(nlohmann::json::object()); }
    static std::string Name(const GameObject* o) { return o ? o->name : std::string("null"); }
    static std::string RefName(const Component* c) {
        // A component without an owner still dumps, as "null." followed by its type name.
        return c ? Name(c->gameObject()) + "." + c->TypeName() : std::string("null");
    }
    // The top of the stack must be an object, since a JSON array rejects a string key. A name used
    // twice at one level keeps the last value.
    void Put(const char* n, nlohmann::json v) { stack_.back()[n] = std::move(v); }
    // The inner value leaves the stack first so that Put reaches its parent. The name is dropped
    // last, because Put still reads its characters. With {"x":1} on top and "size" as the name,
    // the parent gains "size":{"x":1}.
    void Pop() {
        nlohmann::json inner = std::move(stack_.back());
        stack_.pop_back();
        Put(names_.back().c_str(), std::move(inner));
        names_.pop_back();
    }
    std::vector<nlohmann::json> stack_;
    std::vector<std::string> names_;
};

}  // namespace lark::test
