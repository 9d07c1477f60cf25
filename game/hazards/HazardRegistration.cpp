#include "game/hazards/HazardRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "game/hazards/AudioCollisionTrigger.h"
#include "game/hazards/Breakable.h"
#include "game/hazards/Bumper.h"
#include "game/hazards/ButtonCap.h"
#include "game/hazards/EffectSounds.h"
#include "game/hazards/FragileFloor.h"
#include "game/hazards/Grabber.h"
#include "game/hazards/MovingObject.h"
#include "game/hazards/PhysicsButton.h"
#include "game/hazards/TrapDoor.h"

namespace Larkmoor {

void RegisterHazardComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<MovingObject>();
    _registry.Register<Grabber>();
    _registry.Register<Breakable>();
    _registry.Register<Bumper>();
    _registry.Register<TrapDoor>();
    _registry.Register<FragileFloor>();
    _registry.Register<PhysicsButton>();
    _registry.Register<ButtonCap>();
    _registry.Register<AudioCollisionTrigger>();
    _registry.Register<BeerAudio>();
    _registry.Register<SoundOnEnable>();

    _registry.RegisterOperation<MovingObject>("Move", [](MovingObject& m, const std::string&) { m.Move(); });
    _registry.RegisterOperation<MovingObject>("MoveBack",
                                              [](MovingObject& m, const std::string&) { m.MoveBack(); });
    _registry.RegisterOperation<TrapDoor>("Open", [](TrapDoor& t, const std::string&) { t.Open(); });
    _registry.RegisterOperation<PhysicsButton>(
        "CheckForRelease", [](PhysicsButton& b, const std::string&) { b.CheckForRelease(); });
}

}  // namespace Larkmoor
