/*
 * Adds the two service manager component types to the registry the caller passes in, not to a
 * global one.
 */
#include "game/services/ServiceComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"

namespace Larkmoor {

void RegisterServiceComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<AdManager>();
    _registry.Register<AnalyticsManager>();
}

}  // namespace Larkmoor
