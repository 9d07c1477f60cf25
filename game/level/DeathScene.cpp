/*
 * Replaces the usual death effect with a full-screen cutscene, and stores the splat offsets of
 * killing objects. TriggerDeathScene reads the character's art, switches the level off, takes a
 * cutscene from the pool, dresses it and then triggers it. Trigger starts the animation and sound,
 * removes the player and the drawn lines, and hands the restart to LevelHooks one frame later.
 */
#include "game/level/DeathScene.h"

#include "engine/anim/SkeletonAnimator.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "game/core/Game.h"
#include "game/foundation/Pooling.h"
#include "game/level/CharacterArt.h"
#include "game/level/LevelHooks.h"
#include "game/level/Player.h"

namespace Larkmoor {

void PredefinedSplat::Fields(lark::FieldVisitor& _v) {
    // The offsets pass through the visitor as 2D points, and the list is rebuilt from whatever it
    // leaves in flat. Every visit therefore resets z: (1, 2, 5) becomes (1, 2, 0).
    std::vector<lark::Vec2> flat;
    for (const lark::Vec3& p : splatPosns) flat.push_back(p.xy());
    _v.Field("splatPosns", flat);
    splatPosns.clear();
    for (lark::Vec2 p : flat) splatPosns.push_back({p.x, p.y, 0});
}

void DeathCutscene::Fields(lark::FieldVisitor& _v) {
    _v.Field("animName", animName);
    _v.Field("audioId", audioId);
    _v.Ref("animator", animator);
}

namespace {
lark::Routine RestartNextFrame(DeathCutscene* self) {
    // The length is read a frame after Trigger called Play, from the state current by then.
    // Without an animator the restart delay is 0.
    co_await lark::NextFrame();
    float length = 0;
    if (self->animator) length = self->animator->GetCurrentAnimatorStateInfo().length;
    LevelHooks::Current().DelayedRestart(length);
}
}  // namespace

void DeathCutscene::Trigger() {
    LevelHooks& hooks = LevelHooks::Current();
    if (!animator) animator = GetComponent<lark::SkeletonAnimator>();
    hooks.SetViewportBarsActive(false);
    if (animator && !animName.empty()) animator->Play(animName);
    if (auto* audio = lark::AudioPlayer::Current(); audio && !audioId.empty()) audio->Play(audioId);

    ILevelHud::Current().DisableInstantly();

    if (Player* player = Player::Instance(); player && player->InUse) Pooling::Recycle(player);
    // Cleared even when the player was not recycled, so code comparing against PlayerInstance,
    // such as TriggerArea, no longer matches it.
    Game::PlayerInstance = nullptr;

    hooks.DestroyLines();
    StartRoutine(RestartNextFrame(this));
}

void DeathCutscene::WearCharacter(Environment _look) {
    if (!animator) animator = GetComponent<lark::SkeletonAnimator>();
    // A scene with no rig of its own stars the character of the level, in its own colours.
    if (!animator || (animator->skeleton() && !wearsVictim_)) return;
    auto rig = DeathSceneRig(_look, animName);
    // animName selects the rig, so it must be set before this call. When no rig is found, the
    // skeleton and wearsVictim_ stay as they were and the caller still triggers the cutscene.
    if (!rig) {
        lark::Log::Warning("Death scene '" + gameObject()->name + "' has no scene called '" + animName + "'");
        return;
    }
    animator->SetSkeleton(std::move(rig));
    // Marks the skeleton as borrowed. Without it, a cutscene reused from the pool would count the
    // last victim's rig as its own and keep the old look at the next death.
    wearsVictim_ = true;
}

void DeathCutscene::OnDisable() {
    PooledObject::OnDisable();
    // Brings back the boulder volume that TriggerDeathScene cut to 0.01, once the cutscene is
    // disabled.
    if (auto* audio = lark::AudioPlayer::Current()) audio->SetCategoryVolume("SFX_BoulderAudio", 1);
}

void DeathSceneObject::Fields(lark::FieldVisitor& _v) {
    _v.Field("deathCutscenePrefab", deathCutscenePrefab);
}

void DeathSceneObject::TriggerDeathScene() {
    LevelHooks& hooks = LevelHooks::Current();
    // The character's art is read before the level goes dark: the character lives under it
    // until the level starts, and the level copy hosts nothing that must outlive this.
    const Player* player = Player::Instance();
    const CharacterArt* art = player ? player->CurrentArt : nullptr;
    const lark::Color background = art ? art->eorBgColor : lark::Color{0.96f, 0.93f, 0.86f, 1};

    if (lark::GameObject* level = hooks.CurrentLevelSegment()) level->SetActive(false);
    hooks.SetCameraBackground(background);

    if (const lark::GameObject* tmpl = FindLevelTemplate(deathCutscenePrefab)) {
        if (auto* cutscene = Pooling::SpawnAs<DeathCutscene>(tmpl)) {
            Game::CurrentDeathScene = cutscene->gameObject();
            // Must come before Trigger, which plays animName on whatever skeleton is in place.
            if (art) cutscene->WearCharacter(art->look);
            cutscene->Trigger();
        }
    }
    if (auto* audio = lark::AudioPlayer::Current()) {
        audio->StopCategory("Looped_SFX");
        audio->StopCategory("SFX_BoulderAudio");
        audio->SetCategoryVolume("SFX_BoulderAudio", 0.01f);
    }
}

}  // namespace Larkmoor
