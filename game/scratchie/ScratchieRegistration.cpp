/*
 * Registers the six component types of the scratch-card round with the engine's registry, so that
 * content naming them can be loaded; a new component type needs its own Register call.
 */
#include "game/scratchie/ScratchieRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "game/scratchie/PNL_Scratchie.h"
#include "game/scratchie/ScratchieMask.h"
#include "game/scratchie/UI_ScratchieObject.h"

namespace Larkmoor {

void RegisterScratchieComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<PNL_Scratchie>();
    _registry.Register<ScratchieMask>();
    _registry.Register<ScratchieDefinition>();
    _registry.Register<ScratchieObjectSpawner>();
    _registry.Register<UI_ScratchieObject>();
    _registry.Register<UI_ScratchieReward>();
}

}  // namespace Larkmoor
