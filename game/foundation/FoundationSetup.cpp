/*
 * Registers the pooling components and binds the authored operation to the immediate or the
 * delayed return.
 */
#include "game/foundation/FoundationSetup.h"

#include <cstdlib>

#include "engine/content/ComponentRegistry.h"
#include "game/foundation/Pooling.h"

namespace Larkmoor {

void RegisterFoundationComponents(lark::ComponentRegistry& registry) {
    registry.Register<Pooling>();
    registry.Register<PooledObject>();
    registry.RegisterOperation<PooledObject>("Recycle", [](PooledObject& po, const std::string& argument) {
        // Text without a leading number parses as 0 and still takes the delayed path.
        if (argument.empty())
            po.Recycle();
        else
            po.Recycle(std::strtof(argument.c_str(), nullptr));
    });
}

}  // namespace Larkmoor
