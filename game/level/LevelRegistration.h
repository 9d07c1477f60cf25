#pragma once
// Makes the level's component types and their event operations known to content files.

namespace lark {
class ComponentRegistry;
}

namespace Larkmoor {

void RegisterLevelComponents(lark::ComponentRegistry& _registry);

// Names the game's physics layers ("OnDraw", "Drawing", "Wall", "TrapDoor"), which rendering,
// content files and physics share.
void NameGameLayers();

}  // namespace Larkmoor
