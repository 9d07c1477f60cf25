#pragma once
// Component types that content files may name, and the operations authored events may call
// on them ("Button.onClick -> Panel.Open").

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace lark {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Operation = std::function<void(Component&, const std::string& argument)>;

    static ComponentRegistry& Global();

    template <class T>
    void Register() {
        types_[T::kTypeName] = [] { return std::make_unique<T>(); };
    }
    // An operation an authored event can call on a T by name.
    template <class T>
    void RegisterOperation(const std::string& operation, std::function<void(T&, const std::string&)> op) {
        operations_[{T::kTypeName, operation}] = [op](Component& c, const std::string& arg) {
            op(static_cast<T&>(c), arg);
        };
    }

    bool HasType(std::string_view type) const { return types_.count(std::string(type)) != 0; }
    std::unique_ptr<Component> Create(std::string_view type) const;
    // Every registered type name, in name order.
    std::vector<std::string> TypeNames() const;
    // Whether some component of this object, or the object itself, answers to the operation.
    bool HasOperation(const GameObject& target, const std::string& operation) const;
    // Runs the operation on the first component of the target that has it (else, for
    // "SetActive", on the object itself). Returns false and logs when nothing answers.
    bool Invoke(GameObject& target, const std::string& operation, const std::string& argument) const;

private:
    // (type, operation) keys, looked up by views: an event firing during play builds no strings.
    using OperationKey = std::pair<std::string, std::string>;
    using OperationView = std::pair<std::string_view, std::string_view>;
    struct OperationOrder {
        using is_transparent = void;
        static OperationView View(const OperationKey& _k) { return {_k.first, _k.second}; }
        static OperationView View(const OperationView& _k) { return _k; }
        template <class A, class B>
        bool operator()(const A& _a, const B& _b) const {
            return View(_a) < View(_b);
        }
    };

    ComponentRegistry() = default;
    std::map<std::string, Factory> types_;
    std::map<OperationKey, Operation, OperationOrder> operations_;
};

}  // namespace lark
