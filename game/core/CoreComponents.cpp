/*
 * Registers four component types with the registry, then three named operations that call a method
 * on a Game or Settings instance.
 */
#include "game/core/CoreComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/core/Game.h"
#include "game/core/PlayTimeTracker.h"
#include "game/core/RemoteSync.h"
#include "game/core/Settings.h"

namespace Larkmoor {

void RegisterCoreComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<Game>();
    _registry.Register<Settings>();
    _registry.Register<PlayTimeTracker>();
    _registry.Register<RemoteSync>();
    // The lambdas ignore their string argument. Content files refer to operations by these names,
    // so renaming one means changing the files that use it.
    _registry.RegisterOperation<Game>("ResetAudio", [](Game& g, const std::string&) { g.ResetAudio(); });
    _registry.RegisterOperation<Settings>("ToggleSoundMute",
                                          [](Settings& s, const std::string&) { s.ToggleSoundMute(); });
    _registry.RegisterOperation<Settings>("ToggleMusicMute",
                                          [](Settings& s, const std::string&) { s.ToggleMusicMute(); });
}

}  // namespace Larkmoor
