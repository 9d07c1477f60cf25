#pragma once
// Makes the level's component types and their event operations known to content files.

namespace lark {
class ComponentRegistry;
}

namespace Larkmoor {

void RegisterLevelComponents(lark::ComponentRegistry& _registry);

}  // namespace Larkmoor
