#pragma once
// Where the shipped content lives for a test run, and the component types its level files use.

#include <cstdlib>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SceneRenderers.h"
#include "game/drawing/DrawingContent.h"
#include "game/hazards/HazardRegistration.h"
#include "game/level/LevelRegistration.h"
#include "game/levelart/LevelArtRegistration.h"

namespace lark::test {

// LARKMOOR_ASSETS points a run at another content tree; unset or empty, the source tree's.
inline std::string AssetRoot() {
    if (const char* env = std::getenv("LARKMOOR_ASSETS"); env && *env) return env;
    return std::string(LARKMOOR_SOURCE_DIR) + "/assets";
}

// Every level file needs these to load; callers add what their scenes draw besides.
inline void RegisterLevelFileComponents(lark::ComponentRegistry& _r) {
    Larkmoor::NameGameLayers();
    Larkmoor::RegisterLevelComponents(_r);
    Larkmoor::RegisterHazardComponents(_r);
    Larkmoor::RegisterDrawingComponents(_r);
    Larkmoor::RegisterLevelArtComponents(_r);
    lark::PhysicsSystem::RegisterComponents(_r);
    _r.Register<lark::Camera>();
    _r.Register<lark::SpriteRenderer>();
    _r.Register<lark::LineRenderer>();
    // Hazards spark and leave trails.
    _r.Register<lark::ParticleSystem>();
    _r.Register<lark::TrailRenderer>();
}

}  // namespace lark::test
