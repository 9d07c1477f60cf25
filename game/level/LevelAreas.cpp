/*
 * Turns physics trigger entries into level events. The goal recognises the character by tag and
 * reacts only while the level runs; a trigger area compares with Game::PlayerInstance and ignores
 * whether the level has started.
 */
#include "game/level/LevelAreas.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/physics/Components2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/Game.h"
#include "game/level/CharacterArt.h"
#include "game/level/LevelHooks.h"
#include "game/level/Player.h"

namespace Larkmoor {

void GoalArea::OnTriggerEnter2D(lark::Collider2D* _other) {
    if (_other && _other->gameObject()->CompareTag("Player") && Game::LevelStarted) LevelComplete();
}

void GoalArea::LevelComplete() {
    // Cleared first, so another player collider entering the goal fails the LevelStarted test and
    // cannot complete the level twice. A direct call to LevelComplete skips that test.
    Game::LevelStarted = false;
    if (auto* audio = lark::AudioPlayer::Current()) {
        audio->SetCategoryVolume("SFX_BoulderAudio", 0.01f);
        audio->StopCategory("Looped_SFX");
        audio->StopCategory("SFX_BoulderAudio");
        audio->Play("Player_Goal_Get");
        audio->Play("UI_Goal_Get");
        audio->Play("UI_EOR_Cheering");
    }
    LevelHooks::Current().SegmentTransition(true, false, false);
    if (Player* player = Player::Instance(); player && player->CurrentArt) {
        player->CurrentArt->PlayState("Win");
        if (player->rb) {
            player->rb->SetFreezePosition(true, false);
            player->rb->SetFreezeRotation(true);
        }
    }
}

void TriggerArea::Fields(lark::FieldVisitor& _v) {
    _v.Event("onTrigger", onTrigger);
    _v.Event("onReset", onReset);
}

void TriggerArea::Init(LevelSegment&) {
    if (!onReset.empty()) onReset.Invoke();
}

void TriggerArea::OnTriggerEnter2D(lark::Collider2D* _other) {
    // PlayerInstance is null after a death cutscene starts, so the area then ignores every entry.
    if (!Game::PlayerInstance || !_other || _other->gameObject() != Game::PlayerInstance) return;
    if (!onTrigger.empty()) onTrigger.Invoke();
}

}  // namespace Larkmoor
