/*
 * Makes the hazard components known to the registry and binds operation names to calls on them.
 * Each operation is a small lambda that receives the component and a text argument, which only the
 * chain's switch reads. The cannon's animation is built in code as a preset with two states,
 * "Idle" and "Fire", and is registered under a name as well.
 */
#include "game/hazards/HazardRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Animator.h"
#include "game/hazards/AudioCollisionTrigger.h"
#include "game/hazards/Breakable.h"
#include "game/hazards/Bumper.h"
#include "game/hazards/ButtonCap.h"
#include "game/hazards/Cannon.h"
#include "game/hazards/ChainSpawner.h"
#include "game/hazards/EffectSounds.h"
#include "game/hazards/ExplosiveTrigger.h"
#include "game/hazards/FragileFloor.h"
#include "game/hazards/Grabber.h"
#include "game/hazards/MovingObject.h"
#include "game/hazards/PhysicsButton.h"
#include "game/hazards/Projectile.h"
#include "game/hazards/Rope.h"
#include "game/hazards/TrapDoor.h"
#include "game/hazards/WindArea.h"
#include "game/hazards/WindStreaks.h"

namespace Larkmoor {

namespace {

// Only the exact texts "false" and "0" mean off; an empty argument or "False" counts as true.
bool IsTrue(const std::string& _arg) {
    return _arg != "false" && _arg != "0";
}

// The cannon's barrel kicks back and its fuse sparks for the 5/12 s before a shot.
void CannonFirePreset(lark::Animator& _a) {
    // Each key is a time and a value. The single keys at time 0 hold the fuse switched off and
    // both scales at 1.
    lark::AnimState idle;
    idle.name = "Idle";
    // The same tracks as "Fire", so switching between them finds its targets in place.
    idle.clip.tracks = {{"Fuse", lark::AnimProperty::Active, lark::AnimEase::Step, {{0, 0}}},
                        {"Fuse", lark::AnimProperty::Scale, lark::AnimEase::Linear, {{0, 1}}},
                        {"Barrel", lark::AnimProperty::ScaleY, lark::AnimEase::Linear, {{0, 1}}}};
    _a.AddState(idle);
    lark::AnimState fire;
    fire.name = "Fire";
    // Once "Fire" has played, the animator goes back to the resting pose without another call.
    fire.next = "Idle";
    // With 5/12 s before the shot the clip lasts about 0.567 s; the added 0.15 s lets the barrel
    // settle after it.
    fire.clip.length = ILevelCannon::AnimationPreempt + 0.15f;
    const float shot = ILevelCannon::AnimationPreempt;
    // Times are in seconds from the start of the clip. The fuse's fixed keys run to 0.3 s, so the
    // shot has to come later than that for the keys to stay in order. The barrel shrinks to 0.9 at
    // about 0.317 s, stretches to 1.12 at the shot, about 0.417 s, and is back at 1 when the clip
    // ends.
    fire.clip.tracks = {
        {"Fuse", lark::AnimProperty::Active, lark::AnimEase::Step, {{0, 1}, {shot, 0}}},
        {"Fuse",
         lark::AnimProperty::Scale,
         lark::AnimEase::Linear,
         {{0, 0.7f}, {0.1f, 1.2f}, {0.2f, 0.8f}, {0.3f, 1.25f}, {shot, 0.9f}}},
        {"Barrel",
         lark::AnimProperty::ScaleY,
         lark::AnimEase::EaseInOut,
         {{0, 1}, {shot - 0.1f, 0.9f}, {shot, 1.12f}, {shot + 0.15f, 1}}},
    };
    _a.AddState(fire);
    // A default state that was already chosen is kept.
    if (_a.defaultState.empty()) _a.defaultState = "Idle";
}

}  // namespace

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

    // Operations are bound by text, so changing a name here also means changing the scene actions
    // that use it.
    _registry.RegisterOperation<MovingObject>("Move", [](MovingObject& m, const std::string&) { m.Move(); });
    _registry.RegisterOperation<MovingObject>("MoveBack",
                                              [](MovingObject& m, const std::string&) { m.MoveBack(); });
    _registry.RegisterOperation<TrapDoor>("Open", [](TrapDoor& t, const std::string&) { t.Open(); });
    _registry.RegisterOperation<PhysicsButton>(
        "CheckForRelease", [](PhysicsButton& b, const std::string&) { b.CheckForRelease(); });

    // Fireworks, ropes, chains and wind.
    _registry.Register<Cannon>();
    _registry.Register<Projectile>();
    _registry.Register<ExplosiveTrigger>();
    _registry.Register<Rope>();
    _registry.Register<ChainSpawner>();
    _registry.Register<ChainLink>();
    _registry.Register<WindArea>();
    _registry.Register<WindStreaks>();
    // Cannons carry an animator for their "Fire" state.
    _registry.Register<lark::Animator>();
    // The preset is registered as a function that adds its states to the animator it is given.
    lark::Animator::RegisterPreset("CannonFire", CannonFirePreset);

    _registry.RegisterOperation<Cannon>("Fire", [](Cannon& c, const std::string&) { c.Fire(); });
    _registry.RegisterOperation<Cannon>("StartFireAnim",
                                        [](Cannon& c, const std::string&) { c.StartFireAnim(); });
    _registry.RegisterOperation<Cannon>("Detonate", [](Cannon& c, const std::string&) { c.Detonate(); });
    // The cannon has a "Detonate" too; each is registered for its own component type.
    _registry.RegisterOperation<Projectile>("Detonate",
                                            [](Projectile& p, const std::string&) { p.Detonate(); });
    _registry.RegisterOperation<ExplosiveTrigger>(
        "Trigger", [](ExplosiveTrigger& t, const std::string&) { t.Trigger(); });
    // A chain's own switch: its links' simulation, not the object's activity.
    _registry.RegisterOperation<ChainSpawner>(
        "SetActive", [](ChainSpawner& c, const std::string& arg) { c.SetActive(IsTrue(arg)); });
}

}  // namespace Larkmoor
