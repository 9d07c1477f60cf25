#include "game/level/CharacterArt.h"

#include "engine/anim/SkeletonAnimator.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/EdUtils.h"

namespace Larkmoor {

CharacterArt::CharacterArt(const CharacterArt& o)
    : PooledObject(o),
      look(o.look),
      sprite(o.sprite),
      eorBgColor(o.eorBgColor),
      eorTitleColor(o.eorTitleColor),
      eorJackpotColor(o.eorJackpotColor),
      winAnim(o.winAnim),
      winAudioId(o.winAudioId),
      eorSprite(o.eorSprite),
      eorScratchieSprite(o.eorScratchieSprite) {}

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
    if (!anim_) anim_ = GetComponent<lark::SkeletonAnimator>();
    if (!anim_ && gameObject()) anim_ = gameObject()->AddComponent<lark::SkeletonAnimator>();
    // The rig follows the look, also when the look is changed after creation.
    if (anim_ && (!anim_->skeleton() || anim_->skeleton() == builtFor_)) {
        auto rig = CharacterRig(look);
        if (rig.get() != anim_->skeleton()) anim_->SetSkeleton(rig);
        builtFor_ = rig.get();
    }
    return anim_;
}

void CharacterArt::PlayState(std::string_view _state) {
    if (auto* a = Anim()) a->Play(_state);
}

void CharacterArt::Awake() {
    Anim();
}

void CharacterArt::OnSpawn(const lark::GameObject* fromTemplate) {
    PooledObject::OnSpawn(fromTemplate);
    if (fromTemplate) templateName_ = fromTemplate->name;
    EdUtils::SetLayerRecursive(gameObject(), "Default");
    if (auto* a = Anim()) {
        a->sortingLayer = 0;  // "Default"
        a->sortingOrder = 0;
    }
}

}  // namespace Larkmoor
