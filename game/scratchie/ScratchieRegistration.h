#pragma once
// The scratch-card round's types, for content files.

namespace lark {
class ComponentRegistry;
}

namespace Larkmoor {

void RegisterScratchieComponents(lark::ComponentRegistry& _registry);

}  // namespace Larkmoor
