#pragma once
// Registers the level-look components for content files.

namespace lark {
class ComponentRegistry;
}

namespace Larkmoor {
void RegisterLevelArtComponents(lark::ComponentRegistry& _registry);
}
