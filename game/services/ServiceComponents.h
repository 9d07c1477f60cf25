#pragma once
// Makes the ads and analytics managers and their button operations known to content files.

namespace lark {
class ComponentRegistry;
}

namespace Larkmoor {

void RegisterServiceComponents(lark::ComponentRegistry& _registry);

}  // namespace Larkmoor
