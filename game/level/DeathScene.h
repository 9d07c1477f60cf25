#pragma once
// Special deaths: killers that mark where their blood goes, and killers that play a short
// full-screen cutscene instead of the usual death effect.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/ContentModel.h"
#include "game/foundation/PooledObject.h"

namespace lark {
class SkeletonAnimator;
}

namespace Larkmoor {

// On a killing object: offsets in its own space, one of which gets a splat when it kills.
class PredefinedSplat : public lark::Component {
    LARK_COMPONENT(PredefinedSplat)
public:
    std::vector<lark::Vec3> splatPosns;
    void Fields(lark::FieldVisitor& _v) override;
};

class DeathCutscene : public PooledObject {
    LARK_COMPONENT(DeathCutscene)
public:
    std::string animName;
    std::string audioId = "DeathAnim_SwordFall";
    lark::SkeletonAnimator* animator = nullptr;  // found on the object when unset

    // Plays the cutscene, takes the character and the lines away, and restarts the level
    // when the animation is over.
    void Trigger();
    // Before Trigger: the killed character's look, for a scene that has no rig of its own.
    void WearCharacter(Environment _look);

    void Fields(lark::FieldVisitor& _v) override;
    void OnDisable() override;

private:
    bool wearsVictim_ = false;  // the rig is the killed character's, chosen at each Trigger
};

// On a killing object: the cutscene its kills play.
class DeathSceneObject : public lark::Component {
    LARK_COMPONENT(DeathSceneObject)
public:
    std::string deathCutscenePrefab;
    void TriggerDeathScene();
    void Fields(lark::FieldVisitor& _v) override;
};

}  // namespace Larkmoor
