#pragma once
// The character's look: a pooled rig object, one per environment (same body, its own colours
// and hat), with the states "Idle", "Walk" and "Win", plus the colours and pictures the
// end-of-round and scratch-card screens use for that environment.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/RunState.h"
#include "game/core/ContentModel.h"
#include "game/foundation/PooledObject.h"

namespace lark {
class SkeletonAnimator;
struct SkeletonData;
}  // namespace lark

namespace Larkmoor {

// The character rig for an environment, built once and shared.
std::shared_ptr<const lark::SkeletonData> CharacterRig(Environment _look);
// The same character with the props and the clip of one of its death scenes: "Squashed" (under
// a press) or "Grabbed" (taken by a claw); none for another name.
std::shared_ptr<const lark::SkeletonData> DeathSceneRig(Environment _look, std::string_view _clip);

class CharacterArt : public PooledObject {
    LARK_COMPONENT(CharacterArt)
public:
    Environment look = Environment::Metro;  // which rig to wear
    std::string sprite;
    lark::Color eorBgColor{0.96f, 0.93f, 0.86f, 1};
    lark::Color eorTitleColor{0.15f, 0.15f, 0.2f, 1};
    lark::Color eorJackpotColor{1, 0.8f, 0.2f, 1};
    std::string winAnim;
    std::string winAudioId;
    std::string eorSprite, eorScratchieSprite;

    // Name of the template this copy was spawned from (the pool numbers its copies, so the
    // copy's own name differs).
    const std::string& TemplateName() const { return state_.templateName; }

    // The rig's player; it is also the renderer.
    lark::SkeletonAnimator* Anim();
    lark::SkeletonAnimator* SkeleRenderer() { return Anim(); }
    void PlayState(std::string_view _state);

    void Fields(lark::FieldVisitor& _v) override;
    void Awake() override;
    void OnSpawn(const lark::GameObject* fromTemplate) override;

private:
    struct State {
        lark::SkeletonAnimator* anim = nullptr;
        const lark::SkeletonData* builtFor = nullptr;
        std::string templateName;
    };
    lark::RunState<State> state_;
};

}  // namespace Larkmoor
