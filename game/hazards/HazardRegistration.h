#pragma once

namespace lark {
class ComponentRegistry;
}

namespace Larkmoor {

// The hazard and level-object components, and the operations scene actions call on them.
void RegisterHazardComponents(lark::ComponentRegistry& _registry);

}  // namespace Larkmoor
