#pragma once
// Makes the game core's components and their event operations known to content files.

namespace lark {
class ComponentRegistry;
}

namespace Larkmoor {

void RegisterCoreComponents(lark::ComponentRegistry& _registry);

}  // namespace Larkmoor
