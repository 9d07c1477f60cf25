/*
 * Keeps a pooled character's animator and its rig in step with look. Each use of the animator here
 * goes through Anim, which finds or adds the component once and compares the rig on each call.
 * Spawning returns the copy to the default layer and sorting order, whatever its last use left.
 */
#include "game/level/CharacterArt.h"

#include "engine/anim/SkeletonAnimator.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/EdUtils.h"

namespace Larkmoor {

void CharacterArt::Fields(lark::FieldVisitor& _v) {
    _v.Field("look", look);
    _v.Field("sprite", sprite);
    _v.Field("eorBgColor", eorBgColor);
    _v.Field("eorTitleColor", eorTitleColor);
    _v.Field("eorJackpotColor", eorJackpotColor);
    _v.Field("winAnim", winAnim);
    _v.Field("winAudioId", winAudioId);
    _v.Field("eorSprite", eorSprite);
    _v.Field("eorScratchieSprite", eorScratchieSprite);
}

lark::SkeletonAnimator* CharacterArt::Anim() {
    if (!state_.anim) state_.anim = GetComponent<lark::SkeletonAnimator>();
    if (!state_.anim && gameObject()) state_.anim = gameObject()->AddComponent<lark::SkeletonAnimator>();
    // The rig follows the look, also when the look is changed after creation.
    if (state_.anim && (!state_.anim->skeleton() || state_.anim->skeleton() == state_.builtFor)) {
        // A skeleton set from elsewhere differs from builtFor and is left on; only an empty
        // animator or a rig chosen here is replaced.
        auto rig = CharacterRig(look);
        // Rigs are shared per look, so the pointers match while look is unchanged.
        if (rig.get() != state_.anim->skeleton()) state_.anim->SetSkeleton(rig);
        state_.builtFor = rig.get();
    }
    return state_.anim;
}

void CharacterArt::PlayState(std::string_view _state) {
    if (auto* a = Anim()) a->Play(_state);
}

void CharacterArt::Awake() {
    Anim();
}

void CharacterArt::OnSpawn(const lark::GameObject* fromTemplate) {
    PooledObject::OnSpawn(fromTemplate);
    if (fromTemplate) state_.templateName = fromTemplate->name;
    EdUtils::SetLayerRecursive(gameObject(), "Default");
    if (auto* a = Anim()) {
        a->sortingLayer = 0;  // "Default"
        a->sortingOrder = 0;
    }
}

}  // namespace Larkmoor
