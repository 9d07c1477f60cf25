#include "app/Registration.h"

#include "engine/anim/SkeletonAnimator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneRenderers.h"
#include "game/camera/MainCam.h"
#include "game/camera/PinchZoom.h"

namespace larkmoor_app {

void RegisterComponents() {
    auto& r = lark::ComponentRegistry::Global();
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
    r.RegisterOperation<Larkmoor::MainCam>(
        "ResetBackGround", [](Larkmoor::MainCam& c, const std::string&) { c.ResetBackGround(); });
    r.RegisterOperation<Larkmoor::PinchZoom>(
        "BlockInput", [](Larkmoor::PinchZoom& c, const std::string&) { c.BlockInput(); });
    r.RegisterOperation<Larkmoor::PinchZoom>(
        "UnblockInput", [](Larkmoor::PinchZoom& c, const std::string&) { c.UnblockInput(); });
    r.RegisterOperation<Larkmoor::PinchZoom>("Reset",
                                             [](Larkmoor::PinchZoom& c, const std::string&) { c.Reset(); });
    r.RegisterOperation<Larkmoor::PinchZoom>("SetEnabled", [](Larkmoor::PinchZoom& c, const std::string& a) {
        c.SetEnabled(a != "false" && a != "0");
    });
}

}  // namespace larkmoor_app
