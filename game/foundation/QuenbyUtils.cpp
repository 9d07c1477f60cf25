/*
 * Gives an object, or the object a component belongs to, a name for messages, with "null" standing
 * in for a missing one.
 */
#include "game/foundation/QuenbyUtils.h"

#include "engine/scene/GameObject.h"

namespace Larkmoor::QuenbyUtils {

std::string GetFullName(const lark::GameObject* object) {
    return object ? object->FullName() : std::string("null");
}

std::string GetFullName(const lark::Component* component) {
    return GetFullName(component ? component->gameObject() : nullptr);
}

}  // namespace Larkmoor::QuenbyUtils
