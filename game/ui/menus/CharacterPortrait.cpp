/*
 * Poses an environment's character rig on a scratch object, has the level picture renderer draw
 * it, and keeps the texture in a slot per environment for later calls.
 */
#include "game/ui/menus/CharacterPortrait.h"

#include <array>

#include "engine/anim/SkeletonAnimator.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "game/level/CharacterArt.h"
#include "game/ui/menus/LevelPictures.h"

namespace Larkmoor {

std::shared_ptr<lark::Texture> CharacterPortrait(Environment _environment) {
    static std::array<std::shared_ptr<lark::Texture>, EnvironmentCount> portraits;
    const int e = static_cast<int>(_environment);
    if (e < 0 || e >= EnvironmentCount) return nullptr;
    auto& portrait = portraits[static_cast<size_t>(e)];
    // A failed render leaves the slot null, so the next call tries again.
    if (portrait) return portrait;
    // A rig outside any scene: nothing runs on it but the pose it is drawn in.
    lark::GameObject holder("Portrait");
    auto* anim = holder.AddComponent<lark::SkeletonAnimator>();
    anim->SetSkeleton(CharacterRig(_environment));
    anim->Play(anim->defaultState);
    anim->Advance(0);
    // The view spans y from -0.5 to 0.6 (0.05 plus or minus 0.55), over a background of zero
    // alpha.
    portrait = LevelPictures::Render(holder, {0, 0, 0, 0}, {0, 0.05f}, 0.55f, 160, 160);
    return portrait;
}

}  // namespace Larkmoor
