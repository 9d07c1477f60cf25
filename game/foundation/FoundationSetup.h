#pragma once

namespace lark {
class ComponentRegistry;
}

namespace Larkmoor {

// Makes Pooling and PooledObject nameable in content files, with the authored operation
// "Recycle" (an optional argument is a delay in seconds).
void RegisterFoundationComponents(lark::ComponentRegistry& registry);

}  // namespace Larkmoor
