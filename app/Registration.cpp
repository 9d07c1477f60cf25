/*
 * Fills the global component registry by name, so that a component and its operations can be
 * reached from data. RegisterComponents has the layers named first, then lets the game's modules
 * add their types to the shared registry, and lists the engine's render types and the camera types
 * itself. RegisterUiContent and RegisterEorContent are called without the registry argument.
 */
#include "app/Registration.h"

#include "engine/anim/SkeletonAnimator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneRenderers.h"
#include "game/camera/MainCam.h"
#include "game/camera/PinchZoom.h"
#include "game/core/CoreComponents.h"
#include "game/daily/PNL_DailyChallenges.h"
#include "game/drawing/DrawingContent.h"
#include "game/foundation/FoundationSetup.h"
#include "game/hazards/HazardRegistration.h"
#include "game/level/LevelRegistration.h"
#include "game/levelart/LevelArtRegistration.h"
#include "game/notifications/LocalNotificationsManager.h"
#include "game/rewards/EorScreen.h"
#include "game/round/RoundSetup.h"
#include "game/scratchie/ScratchieRegistration.h"
#include "game/services/ServiceComponents.h"
#include "game/ui/UiSetup.h"

namespace larkmoor_app {

void RegisterComponents() {
    Larkmoor::NameGameLayers();

    // Must stay a reference: plain auto would make a copy and the registrations below would miss
    // the global registry.
    auto& r = lark::ComponentRegistry::Global();
    Larkmoor::RegisterFoundationComponents(r);
    Larkmoor::RegisterCoreComponents(r);
    Larkmoor::RegisterDailyComponents(r);
    Larkmoor::RegisterNotificationComponents(r);
    Larkmoor::RegisterUiContent();
    Larkmoor::RegisterServiceComponents(r);
    Larkmoor::RegisterLevelComponents(r);
    Larkmoor::RegisterHazardComponents(r);
    Larkmoor::RegisterDrawingComponents(r);
    Larkmoor::RegisterRoundComponents(r);
    Larkmoor::RegisterEorContent();
    Larkmoor::RegisterLevelArtComponents(r);
    Larkmoor::RegisterScratchieComponents(r);
    // Physics adds its types as a group; the engine types after it are listed singly, so a new one
    // needs its own line.
    lark::PhysicsSystem::RegisterComponents(r);
    r.Register<lark::Camera>();
    r.Register<lark::SpriteRenderer>();
    r.Register<lark::LineRenderer>();
    r.Register<lark::TrailRenderer>();
    r.Register<lark::MeshRenderer>();
    r.Register<lark::ParticleSystem>();
    r.Register<lark::SkeletonAnimator>();

    r.Register<Larkmoor::MainCam>();
    r.Register<Larkmoor::PinchZoom>();
    r.Register<Larkmoor::PinchZoomLock>();
    r.Register<Larkmoor::SmoothCamera>();
    // Operations go by a string the compiler can't check against its users, so renaming the method
    // doesn't rename the operation. The text argument is ignored here.
    r.RegisterOperation<Larkmoor::MainCam>(
        "ResetBackGround", [](Larkmoor::MainCam& c, const std::string&) { c.ResetBackGround(); });
    r.RegisterOperation<Larkmoor::PinchZoom>(
        "BlockInput", [](Larkmoor::PinchZoom& c, const std::string&) { c.BlockInput(); });
    r.RegisterOperation<Larkmoor::PinchZoom>(
        "UnblockInput", [](Larkmoor::PinchZoom& c, const std::string&) { c.UnblockInput(); });
    r.RegisterOperation<Larkmoor::PinchZoom>("Reset",
                                             [](Larkmoor::PinchZoom& c, const std::string&) { c.Reset(); });
    // Only the exact texts "false" and "0" disable; "1", "False" and an empty argument all enable.
    r.RegisterOperation<Larkmoor::PinchZoom>("SetEnabled", [](Larkmoor::PinchZoom& c, const std::string& a) {
        c.SetEnabled(a != "false" && a != "0");
    });
}

}  // namespace larkmoor_app
