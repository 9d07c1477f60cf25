#include "engine/content/ComponentRegistry.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace lark {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view type) const {
    auto it = types_.find(std::string(type));
    return it == types_.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : types_) names.push_back(name);
    return names;
}

bool ComponentRegistry::HasOperation(const GameObject& target, const std::string& operation) const {
    if (operation == "SetActive") return true;
    for (auto& c : target.components())
        if (operations_.count(OperationView{c->TypeName(), operation})) return true;
    return false;
}

bool ComponentRegistry::Invoke(GameObject& target, const std::string& operation,
                               const std::string& argument) const {
    for (auto& c : target.components()) {
        if (c->destroyed()) continue;
        auto it = operations_.find(OperationView{c->TypeName(), operation});
        if (it != operations_.end()) {
            it->second(*c, argument);
            return true;
        }
    }
    // Unless a component answers to it itself (a chain switching its links), "SetActive" is
    // the object's own.
    if (operation == "SetActive") {
        target.SetActive(argument != "false" && argument != "0");
        return true;
    }
    Log::Warning("No operation '" + operation + "' on " + target.FullName());
    return false;
}

void AuthoredEvent::Invoke() const {
    // Each call is copied before it runs, since a call may change the event's owner (objects
    // only go away at the frame's safe point); copying the whole list would allocate whenever a
    // button or a mover fires.
    for (size_t i = 0; i < calls.size(); ++i) {
        const EventCall call = calls[i];
        if (call.target) ComponentRegistry::Global().Invoke(*call.target, call.operation, call.argument);
    }
}

}  // namespace lark
