/*
 * Makes the level's components known to the registry, along with operations that can be called on
 * them by name. Each operation is a small adapter from a string argument to a method call, and
 * those whose method needs no input ignore the string. Layer naming is a separate call.
 */
#include "game/level/LevelRegistration.h"

#include <cstdlib>

#include "engine/content/ComponentRegistry.h"
#include "engine/scene/Layers.h"
#include "game/level/BloodSplat.h"
#include "game/level/CharacterArt.h"
#include "game/level/DeathScene.h"
#include "game/level/LevelAreas.h"
#include "game/level/LevelSegment.h"
#include "game/level/Player.h"
#include "game/level/ScratchiePickup.h"
#include "game/level/TimedDestroy.h"

namespace Larkmoor {

void NameGameLayers() {
    lark::Layers::SetName(8, "OnDraw");
    lark::Layers::SetName(9, "Drawing");
    lark::Layers::SetName(10, "Wall");
    lark::Layers::SetName(11, "TrapDoor");
}

void RegisterLevelComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<LevelSegment>();
    _registry.Register<GoalArea>();
    _registry.Register<ScratchiePickup>();
    _registry.Register<TriggerArea>();
    _registry.Register<TimedDestroy>();
    _registry.Register<Player>();
    _registry.Register<CharacterArt>();
    _registry.Register<BloodSplat>();
    _registry.Register<SplatRenderer>();
    _registry.Register<PredefinedSplat>();
    _registry.Register<DeathCutscene>();
    _registry.Register<DeathSceneObject>();

    _registry.RegisterOperation<LevelSegment>(
        "FlashUndrawable", [](LevelSegment& s, const std::string&) { s.FlashUndrawable(); });
    _registry.RegisterOperation<LevelSegment>(
        "CheckForButtonReleases", [](LevelSegment& s, const std::string&) { s.CheckForButtonReleases(); });
    // Calls LevelComplete directly, so neither the player tag nor LevelStarted is checked as it is
    // on a trigger entry.
    _registry.RegisterOperation<GoalArea>("LevelComplete",
                                          [](GoalArea& g, const std::string&) { g.LevelComplete(); });
    // An operation carries only a string, so Kill receives null for its argument.
    _registry.RegisterOperation<Player>("Kill", [](Player& p, const std::string&) { p.Kill(nullptr); });
    _registry.RegisterOperation<Player>("SetDirection", [](Player& p, const std::string& arg) {
        // Only the exact texts "false" and "0" give false. An empty argument or "False" gives
        // true.
        p.SetDirection(arg != "false" && arg != "0");
    });
    _registry.RegisterOperation<TimedDestroy>("Destroy", [](TimedDestroy& t, const std::string& arg) {
        // An empty argument means 0, and "1.5" gives 1.5. Text that does not start with a number
        // also becomes 0, because strtof reports no error here.
        t.Destroy(arg.empty() ? 0.0f : std::strtof(arg.c_str(), nullptr));
    });
    _registry.RegisterOperation<DeathSceneObject>(
        "TriggerDeathScene", [](DeathSceneObject& d, const std::string&) { d.TriggerDeathScene(); });
}

}  // namespace Larkmoor
