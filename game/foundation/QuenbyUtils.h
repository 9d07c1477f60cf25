#pragma once

#include <string>

namespace lark {
class Component;
class GameObject;
}  // namespace lark

namespace Larkmoor::QuenbyUtils {

// "root/child/object": how error messages name an object.
std::string GetFullName(const lark::GameObject* object);
std::string GetFullName(const lark::Component* component);

}  // namespace Larkmoor::QuenbyUtils
