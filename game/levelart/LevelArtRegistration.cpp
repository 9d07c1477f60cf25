/*
 * Makes the level art components known to the registry by type; a new one needs its own Register
 * line here.
 */
#include "game/levelart/LevelArtRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "game/levelart/DottedTrack.h"
#include "game/levelart/PaperGrain.h"
#include "game/levelart/SketchSprite.h"

namespace Larkmoor {

void RegisterLevelArtComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<SketchSprite>();
    _registry.Register<PaperGrain>();
    _registry.Register<DottedTrack>();
}

}  // namespace Larkmoor
